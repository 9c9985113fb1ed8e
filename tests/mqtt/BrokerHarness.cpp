/*
 * Runs a real mosquitto process and a libmosquitto client for the publish tests. The Broker
 * constructor writes a configuration without a listener line, adding a password file and
 * certificates on request, and start() puts the listener in front for the port of that attempt and
 * polls until a TCP connection succeeds. Constructors report no failure themselves: a Broker is
 * checked with running() and error. The Subscriber's callbacks run on the library's network thread
 * and share the message list and the subscribed flag with the test's thread under one mutex. Its
 * wait methods poll copies of that list.
 */
#include "BrokerHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain TCP connect to the loopback address is enough to see that the listener accepts, with or
// without TLS, since no byte is exchanged. If the socket could not be created, connect fails as
// well and the result is false.
bool canConnect(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool run(const QString& program, const QStringList& args, QString* error) {
    QProcess p;
    p.start(program, args);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // ends here like a timeout, a crash or a non-zero exit code. error is written in these cases
    // only.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + " failed: " + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// A CA and a server certificate for 127.0.0.1 signed by it, in folder.
bool makeCertificates(const QString& folder, QString* error) {
    const auto f = [&](const char* name) { return folder + "/" + name; };
    QFile ext(f("ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    // Clients compare the address they connect to with this entry, so the certificate needs it as
    // an IP address; the common name alone is not enough for every TLS library.
    ext.write("subjectAltName=IP:127.0.0.1\n");
    ext.close();
    // The order matters: the last step signs the request of the second with the key of the first.
    // A failing step ends the chain and leaves its message in error. -nodes keeps the keys
    // unencrypted, so neither openssl nor the broker asks for a passphrase.
    return run("openssl",
               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                "/CN=ZEPLink test CA", "-keyout", f("ca.key"), "-out", f("ca.crt")},
               error) &&
           run("openssl",
               {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                f("server.key"), "-out", f("server.csr")},
               error) &&
           run("openssl",
               {"x509", "-req", "-in", f("server.csr"), "-CA", f("ca.crt"), "-CAkey", f("ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", f("ext.cnf"), "-out", f("server.crt")},
               error);
}

} // namespace

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The result is 0
// if either call fails. The port is free again on return, so another process may take it before
// the caller does.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

Broker::Broker(const Login& login_, bool tls_, int fixedPort) : login(login_), tls(tls_) {
    // Logging to stderr is what lets start() quote the broker's own words when it does not come
    // up.
    QString config = "persistence false\nlog_dest stderr\n";
    // Run as root (the tests' user in containers), the broker stays root instead of switching
    // to a user that cannot read this folder.
    if (::geteuid() == 0)
        config += "user root\n";
    if (login.user.isEmpty()) {
        config += "allow_anonymous true\n";
    } else {
        QFile passwords(dir.filePath("passwords"));
        if (!passwords.open(QIODevice::WriteOnly)) {
            error = "cannot write the password file";
            return;
        }
        // Written as plain "user:password" first; mosquitto_passwd -U then replaces the password
        // in the file by its hash, the form the broker reads.
        passwords.write((login.user + ":" + login.password + "\n").toUtf8());
        passwords.close();
        if (!run("mosquitto_passwd", {"-U", passwords.fileName()}, &error))
            return;
        config += "allow_anonymous false\npassword_file " + passwords.fileName() + "\n";
    }
    if (tls) {
        if (!makeCertificates(dir.path(), &error))
            return;
        config += "certfile " + dir.filePath("server.crt") + "\nkeyfile " +
                  dir.filePath("server.key") + "\n";
    }
    QFile file(dir.filePath("broker.conf"));
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write the broker configuration";
        return;
    }
    file.write(config.toUtf8());
    file.close();
    // Another test may take the port between its release and the broker's bind: try again.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) {
        // Without a fixed port each attempt gets a fresh one; a fixed port is tried again
        // unchanged. After a late success error may still hold the text of an earlier attempt, so
        // running() is what decides.
        port = fixedPort > 0 ? fixedPort : freePort();
        start();
    }
}

// The broker is ended here, before the members go, because its configuration and certificates lie
// in the temporary folder that is removed with dir. SIGTERM gets 3 s, then SIGKILL follows.
Broker::~Broker() {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

bool Broker::start() {
    // The listener line comes first in the configuration written for this port.
    QFile base(dir.filePath("broker.conf"));
    // Opening for writing empties the file, so the listener line of an earlier attempt does not
    // survive.
    QFile conf(dir.filePath("listener.conf"));
    if (!base.open(QIODevice::ReadOnly) || !conf.open(QIODevice::WriteOnly)) {
        error = "cannot write the broker configuration";
        return false;
    }
    const QByteArray rest = base.readAll();
    // mosquitto applies certfile and keyfile to the listener named before them, so they have to
    // follow this line.
    conf.write("listener " + QByteArray::number(port) + " 127.0.0.1\n");
    conf.write(rest);
    conf.close();
    // Reset before the process starts: running() must stay false until the new broker has accepted
    // a connection.
    listening = false;
    process.setProgram("mosquitto");
    process.setArguments({"-c", conf.fileName()});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(5000)) {
        error = "mosquitto: " + process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && process.state() == QProcess::Running) {
        if (canConnect(port)) {
            listening = true;
            return true;
        }
        QThread::msleep(20);
    }
    // Gives a broker that is ending the time to do so, and collects its last output for the
    // message.
    process.waitForFinished(1000);
    error = "mosquitto did not listen: " + QString::fromLocal8Bit(process.readAll());
    return false;
}

void Broker::kill() {
    process.kill();
    // The wait lets QProcess notice the end; it refuses to start again while it still counts as
    // running.
    process.waitForFinished(3000);
    listening = false;
}

bool Broker::restart() {
    // Expects the broker to have ended, as after kill(). The port and the base configuration are
    // unchanged, so clients find it at the same place.
    return start();
}

Subscriber::Subscriber(const Broker& broker) {
    mosquitto_lib_init();
    // A null id with a clean session makes the library choose a random id, so several subscribers
    // can share a broker. this comes back as the self argument of the callbacks.
    client = mosquitto_new(nullptr, true, this);
    if (broker.tls)
        mosquitto_tls_set(client, broker.caFile().toLocal8Bit().constData(), nullptr, nullptr,
                          nullptr, nullptr);
    if (!broker.login.user.isEmpty())
        mosquitto_username_pw_set(client, broker.login.user.toUtf8().constData(),
                                  broker.login.password.toUtf8().constData());
    mosquitto_message_callback_set(client, &Subscriber::arrived);
    mosquitto_connect_callback_set(client, &Subscriber::connected);
    mosquitto_subscribe_callback_set(client, &Subscriber::subscribed);
    mosquitto_reconnect_delay_set(client, 1, 1, false);
    mosquitto_connect(client, "127.0.0.1", broker.port, 30);
    // Starts the network thread, so the callbacks have to be set by now or the first connect could
    // pass unnoticed.
    mosquitto_loop_start(client);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        {
            std::lock_guard lock(mutex);
            if (isSubscribed)
                break;
        }
        QThread::msleep(10);
    }
}

Subscriber::~Subscriber() {
    // Disconnecting comes first because loop_stop without force waits for the network thread,
    // which ends only after a disconnect. After that no callback can touch this object, and the
    // client can be destroyed.
    mosquitto_disconnect(client);
    mosquitto_loop_stop(client, false);
    mosquitto_destroy(client);
}

void Subscriber::connected(mosquitto* client, void*, int rc) {
    // Subscribing here instead of in the constructor repeats it after every reconnect; with a
    // clean session the broker keeps no subscription.
    if (rc == 0)
        mosquitto_subscribe(client, nullptr, "#", 1);
}

void Subscriber::subscribed(mosquitto*, void* self, int, int, const int*) {
    auto* s = static_cast<Subscriber*>(self);
    std::lock_guard lock(s->mutex);
    s->isSubscribed = true;
}

void Subscriber::arrived(mosquitto*, void* self, const mosquitto_message* m) {
    auto* s = static_cast<Subscriber*>(self);
    std::lock_guard lock(s->mutex);
    // Topic and payload are copied because the library frees the message after the callback. The
    // payload has no terminator, hence the explicit length. retain is set on a stored message sent
    // upon subscribing, not on one passed on live.
    s->received.append({QString::fromUtf8(m->topic),
                        QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                        m->retain});
}

QList<Received> Subscriber::messages() const {
    std::lock_guard lock(mutex);
    return received;
}

QList<Received> Subscriber::on(const QString& topic) const {
    QList<Received> r;
    for (const Received& m : messages())
        if (m.topic == topic)
            r << m;
    return r;
}

void Subscriber::clear() {
    std::lock_guard lock(mutex);
    received.clear();
}

bool Subscriber::waitFor(const std::function<bool(const QList<Received>&)>& check, int ms) {
    QElapsedTimer clock;
    clock.start();
    // The check works on a copy with the mutex released, so it may call the other methods, and it
    // runs before the clock is looked at: a condition already met succeeds even with ms 0.
    while (!check(messages())) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool Subscriber::waitForCount(const QString& topic, int count, int ms) {
    return waitFor(
        [&](const QList<Received>& all) {
            return std::count_if(all.begin(), all.end(),
                                 [&](const Received& m) { return m.topic == topic; }) >= count;
        },
        ms);
}

bool Subscriber::waitForLast(const QString& topic, const QByteArray& payload, int ms) {
    return waitFor(
        [&](const QList<Received>& all) {
            // Searching from the newest, the first hit on the topic decides: after "online",
            // "offline" a wait for "online" goes on although that payload did arrive.
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (it->topic == topic)
                    return it->payload == payload;
            return false;
        },
        ms);
}
