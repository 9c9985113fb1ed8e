/*
 * Couples callers on other threads to one libmosquitto client that only the publisher's thread
 * drives once it runs. Callers put messages into retained and states under the mutex and write to
 * an eventfd; run() wakes from poll, and flush() hands the messages to the library. The library's
 * callbacks fire inside its read and write calls on that same thread, so they leave their results
 * in unlocked members that run() examines afterwards. start() must finish its setup before the
 * thread exists, and the client and the eventfd are released only after the thread is joined.
 */
#include "MqttPublisher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zepctl {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int QosOnce = 0;
constexpr int QosAcknowledged = 1;
// Connection refusals that no retry mends: the broker does not take this login.
constexpr int ConnackBadLogin = 4;
constexpr int ConnackNotAuthorised = 5;

// The static makes the library's global setup run once, however many publishers are started.
void initialiseLibrary() {
    static const int done = mosquitto_lib_init();
    (void)done;
}

// The reason for a failed libmosquitto call; errno is read at once by the caller's argument.
std::string failureText(int rc, int savedErrno) {
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(savedErrno);
    std::string text = mosquitto_strerror(rc);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// Nothing is opened here. onNotice and onRefused are read by the thread without a lock, so set
// them before start().
MqttPublisher::MqttPublisher(BrokerSettings s, Message w)
    : settings(std::move(s)), will(std::move(w)) {}

// Asks for a stop with no time for acknowledgements, then joins without limit if the thread is
// still busy. The client and the eventfd go last because run() uses both until it returns.
MqttPublisher::~MqttPublisher() {
    if (thread.joinable())
        finish(std::chrono::milliseconds(0));
    if (thread.joinable())
        thread.join();
    if (client)
        mosquitto_destroy(client);
    if (wakeFd >= 0)
        ::close(wakeFd);
}

// On failure the client made so far stays in place and the destructor frees it. Login, TLS and
// will come before the thread starts because the connection attempt uses them.
bool MqttPublisher::start(std::string* error) {
    initialiseLibrary();
    const auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    client = mosquitto_new(settings.clientId.c_str(), true, this);
    if (!client)
        return fail(std::string("cannot create the MQTT client: ") + std::strerror(errno));
    mosquitto_connect_callback_set(client, &MqttPublisher::connackArrived);
    mosquitto_publish_callback_set(client, &MqttPublisher::publishAcknowledged);
    if (!settings.username.empty() &&
        mosquitto_username_pw_set(client, settings.username.c_str(),
                                  settings.password ? settings.password->c_str() : nullptr) !=
            MOSQ_ERR_SUCCESS)
        return fail("the user name or password is too long or not UTF-8");
    if (!settings.caFile.empty()) {
        const int rc =
            mosquitto_tls_set(client, settings.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(settings.caFile + ": cannot be used as CA file (" + failureText(rc, errno) +
                        ")");
    }
    if (mosquitto_will_set(client, will.topic.c_str(), int(will.payload.size()),
                           will.payload.data(), QosAcknowledged, true) != MOSQ_ERR_SUCCESS)
        return fail("the last will cannot be set");
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        return fail(std::string("eventfd: ") + std::strerror(errno));
    // Makes the first attempt due at once.
    nextAttempt = Clock::now();
    thread = std::thread([this] { run(); });
    return true;
}

// Wakes add up in the eventfd's counter, so several before the next poll cost one pass. Callers
// store their data before waking, so a merged wake loses nothing.
void MqttPublisher::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
}

// An unchanged payload returns without waking the thread: setting "online" twice sends it once per
// connection. New topics are appended, which keeps the order of first setting.
void MqttPublisher::setRetained(const std::string& topic, const std::string& payload) {
    {
        std::lock_guard lock(mutex);
        auto it = std::find_if(retained.begin(), retained.end(),
                               [&](const Retained& r) { return r.topic == topic; });
        if (it == retained.end()) {
            retained.push_back({topic, payload, true});
        } else if (it->payload != payload) {
            it->payload = payload;
            it->due = true;
        } else {
            return;
        }
    }
    wake();
}

void MqttPublisher::publish(const std::string& topic, std::string payload) {
    {
        std::lock_guard lock(mutex);
        // One topic serves all waiting states, so the latest call decides where older ones still
        // queued will go.
        stateTopic = topic;
        // Making room before the push keeps the queue within its limit. With no connection, three
        // calls in a row leave the third state waiting and add 2 to dropped.
        const size_t room = tally.connected ? QueueCapacity : 1;
        while (states.size() >= room) {
            states.pop_front();
            ++tally.dropped;
        }
        states.push_back(std::move(payload));
    }
    wake();
}

MqttPublisher::Counts MqttPublisher::counts() const {
    std::lock_guard lock(mutex);
    return tally;
}

// Returns true at once when no thread was started or it is already joined. The wait tests
// threadEnded, so a thread that ended earlier, after a refused login for example, is noticed
// without a new signal. After false the thread is still joinable.
bool MqttPublisher::finish(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    if (!thread.joinable())
        return true;
    stopRequested = true;
    stopTimeout = timeout;
    lock.unlock();
    wake();
    lock.lock();
    // A little longer than the thread's own wait for acknowledgements.
    if (!ended.wait_for(lock, timeout + std::chrono::milliseconds(500),
                        [this] { return threadEnded; }))
        return false;
    lock.unlock();
    thread.join();
    return true;
}

std::string MqttPublisher::brokerName() const {
    // An IPv6 address gets brackets to set it apart from the port: "::1" with 1883 gives "broker
    // [::1]:1883".
    const bool ipv6 = settings.host.find(':') != std::string::npos;
    return "broker " + (ipv6 ? "[" + settings.host + "]" : settings.host) + ":" +
           std::to_string(settings.port);
}

void MqttPublisher::connackArrived(mosquitto*, void* self, int rc) {
    static_cast<MqttPublisher*>(self)->connack = rc;
}

// Ids that flush() did not record, such as those of states, match nothing here and change nothing.
void MqttPublisher::publishAcknowledged(mosquitto*, void* self, int mid) {
    auto& waiting = static_cast<MqttPublisher*>(self)->unacknowledged;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), mid), waiting.end());
}

// isConnected must be read before it is cleared: a notice goes out when a working connection
// breaks or at the first failure of an outage, not at each retry.
void MqttPublisher::outage(const std::string& what) {
    if (isConnected || !inOutage) {
        if (onNotice)
            onNotice(brokerName() + ": " + what + "; trying again");
        inOutage = true;
    }
    isConnected = false;
    {
        std::lock_guard lock(mutex);
        tally.connected = false;
        // The broker is gone: only the newest state waits for it.
        while (states.size() > 1) {
            states.pop_front();
            ++tally.dropped;
        }
    }
    // The current pause is used before it is doubled, so failures in a row wait 1, 2, 4, 8, 16 and
    // then 30 seconds. Only an accepted connection sets it back.
    nextAttempt = Clock::now() + std::chrono::seconds(retryS);
    retryS = std::min(retryS * 2, LongestRetryS);
}

// Takes the messages out under the lock and publishes them without it, so callers do not wait for
// the library. A retained message whose publishing fails comes due again with the next accepted
// connection.
void MqttPublisher::flush() {
    std::vector<Message> due;
    std::deque<std::string> waiting;
    std::string topic;
    // States stay in the bounded queue until the client has written out what it holds, so a
    // broker that reads slowly cannot make the client's own (unbounded) queue grow.
    const bool clientBusy = mosquitto_want_write(client);
    {
        std::lock_guard lock(mutex);
        for (Retained& r : retained)
            if (r.due) {
                due.push_back({r.topic, r.payload});
                r.due = false;
            }
        if (!clientBusy)
            waiting.swap(states);
        topic = stateTopic;
    }
    for (const Message& m : due) {
        int mid = 0;
        if (mosquitto_publish(client, &mid, m.topic.c_str(), int(m.payload.size()),
                              m.payload.data(), QosAcknowledged, true) == MOSQ_ERR_SUCCESS)
            unacknowledged.push_back(mid);
    }
    uint64_t sent = 0;
    for (const std::string& payload : waiting)
        if (mosquitto_publish(client, nullptr, topic.c_str(), int(payload.size()), payload.data(),
                              QosOnce, false) == MOSQ_ERR_SUCCESS)
            ++sent;
    // The lock was free during sending, so a newer state may have arrived; then states is not
    // empty and the unsent one is not put back.
    std::lock_guard lock(mutex);
    tally.published += sent;
    // What did not go out (the connection broke meanwhile): the newest waits for the next one.
    if (sent < waiting.size() && states.empty())
        states.push_back(waiting.back());
}

// Each pass connects if an attempt is due, flushes, polls, lets the library read and write, and
// then judges the outcome. Every exit from the loop reaches the block at the end that reports the
// thread as ended.
void MqttPublisher::run() {
    bool attempted = false;
    std::optional<Clock::time_point> stopDeadline;
    for (;;) {
        bool stopping;
        {
            std::lock_guard lock(mutex);
            stopping = stopRequested;
            // Fixed on the first pass that sees the request, so later passes do not extend it.
            if (stopping && !stopDeadline)
                stopDeadline = Clock::now() + stopTimeout;
        }
        if (mosquitto_socket(client) < 0) {
            isConnected = false;
            if (stopping)
                break;
            if (Clock::now() >= nextAttempt) {
                // The first call gives the library host, port and keepalive; reconnecting reuses
                // them, even if that first attempt failed.
                const int rc = attempted ? mosquitto_reconnect(client)
                                         : mosquitto_connect(client, settings.host.c_str(),
                                                             settings.port, settings.keepAliveS);
                const int savedErrno = errno;
                attempted = true;
                connack.reset();
                // Ids from the old connection are not waited for, since all retained messages are
                // published again after the next one is accepted.
                unacknowledged.clear();
                if (rc != MOSQ_ERR_SUCCESS) {
                    outage(std::string(everConnected ? "cannot reconnect" : "cannot connect") +
                           " (" + failureText(rc, savedErrno) + ")");
                    continue;
                }
            }
        }
        // An open socket is not enough: isConnected becomes true only when the broker has accepted
        // the login.
        if (isConnected)
            flush();
        if (stopping && isConnected) {
            // States get no acknowledgement, so an empty list of ids is not enough; the client
            // must also have written out its data. The orderly disconnect keeps the broker from
            // publishing the will.
            if ((unacknowledged.empty() && !mosquitto_want_write(client)) ||
                Clock::now() >= *stopDeadline) {
                mosquitto_disconnect(client);
                break;
            }
        }

        const int sock = mosquitto_socket(client);
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {sock, short(POLLIN), 0}};
        // Asked for only while data waits, because a writable socket would otherwise end every
        // poll at once.
        if (sock >= 0 && mosquitto_want_write(client))
            fds[1].events |= POLLOUT;
        // Waking at least once a second lets mosquitto_loop_misc look after the keepalive on an
        // idle connection.
        int waitMs = 1000;
        // Without a socket the wait runs to the next attempt: 8 seconds away gives 1000 ms and
        // another pass, an overdue one gives 0.
        if (sock < 0)
            waitMs = int(std::clamp<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(nextAttempt - Clock::now())
                    .count(),
                0, 1000));
        if (stopping)
            waitMs = std::min(waitMs, 50);
        ::poll(fds, sock >= 0 ? 2 : 1, waitMs);
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            // Resets the counter to zero; otherwise poll would return at once from then on.
            [[maybe_unused]] ssize_t n = ::read(wakeFd, &count, sizeof count);
        }
        if (sock < 0)
            continue;

        int rc = MOSQ_ERR_SUCCESS;
        if (fds[1].revents & (POLLIN | POLLERR | POLLHUP))
            rc = mosquitto_loop_read(client, 1);
        // The read may have closed the socket, so it is looked up again before each further step.
        if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(client) >= 0 && (fds[1].revents & POLLOUT))
            rc = mosquitto_loop_write(client, 1);
        if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(client) >= 0)
            rc = mosquitto_loop_misc(client);
        const int savedErrno = errno;

        // Looked at before rc, so that a refusal is reported with the broker's reason and not as a
        // plain lost connection.
        if (connack) {
            const int code = *connack;
            connack.reset();
            if (code == 0) {
                isConnected = true;
                retryS = FirstRetryS;
                if (onNotice)
                    onNotice(brokerName() +
                             (inOutage && everConnected ? ": connected again" : ": connected"));
                inOutage = false;
                everConnected = true;
                std::lock_guard lock(mutex);
                tally.connected = true;
                // The next pass flushes these before it polls, so they go out right after the
                // connection is accepted.
                for (Retained& r : retained)
                    r.due = true;
                continue;
            }
            if (code == ConnackBadLogin || code == ConnackNotAuthorised) {
                std::string reason = mosquitto_connack_string(code);
                if (!reason.empty() && reason.back() == '.')
                    reason.pop_back();
                if (onRefused)
                    onRefused(reason);
                break;
            }
            outage(std::string("the broker refused the connection (") +
                   mosquitto_connack_string(code) + ")");
            continue;
        }
        // A missing socket counts as a loss even when the calls succeeded. Error text is added
        // only when it says more than that the connection is gone.
        if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(client) < 0) {
            const bool plainLoss = rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_CONN_LOST;
            outage(std::string(isConnected ? "connection lost" : "cannot connect") +
                   (plainLoss ? "" : " (" + failureText(rc, savedErrno) + ")"));
        }
    }
    // Clearing connected makes later publish() calls keep a single state; threadEnded lets
    // finish() join without blocking for long.
    std::lock_guard lock(mutex);
    tally.connected = false;
    threadEnded = true;
    ended.notify_all();
}

} // namespace zepctl
