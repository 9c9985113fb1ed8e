#pragma once
// A real mosquitto broker for the publish tests, on a free port of 127.0.0.1 with its
// configuration in a temporary folder and no persistence, and a subscriber through libmosquitto
// that records what the broker delivers.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <mutex>

struct mosquitto;

class Broker {
public:
    struct Login {
        QString user;
        QString password;
    };
    // With a login, anonymous clients are refused. With tls, the listener speaks TLS with a
    // server certificate for 127.0.0.1 signed by caFile(). Port 0: a free one.
    explicit Broker(const Login& login = {}, bool tls = false, int fixedPort = 0);
    ~Broker();

    bool running() const { return process.state() == QProcess::Running && listening; }
    const Login login;
    const bool tls;
    QString error;
    int port = 0;
    QString caFile() const { return dir.filePath("ca.crt"); }
    QString serverCertificate() const { return dir.filePath("server.crt"); }
    QString folder() const { return dir.path(); }

    void kill(); // SIGKILL: the broker vanishes without a word
    bool restart();

private:
    bool start();
    QTemporaryDir dir;
    QProcess process;
    bool listening = false;
};

struct Received {
    QString topic;
    QByteArray payload;
    bool retained = false;
};

// Subscribes to "#" on the broker (with its login, over TLS when it speaks TLS) and keeps every
// message; reconnects by itself after a broker restart. Constructed, it is subscribed (or the
// broker did not answer within 5 s).
class Subscriber {
public:
    explicit Subscriber(const Broker& broker);
    ~Subscriber();
    Subscriber(const Subscriber&) = delete;
    Subscriber& operator=(const Subscriber&) = delete;

    QList<Received> messages() const;
    QList<Received> on(const QString& topic) const;
    void clear();
    // Waits until check holds for the messages received so far, at most ms milliseconds.
    bool waitFor(const std::function<bool(const QList<Received>&)>& check, int ms);
    // Waits until topic has received count messages (after the last clear).
    bool waitForCount(const QString& topic, int count, int ms);
    // Waits for the last message on topic to be payload.
    bool waitForLast(const QString& topic, const QByteArray& payload, int ms);

private:
    static void arrived(mosquitto*, void* self, const struct mosquitto_message* m);
    static void connected(mosquitto*, void* self, int rc);
    static void subscribed(mosquitto*, void* self, int mid, int count, const int* qos);
    mosquitto* client = nullptr;
    mutable std::mutex mutex;
    QList<Received> received;
    bool isSubscribed = false;
};

// A free TCP port on 127.0.0.1 (bound and released at once).
int freePort();
