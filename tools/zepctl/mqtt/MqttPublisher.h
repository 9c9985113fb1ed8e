#pragma once
// Publishes to one MQTT broker from a thread of its own, so that a slow or vanished broker never
// holds up the serial link. The caller hands over retained messages (discovery, availability)
// and states; the thread connects, reconnects with growing pauses, publishes every retained
// message again after each connection and keeps only the newest state while the broker is gone.
// The client is libmosquitto, driven by this thread's own poll loop.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

namespace zepctl {

struct BrokerSettings {
    std::string host;
    int port = 1883;
    std::string clientId;
    std::string username; // empty: no login
    std::optional<std::string> password;
    std::string caFile; // empty: plain TCP; else TLS, the broker checked against this CA
    int keepAliveS = 30;
};

class MqttPublisher {
public:
    struct Message {
        std::string topic;
        std::string payload;
    };

    // Both are called on the publisher's thread. onNotice gets one line about the connection
    // (connected, an outage once, connected again); onRefused gets the broker's reason when it
    // refused the login, after which the publisher has given up.
    std::function<void(const std::string& line)> onNotice;
    std::function<void(const std::string& reason)> onRefused;

    // will is published, retained, by the broker when the connection breaks off unannounced.
    MqttPublisher(BrokerSettings settings, Message will);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Sets up the client and starts the thread; false with the reason when the settings cannot
    // be used (an unreadable CA file, for example).
    bool start(std::string* error);

    // Retained, QoS 1. A topic's new payload replaces the one before; published at once when it
    // changed, and after every (re)connection in the order the topics were first set.
    void setRetained(const std::string& topic, const std::string& payload);
    // Not retained, QoS 0. At most QueueCapacity wait (the oldest is dropped); while the broker
    // is gone only the newest waits.
    void publish(const std::string& topic, std::string payload);

    // Publishes what waits, waits at most timeout for the broker to acknowledge the retained
    // messages, disconnects and ends the thread. False when the thread did not end in time
    // (stuck in a connection attempt); the object must then outlive the process.
    bool finish(std::chrono::milliseconds timeout);

    struct Counts {
        uint64_t published = 0; // states handed to the broker
        uint64_t dropped = 0;   // states replaced by a newer one before they could go out
        bool connected = false;
    };
    Counts counts() const;

    static constexpr size_t QueueCapacity = 256;
    static constexpr int FirstRetryS = 1;
    static constexpr int LongestRetryS = 30;

private:
    struct Retained {
        std::string topic;
        std::string payload;
        bool due = true;
    };

    void run();
    void wake();
    // Publishes the due retained messages and the waiting states.
    void flush();
    // After a failed attempt or a lost connection: says so once per outage and schedules the
    // next attempt.
    void outage(const std::string& what);
    std::string brokerName() const;

    static void connackArrived(mosquitto*, void* self, int rc);
    static void publishAcknowledged(mosquitto*, void* self, int mid);

    BrokerSettings settings;
    Message will;
    mosquitto* client = nullptr;
    int wakeFd = -1;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable ended;
    std::vector<Retained> retained;
    std::deque<std::string> states;
    std::string stateTopic;
    bool stopRequested = false;
    bool threadEnded = false;
    std::chrono::milliseconds stopTimeout{0};
    Counts tally;

    // The thread's own state.
    bool isConnected = false;
    bool inOutage = false;
    bool everConnected = false;
    std::optional<int> connack;
    std::vector<int> unacknowledged;
    int retryS = FirstRetryS;
    std::chrono::steady_clock::time_point nextAttempt;
};

} // namespace zepctl
