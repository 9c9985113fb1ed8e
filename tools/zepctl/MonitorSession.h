#pragma once
// One zepctl conversation with a monitor: opens the device through the monitor component,
// waits for answers while the event loop serves the link's reader, and turns a hang-up or an
// interrupt into an end of the wait instead of a hang.

#include "ZepctlCommand.h"

#include "link/ZEP60.h"
#include "platform/MessageBox.h"

#include <QString>
#include <functional>
#include <memory>

class QEventLoop;
class QSocketNotifier;

namespace zepctl {

class MonitorSession {
public:
    enum class Wait { Done, TimedOut, Lost, Interrupted };

    explicit MonitorSession(const QString& device);
    ~MonitorSession();
    MonitorSession(const MonitorSession&) = delete;
    MonitorSession& operator=(const MonitorSession&) = delete;

    // Opens the device; on failure prints one line naming the device and the cause.
    bool open();
    TZEP60& monitor() { return zep; }
    const QString& device() const { return path; }

    // Makes SIGINT, SIGTERM and SIGHUP end the current wait with Interrupted.
    void catchInterrupts();

    // Processes events until done() holds (checked after every message), the time runs out
    // (timeoutMs < 0: no limit), the device hangs up or the user interrupts.
    Wait waitUntil(const std::function<bool()>& done, int timeoutMs);
    // Sends the request and waits until the monitor's answer of that kind is decoded: the way
    // every configuration command of the program waits for its answer.
    Wait request(MonitorAnswer answer, const std::function<void()>& send,
                 int timeoutMs = AnswerTimeoutMs);
    // A hang-up no longer ends the waits: the caller opens the device again itself.
    void reopenAfterHangUp() { hangUpEndsWait = false; }
    // Ends the current wait as if its time had run out.
    void stop();

    // Prints the line for a wait that ended without an answer and returns the exit code.
    int failure(Wait result, const QString& what);

    // The main window gives the monitor ten retry ticks of 100 ms to answer a request.
    static constexpr int AnswerTimeoutMs = 1100;
    // The monitor sends its readings every second; this covers a missed batch.
    static constexpr int MissedBatchTimeoutMs = 3000;
    // Settling time after opening, before the first command's handler is set.
    static constexpr int ReaderStartMs = 150;

private:
    QString path;
    TZEP60 zep;
    std::function<bool()> doneCheck;
    QEventLoop* loop = nullptr;
    bool lost = false;
    bool hangUpEndsWait = true;
    bool interrupted = false;
    std::unique_ptr<QSocketNotifier> interruptNotifier;
    MessageBoxHandler previousHandler;
};

} // namespace zepctl
