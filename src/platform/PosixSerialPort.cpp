// The serial port on a POSIX terminal device: non-blocking descriptor, termios for the line,
// poll() for events, TIOCGICOUNT counters for line errors.

#include "platform/SerialPort.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

// The detail text is used for Other alone; with no detail a general sentence takes its place.
QString serialOpenFailureText(SerialOpenFailure failure, const QString& device,
                              const QString& detail) {
    switch (failure) {
    case SerialOpenFailure::None:
        return QString();
    case SerialOpenFailure::Missing:
        return QStringLiteral("%1: no such device").arg(device);
    case SerialOpenFailure::PermissionDenied:
        return QStringLiteral("%1: permission denied (add your user to the dialout group; "
                              "membership takes effect at the next login)")
            .arg(device);
    case SerialOpenFailure::Busy:
        return QStringLiteral("%1: device busy (in use by another program)").arg(device);
    case SerialOpenFailure::NotSerial:
        return QStringLiteral("%1: not a serial device").arg(device);
    case SerialOpenFailure::Other:
        break;
    }
    return detail.isEmpty() ? QStringLiteral("%1: cannot be opened").arg(device)
                            : QStringLiteral("%1: %2").arg(device, detail);
}

namespace {

// A rate not listed here gives 38400 without an error: 57600 would run the line at 38400.
speed_t speedCode(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    default:
        return B38400;
    }
}

tcflag_t sizeFlag(int byteSize) {
    switch (byteSize) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

// Holds one descriptor from a successful open() to close(). Call readLineSettings() before
// writeLineSettings(), which builds on that snapshot, and saveTimeouts() before restoreTimeouts().
// waitForEvent() may have to read a byte to learn whether the line is alive; that byte waits in a
// one-byte slot shared with read(), purge() and queuedBytes() under pushbackLock.
class PosixSerialPort final : public SerialPortInterface {
public:
    ~PosixSerialPort() override {
        if (fd >= 0)
            ::close(fd);
    }

    SerialOpenFailure open(const QString& device, QString* detail) override {
        hung = false;
        hasPushback = false;
        const QByteArray path = QFile::encodeName(device);
        // O_NONBLOCK keeps the open from waiting for a carrier and makes a full output queue show
        // as EAGAIN, which write() relies on. O_NOCTTY keeps the port from becoming the
        // controlling terminal, and O_CLOEXEC keeps child programs from inheriting the descriptor
        // and, with it, the lock.
        const int handle = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0) {
            // Copied at once, because later library calls may change errno.
            const int error = errno;
            if (detail)
                *detail = QString::fromLocal8Bit(std::strerror(error));
            switch (error) {
            // ENODEV and ENXIO mean that the node exists but has no device behind it, which is
            // reported like a missing path.
            case ENOENT:
            case ENODEV:
            case ENXIO:
                return SerialOpenFailure::Missing;
            case EACCES:
            case EPERM:
                return SerialOpenFailure::PermissionDenied;
            case EBUSY:
                return SerialOpenFailure::Busy;
            default:
                return SerialOpenFailure::Other;
            }
        }
        if (!::isatty(handle)) {
            ::close(handle);
            return SerialOpenFailure::NotSerial;
        }
        // Nobody else may open the device while we hold it. The exclusive mode does not stop
        // root, so the device also gets an advisory lock, which every copy of this program
        // (and zepctl) honours whoever runs it.
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(handle);
            if (detail)
                *detail = QString::fromLocal8Bit(std::strerror(error));
            // EWOULDBLOCK means that another open descriptor holds the lock.
            return error == EWOULDBLOCK ? SerialOpenFailure::Busy : SerialOpenFailure::Other;
        }
        ::ioctl(handle, TIOCEXCL);
        struct stat st {};
        // Remembered for writeLineSettings(), which accepts less from a pseudo-terminal.
        pseudoTerminal =
            ::fstat(handle, &st) == 0 && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
        // Set only after the checks have passed, so a failed attempt never leaves its closed
        // handle in fd.
        fd = handle;
        // The counters run on from earlier use of the port, so their present values become the
        // baseline. Where the driver has no such counters, takeLineErrors() reports no errors.
        haveCounts = ::ioctl(fd, TIOCGICOUNT, &counts) == 0;
        return SerialOpenFailure::None;
    }

    bool isOpen() const override { return fd >= 0; }

    bool saveTimeouts() override {
        termios t{};
        if (::tcgetattr(fd, &t) != 0)
            return false;
        savedMin = t.c_cc[VMIN];
        savedTime = t.c_cc[VTIME];
        return true;
    }

    bool setImmediateTimeouts() override { return setTimeouts(0, 0); }
    bool restoreTimeouts() override { return setTimeouts(savedMin, savedTime); }

    bool readLineSettings() override { return ::tcgetattr(fd, &line) == 0; }

    // Starts from the snapshot in line each time, so flags from an earlier call do not pile up.
    bool writeLineSettings(const SerialLineSettings& s) override {
        termios t = line;
        // The monitor speaks binary: no line editing, echo, translation or software flow
        // control, which a terminal device has on by default. Hardware flow control stays
        // as the device had it.
        t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                               IXOFF | IXANY | IGNPAR);
        t.c_oflag &= ~tcflag_t(OPOST);
        t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        // CREAD turns the receiver on; CLOCAL ignores the carrier signal, so a device that does
        // not drive it can still be used.
        t.c_cflag |= CREAD | CLOCAL;
        // The size is a two-bit field and must be cleared before it is set: CS6 (octal 20) or-ed
        // onto CS7 (octal 40) would give octal 60, which is CS8.
        t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR);
        t.c_cflag |= sizeFlag(s.byteSize);
        // 1 is odd, 2 even and 3 mark parity, where CMSPAR with PARODD holds the parity bit at 1.
        // Other values mean no parity.
        switch (s.parity) {
        case 1:
            t.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            t.c_cflag |= PARENB;
            break;
        case 3:
            t.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        default:
            break;
        }
        // With IGNPAR and PARMRK cleared above, a byte that fails the parity check is delivered as
        // 0 rather than dropped or marked.
        if (s.parity >= 1 && s.parity <= 3)
            t.c_iflag |= INPCK;
        else
            t.c_iflag &= ~tcflag_t(INPCK);
        // Another value, such as 1.5, keeps the stop bits of the snapshot.
        if (s.stopBits == 1.0)
            t.c_cflag &= ~tcflag_t(CSTOPB);
        else if (s.stopBits == 2.0)
            t.c_cflag |= CSTOPB;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        ::cfsetispeed(&t, speedCode(s.baudRate));
        ::cfsetospeed(&t, speedCode(s.baudRate));
        // tcsetattr succeeds when it could make at least one of the changes, so true does not
        // prove that the device took them all.
        if (::tcsetattr(fd, TCSANOW, &t) == 0)
            return true;
        if (!pseudoTerminal)
            return false;
        // A pseudo-terminal has no parity and refuses some sizes with it; it carries the
        // bytes all the same, so take what it can do.
        t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR);
        t.c_cflag |= CS8;
        ::tcsetattr(fd, TCSANOW, &t);
        // True even if the second attempt failed, since the settings do not affect how a
        // pseudo-terminal carries bytes.
        return true;
    }

    void setModemLines(bool rts, bool dtr) override {
        // TIOCMBIS and TIOCMBIC change only the bits they are given, so each line is switched
        // without touching the other.
        int bits = TIOCM_RTS;
        ::ioctl(fd, rts ? TIOCMBIS : TIOCMBIC, &bits);
        bits = TIOCM_DTR;
        ::ioctl(fd, dtr ? TIOCMBIS : TIOCMBIC, &bits);
    }

    bool purge() override {
        // The slot holds input already taken out of the kernel's queue, which tcflush cannot
        // reach, so it is emptied separately.
        std::lock_guard lock(pushbackLock);
        hasPushback = false;
        if (::tcflush(fd, TCIOFLUSH) == 0)
            return true;
        // An adapter pulled out while nobody was waiting on it shows here first.
        if (errno == EIO || errno == ENXIO || errno == ENODEV)
            hung = true;
        return false;
    }

    bool close() override {
        if (fd < 0)
            return true;
        const int handle = fd;
        // Cleared before the call, so that a failing close is not repeated on a number the system
        // may have given to another file. Closing also releases the lock taken in open().
        fd = -1;
        return ::close(handle) == 0;
    }

    // Blocks without a time limit; wakeFd is how another thread ends the wait. The order of the
    // tests matters: a wake-up goes before data, and queued data before a hang-up, so the last
    // bytes can still be read.
    SerialWaitResult waitForEvent(int wakeFd) override {
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int n = ::poll(fds, 2, -1);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return SerialWaitResult::Failed;
            }
            // The wake descriptor is not read here and stays readable until the caller empties it.
            if (fds[1].revents & POLLIN)
                return SerialWaitResult::Woken;
            const short ev = fds[0].revents;
            // The count includes the slot, so the probe below runs only when the slot is empty and
            // cannot overwrite a waiting byte.
            if ((ev & POLLIN) && queuedBytes() > 0)
                return SerialWaitResult::Received;
            if (ev & (POLLHUP | POLLERR | POLLNVAL)) {
                hung = true;
                return SerialWaitResult::HangUp;
            }
            if (ev & POLLIN) {
                // Readable with nothing queued: end of file or an error, or a byte that
                // arrived just now (kept for the next read).
                uint8_t b = 0;
                const ssize_t got = ::read(fd, &b, 1);
                if (got == 1) {
                    std::lock_guard lock(pushbackLock);
                    pushback = b;
                    hasPushback = true;
                    return SerialWaitResult::Received;
                }
                // EAGAIN and EINTR only mean that the probe found nothing this time, so the wait
                // starts again.
                if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    hung = true;
                    return SerialWaitResult::HangUp;
                }
            }
        }
    }

    // Reports which counters moved since the last call or since open(), then makes the new values
    // the baseline. Three parity errors between two calls give one true flag. queued may be null.
    SerialLineErrors takeLineErrors(int* queued) override {
        SerialLineErrors errors;
        if (queued)
            *queued = queuedBytes();
        serial_icounter_struct now{};
        if (haveCounts && ::ioctl(fd, TIOCGICOUNT, &now) == 0) {
            errors.overrun = now.overrun != counts.overrun;
            errors.parity = now.parity != counts.parity;
            errors.framing = now.frame != counts.frame;
            errors.overflow = now.buf_overrun != counts.buf_overrun;
            counts = now;
        }
        return errors;
    }

    // Returns what is there without waiting to fill the buffer: a byte in the slot plus three in
    // the queue give 4, even when count is 10. A result of 0 means nothing has arrived, -1 a
    // closed port or an error.
    int read(uint8_t* data, int count) override {
        if (fd < 0 || count <= 0)
            return fd < 0 ? -1 : 0;
        int done = 0;
        {
            std::lock_guard lock(pushbackLock);
            if (hasPushback) {
                // The slot's byte is older than anything still queued, so it goes first. With a
                // count of 1 the read below asks for 0 bytes and the result is still 1.
                data[done++] = pushback;
                hasPushback = false;
            }
        }
        for (;;) {
            const ssize_t n = ::read(fd, data + done, size_t(count - done));
            if (n > 0)
                return done + int(n);
            if (n == 0)
                return done;
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return done;
            if (errno == EIO)
                hung = true;
            // A byte already taken from the slot is handed over even though the read failed.
            return done > 0 ? done : -1;
        }
    }

    // Returns count when everything was accepted, else -1, even if part of the data has gone out.
    // The limit covers the whole call but is checked only when the driver has no room.
    int write(const uint8_t* data, int count, int timeoutMs) override {
        if (fd < 0)
            return -1;
        int done = 0;
        timespec start{};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        while (done < count) {
            const ssize_t n = ::write(fd, data + done, size_t(count - done));
            if (n > 0) {
                done += int(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                if (errno == EIO)
                    hung = true;
                return -1;
            }
            // No room: wait for it, but never past the time limit. What is left is dropped.
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            // The nanosecond part may be negative and still add up: from 10.9 s to 12.1 s gives
            // 2000 - 800 = 1200 ms.
            const long elapsed =
                (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (elapsed >= timeoutMs)
                return -1;
            pollfd p{fd, POLLOUT, 0};
            // Waits only for the rest: with a limit of 500 and 120 ms gone, 380. On a timeout the
            // loop tries one more write before the check above gives up.
            const int r = ::poll(&p, 1, int(timeoutMs - elapsed));
            if (r < 0 && errno != EINTR)
                return -1;
            if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLOUT)) {
                hung = true;
                return -1;
            }
        }
        return done;
    }

    bool hungUp() const override { return hung; }

private:
    // Reads the present settings first, so only these two values change and line settings made
    // since the save stay.
    bool setTimeouts(cc_t vmin, cc_t vtime) {
        termios t{};
        if (::tcgetattr(fd, &t) != 0)
            return false;
        t.c_cc[VMIN] = vmin;
        t.c_cc[VTIME] = vtime;
        return ::tcsetattr(fd, TCSANOW, &t) == 0;
    }

    // Takes pushbackLock itself, so a caller must not already hold it: the mutex is not recursive.
    int queuedBytes() const {
        int n = 0;
        if (fd < 0 || ::ioctl(fd, FIONREAD, &n) != 0)
            n = 0;
        std::lock_guard lock(pushbackLock);
        return n + (hasPushback ? 1 : 0);
    }

    int fd = -1;
    bool pseudoTerminal = false;
    cc_t savedMin = 0;
    cc_t savedTime = 0;
    termios line{};
    serial_icounter_struct counts{};
    bool haveCounts = false;
    // Stays true from the first sign of a lost device until the next open().
    std::atomic<bool> hung{false};
    mutable std::mutex pushbackLock;
    uint8_t pushback = 0;
    bool hasPushback = false;
};

} // namespace

// The port is returned closed; open() must succeed before it is used.
std::unique_ptr<SerialPortInterface> createPosixSerialPort() {
    return std::make_unique<PosixSerialPort>();
}
