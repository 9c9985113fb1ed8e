#pragma once
// The channel through which a second copy of a program hands the files it was asked to open
// to the copy that runs: a local socket next to the single-instance lock, private to the user.
// The running copy listens; the second copy connects, writes each absolute path followed by a
// NUL (so that any name, one with a line feed too, arrives whole) and ends. Connections from
// other users are refused, and the second copy hands nothing to a listener of another user's.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

// The files of one hand-over message: names ended by NUL bytes (a message without any, from an
// earlier version, holds one name a line).
QStringList parseHandOver(const QByteArray& message);

class InstanceChannel {
public:
    using Receiver = std::function<void(const QStringList& files)>;

    // name is the single-instance lock's name.
    explicit InstanceChannel(const QString& name);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // The running copy: listens (replacing a socket left by a copy that died; the lock makes
    // this copy its only owner) and calls receiver with the files of each connection, in
    // the event loop. False when the socket cannot be made.
    bool listen(Receiver receiver);

    // The second copy: hands the files (made absolute here, against this process's folder) to
    // the running copy, trying for up to waitMs while that copy may still be starting.
    static bool send(const QString& name, const QStringList& files, int waitMs = 3000);

    static QString socketPath(const QString& name);

private:
    struct Connection;
    void accept();
    void readFrom(Connection* connection);
    void drop(Connection* connection);

    QString path;
    int listener = -1;
    int signalSlot = -1; // the socket's entry among the files removed on a terminating signal
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<std::unique_ptr<Connection>> connections;
    Receiver receive;
};
