#include "MonitorSession.h"

#include "ZepctlCommand.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace zepctl {

namespace {
int interruptPipe[2] = {-1, -1};

void onInterrupt(int) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(interruptPipe[1], &b, 1);
}
} // namespace

MonitorSession::MonitorSession(const QString& device) : path(device) {
    // The link's own messages (a failed purge or close) name the device like every other
    // line zepctl prints.
    previousHandler =
        setMessageBoxHandler([device](MsgIcon, MsgButtons buttons, const QString& text) {
            printError(device + ": " + text);
            return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel
                       ? MsgResult::No
                       : MsgResult::Ok;
        });
    zep.setDevicePath(device);
    // Every message goes through the component's decoding first, with every signal it sends
    // and so every listener of the command; only then does the current wait look whether it
    // is over. (Checked from a listener of its own, the wait could look before the listener
    // that ends it had run, and go on until the next message or its time limit.)
    zep.OnMessageReceive = [this](TKestrelLink* sender, TKestrelLinkMessage message) {
        zep.DecodeMessage(sender, message);
        if (loop && doneCheck && doneCheck())
            loop->quit();
    };
    QObject::connect(&zep, &TZEP60::hungUp, [this] {
        if (!hangUpEndsWait)
            return;
        lost = true;
        if (loop)
            loop->quit();
    });
}

MonitorSession::~MonitorSession() {
    if (zep.LinkOpen && !lost)
        zep.CloseLink();
    setMessageBoxHandler(previousHandler);
}

bool MonitorSession::open() {
    QString error;
    if (zep.tryOpenLink(0, &error)) {
        // A short settling time: what arrives right after the opening purge (the tail of a
        // batch cut by it) is taken in before any command's handler is set, so the first
        // status a watch prints follows that batch's readings and knows the monitor is there.
        if (waitUntil([] { return false; }, ReaderStartMs) != Wait::Lost)
            return true;
        failure(Wait::Lost, QString());
        return false;
    }
    printError(error.isEmpty() ? path + ": cannot be opened" : error);
    return false;
}

void MonitorSession::catchInterrupts() {
    if (interruptPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, interruptPipe) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends a command as Ctrl+C does: a recording is still converted.
    ::sigaction(SIGHUP, &sa, nullptr);
    interruptNotifier = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(interruptNotifier.get(), &QSocketNotifier::activated, [this] {
        char b;
        [[maybe_unused]] ssize_t n = ::read(interruptPipe[0], &b, 1);
        interrupted = true;
        if (loop)
            loop->quit();
    });
}

MonitorSession::Wait MonitorSession::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop events;
    QTimer timer;
    bool timedOut = false;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &events, [&] {
        timedOut = true;
        events.quit();
    });
    doneCheck = done;
    loop = &events;
    if (!lost && !interrupted && !done()) {
        if (timeoutMs >= 0)
            timer.start(timeoutMs);
        events.exec();
    }
    loop = nullptr;
    doneCheck = nullptr;
    if (lost)
        return Wait::Lost;
    if (interrupted)
        return Wait::Interrupted;
    if (done())
        return Wait::Done;
    return Wait::TimedOut;
}

MonitorSession::Wait MonitorSession::request(MonitorAnswer answer,
                                             const std::function<void()>& send, int timeoutMs) {
    bool answered = false;
    const QMetaObject::Connection seen =
        QObject::connect(&zep, &TZEP60::messageDecoded, [&](MonitorAnswer decoded) {
            if (decoded == answer)
                answered = true;
        });
    send();
    const Wait result = waitUntil([&] { return answered; }, timeoutMs);
    QObject::disconnect(seen);
    return result;
}

void MonitorSession::stop() {
    if (loop)
        loop->quit();
}

int MonitorSession::failure(Wait result, const QString& what) {
    switch (result) {
    case Wait::Lost:
        printError(path + ": the device hung up (monitor disconnected)");
        return ExitIoError;
    case Wait::Interrupted:
        printError(path + ": interrupted");
        return ExitRefused;
    case Wait::TimedOut:
    case Wait::Done:
        break;
    }
    printError(QString("%1: the monitor did not answer the %2 request").arg(path, what));
    return ExitRefused;
}

} // namespace zepctl
