/*
 * Plays a serial port in memory: the test thread queues bytes, line errors or a hang-up, and the
 * reading thread gets them through the port interface. One mutex guards the shared state, and an
 * event descriptor wakes a reader blocked in poll. A reader waits for an event, takes the line
 * errors and then reads the bytes; the wait keeps reporting data until both are used up. Written
 * bytes are collected for the test to inspect.
 */
#include "FakeSerialPort.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// The counter starts at zero, so the descriptor is not readable at first. Non-blocking mode keeps
// the rearming read from hanging if the counter is already zero.
FakeSerialPort::FakeSerialPort() : signalFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

FakeSerialPort::~FakeSerialPort() {
    if (signalFd >= 0)
        ::close(signalFd);
}

// Adds one to the event counter. Several signals before a wait merge into one readable state, so
// the reader must look at the queue and flags, not count wake-ups.
void FakeSerialPort::signal() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalFd, &one, sizeof one);
}

// New errors replace those not yet taken, while an injection without errors leaves them pending.
// Errors can also come with no bytes at all and still end a wait.
void FakeSerialPort::inject(const QByteArray& bytes, SerialLineErrors errors) {
    std::lock_guard guard(lock);
    queue.append(bytes);
    if (errors.overflow || errors.overrun || errors.parity || errors.framing) {
        pendingErrors = errors;
        errorsPending = true;
    }
    signal();
}

void FakeSerialPort::hangUp() {
    std::lock_guard guard(lock);
    hung = true;
    signal();
}

QByteArray FakeSerialPort::written() const {
    std::lock_guard guard(lock);
    return sent;
}

void FakeSerialPort::clearWritten() {
    std::lock_guard guard(lock);
    sent.clear();
}

void FakeSerialPort::setWriteTimesOut(bool on) {
    std::lock_guard guard(lock);
    writeTimesOut = on;
}

void FakeSerialPort::setOpenFailure(SerialOpenFailure failure) {
    std::lock_guard guard(lock);
    openFailure = failure;
}

void FakeSerialPort::setFailing(Step step, bool fail) {
    std::lock_guard guard(lock);
    if (fail)
        failing.insert(step);
    else
        failing.erase(step);
}

// Takes the lock itself, and the mutex is not recursive, so callers must ask before they lock.
bool FakeSerialPort::fails(Step step) const {
    std::lock_guard guard(lock);
    return failing.count(step) != 0;
}

QString FakeSerialPort::openedDevice() const {
    std::lock_guard guard(lock);
    return device;
}

SerialLineSettings FakeSerialPort::lineSettings() const {
    std::lock_guard guard(lock);
    return settings;
}

bool FakeSerialPort::rts() const {
    std::lock_guard guard(lock);
    return rtsLine;
}

bool FakeSerialPort::dtr() const {
    std::lock_guard guard(lock);
    return dtrLine;
}

int FakeSerialPort::purgeCount() const {
    std::lock_guard guard(lock);
    return purges;
}

int FakeSerialPort::queuedCount() const {
    std::lock_guard guard(lock);
    return int(queue.size());
}

// A scripted failure leaves the device name and open state as they were. Success ends an earlier
// hang-up but keeps bytes already queued.
SerialOpenFailure FakeSerialPort::open(const QString& name, QString* detail) {
    std::lock_guard guard(lock);
    if (openFailure != SerialOpenFailure::None) {
        if (detail)
            *detail = QStringLiteral("scripted failure");
        return openFailure;
    }
    device = name;
    opened = true;
    hung = false;
    return SerialOpenFailure::None;
}

bool FakeSerialPort::isOpen() const {
    std::lock_guard guard(lock);
    return opened;
}

bool FakeSerialPort::writeLineSettings(const SerialLineSettings& s) {
    if (fails(Step::WriteSettings))
        return false;
    std::lock_guard guard(lock);
    settings = s;
    return true;
}

void FakeSerialPort::setModemLines(bool rts, bool dtr) {
    std::lock_guard guard(lock);
    rtsLine = rts;
    dtrLine = dtr;
}

// Only successful purges are counted. The descriptor may stay readable afterwards; the next wait
// then finds nothing and rearms it.
bool FakeSerialPort::purge() {
    if (fails(Step::Purge))
        return false;
    std::lock_guard guard(lock);
    queue.clear();
    errorsPending = false;
    ++purges;
    return true;
}

bool FakeSerialPort::close() {
    if (fails(Step::Close))
        return false;
    std::lock_guard guard(lock);
    opened = false;
    return true;
}

SerialWaitResult FakeSerialPort::waitForEvent(int wakeFd) {
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return SerialWaitResult::Failed;
        }
        // Checked first, so a wake request wins over waiting data; below, a hang-up wins over
        // bytes still queued.
        if (fds[1].revents & POLLIN)
            return SerialWaitResult::Woken;
        std::lock_guard guard(lock);
        if (hung)
            return SerialWaitResult::HangUp;
        if (!queue.isEmpty() || errorsPending)
            return SerialWaitResult::Received;
        uint64_t count = 0; // nothing left: rearm
        // Resets the counter under the lock that injections also hold while signalling, so no
        // signal can slip in between the check and the reset and be lost.
        [[maybe_unused]] const ssize_t n = ::read(signalFd, &count, sizeof count);
    }
}

// Errors are handed out once, while the byte count is only looked at and nothing leaves the queue.
SerialLineErrors FakeSerialPort::takeLineErrors(int* queued) {
    std::lock_guard guard(lock);
    if (queued)
        *queued = int(queue.size());
    SerialLineErrors errors = errorsPending ? pendingErrors : SerialLineErrors{};
    errorsPending = false;
    return errors;
}

// An empty queue gives 0, a closed or hung-up port -1. With 5 bytes queued and a count of 3, it
// returns 3 and keeps 2.
int FakeSerialPort::read(uint8_t* data, int count) {
    std::lock_guard guard(lock);
    if (hung || !opened)
        return -1;
    const int n = std::min<int>(count, int(queue.size()));
    std::copy(queue.constData(), queue.constData() + n, data);
    queue.remove(0, n);
    return n;
}

// The time limit is ignored: a scripted timeout fails at once.
int FakeSerialPort::write(const uint8_t* data, int count, int) {
    std::lock_guard guard(lock);
    if (hung || !opened || writeTimesOut)
        return -1;
    sent.append(reinterpret_cast<const char*>(data), count);
    return count;
}

bool FakeSerialPort::hungUp() const {
    std::lock_guard guard(lock);
    return hung;
}
