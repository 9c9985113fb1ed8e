/*
 * Passes file names between two processes of one user over a Unix stream socket, the end of the
 * stream marking the end of a message. On the listening side the event loop drives everything: the
 * listener's notifier leads to accept, each connection's own notifier to readFrom, and at the end
 * of the stream the collected bytes go through parseHandOver to the receiver. The sending side is
 * one blocking call that needs no event loop. Both sides build the address from socketPath and
 * compare the peer's user id before any name is passed on.
 */
#include "platform/InstanceChannel.h"

#include "platform/SignalCleanup.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A list of files is small; anything longer is not a second copy of ours talking.
constexpr qsizetype MaxMessageBytes = 1 << 20;

// A path that fills sun_path completely is refused too, since the closing NUL needs a byte: where
// the field has 108 bytes, 107 is the longest path. The memset supplies that NUL.
bool makeAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

} // namespace

// One accepted connection. Its bytes gather in received over as many notifier signals as the
// sender needs; the descriptor is closed by drop, not by a destructor.
struct InstanceChannel::Connection {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> notifier;
};

InstanceChannel::InstanceChannel(const QString& name) : path(socketPath(name)) {}

InstanceChannel::~InstanceChannel() {
    // drop erases the entry from the vector, which is what ends this loop.
    while (!connections.empty())
        drop(connections.back().get());
    notifier.reset();
    if (listener >= 0) {
        ::close(listener);
        // The entry for terminating signals is given up before the unlink. A listener of -1 means
        // listen did not succeed, and the path is then left alone.
        keepOnTerminatingSignals(signalSlot);
        ::unlink(QFile::encodeName(path).constData());
    }
}

QString InstanceChannel::socketPath(const QString& name) {
    QString lock = SingleInstance::lockPath(name);
    if (lock.isEmpty())
        return {};
    // The socket shares the lock's folder and stem: "name.lock" becomes "name.socket".
    lock.chop(int(QStringLiteral(".lock").size()));
    return lock + ".socket";
}

QStringList parseHandOver(const QByteArray& message) {
    // Names end with a NUL, the one byte no file name holds. A message without any comes from
    // an earlier version, which ended each name with a line feed.
    const char separator = message.contains('\0') ? '\0' : '\n';
    QStringList files;
    // The separator after the last name leaves an empty last piece, which is skipped like any
    // other empty name.
    for (const QByteArray& name : message.split(separator))
        if (!name.isEmpty())
            files << QFile::decodeName(name);
    return files;
}

bool InstanceChannel::listen(Receiver receiver) {
    sockaddr_un address;
    if (!makeAddress(path, address))
        return false;
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    ::unlink(address.sun_path);
    // Only this user may connect, also where the folder is shared (the temporary folder).
    const mode_t previous = ::umask(0077);
    // bind creates the socket file with the umask applied, so 0077 takes all access from group and
    // others. It must be set before bind, and the previous mask is put back whether or not bind
    // succeeds.
    const bool bound = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(listener, 8) != 0) {
        ::close(listener);
        // Back to -1, so that the destructor neither closes the descriptor again nor unlinks the
        // path.
        listener = -1;
        return false;
    }
    signalSlot = removeOnTerminatingSignals(path);
    installTerminatingSignalCleanup();
    receive = std::move(receiver);
    notifier = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { accept(); });
    return true;
}

void InstanceChannel::accept() {
    // One signal may stand for several waiting connections, so they are taken until accept4 fails.
    // The listener is non-blocking; otherwise the last round would stall the event loop.
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // The lambda needs a plain pointer because the unique_ptr is moved into the vector. The
        // Connection stays at its heap address when the vector grows, so c is valid until drop.
        Connection* c = connection.get();
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated,
                         [this, c] { readFrom(c); });
        connections.push_back(std::move(connection));
    }
}

void InstanceChannel::readFrom(Connection* c) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(c->fd, buffer, sizeof buffer);
        if (n > 0) {
            c->received.append(buffer, n);
            // Checked after every piece, so received passes the limit by less than one buffer. An
            // oversized message is dropped whole and none of its names reach the receiver.
            if (c->received.size() > MaxMessageBytes) {
                drop(c);
                return;
            }
            continue;
        }
        // The bytes so far stay in received, and the notifier fires again while there is something
        // to read.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return; // more to come
        break;      // the sender is done (or gone)
    }
    // The names are taken out first because drop destroys c. The receiver runs last, when the
    // connection is already gone, so an event loop started inside it cannot come back to this one.
    const QStringList files = parseHandOver(c->received);
    drop(c);
    if (!files.isEmpty() && receive)
        receive(files);
}

void InstanceChannel::drop(Connection* c) {
    // Called from the notifier's own signal: it goes once that signal has returned.
    c->notifier->setEnabled(false);
    c->notifier.release()->deleteLater();
    ::close(c->fd);
    // This destroys the Connection; callers must not use c afterwards.
    std::erase_if(connections, [c](const auto& p) { return p.get() == c; });
}

bool InstanceChannel::send(const QString& name, const QStringList& files, int waitMs) {
    sockaddr_un address;
    if (!makeAddress(socketPath(name), address))
        return false;
    QByteArray message;
    // Two files /a and /b make the six bytes "/a", NUL, "/b", NUL.
    for (const QString& file : files)
        message += QFile::encodeName(QFileInfo(file).absoluteFilePath()) + '\0';
    QElapsedTimer clock;
    clock.start();
    // Each round uses a new socket, as one whose connect failed cannot be relied on for another
    // try. The time is checked after a failure, so even a waitMs of 0 gives one attempt; 3000
    // allows about 60, 50 ms apart.
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // The names go only to a copy of the same user's: a listener another user placed
            // where ours should be gets nothing.
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
                peer.uid != ::getuid()) {
                ::close(fd);
                return false;
            }
            qsizetype written = 0;
            while (written < message.size()) {
                const ssize_t n =
                    ::write(fd, message.constData() + written, size_t(message.size() - written));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                written += n;
            }
            ::close(fd);
            // True means that the system took all the bytes, not that the receiver has handled
            // them. An empty list also gives true once connected.
            return written == message.size();
        }
        ::close(fd);
        if (clock.elapsed() >= waitMs)
            return false;
        QThread::msleep(50);
    }
}
