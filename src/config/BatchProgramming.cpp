/*
 * Runs the program, read and verify sequences against a monitor and reports each step in a log. A
 * step sends its request, adds a log line, waits while dots are appended to that line, and then
 * looks at the state the monitor object holds. Failed checks throw a local exception whose handler
 * completes the current line with the failure text, so the order of log calls decides which step
 * is shown as failed. Program and Verify share the same read-back check.
 */
#include "config/BatchProgramming.h"

#include "config/SuperLockPassword.h"
#include "config/SuperLockSwitch.h"
#include "link/ZEP60.h"
#include "platform/MessageBox.h"
#include "platform/WaitProcessingMessages.h"

namespace {
constexpr uint32_t DotIntervalMs = 150;
const QString OkText = QStringLiteral("Ok!");
const QString FailedText = QStringLiteral("Failed!");

// Notes whether a settings record is decoded while it lives.
class SettingsArrival {
public:
    // The connection has no receiver object that would end it, and the lambda writes through this.
    // The destructor therefore has to disconnect, and copying is disabled because a copy would not
    // be the object the lambda marks.
    explicit SettingsArrival(TZEP60& monitor)
        : connection(
              QObject::connect(&monitor, &TZEP60::settingsReceived, [this] { arrived = true; })) {}
    ~SettingsArrival() { QObject::disconnect(connection); }
    SettingsArrival(const SettingsArrival&) = delete;
    SettingsArrival& operator=(const SettingsArrival&) = delete;
    bool arrived = false;

private:
    QMetaObject::Connection connection;
};
} // namespace

const QString BatchSequences::SuperLockFailedMessage =
    QStringLiteral("Failed to program super-lock!");

BatchSequences::BatchSequences(TZEP60& monitor, BatchLog& batchLog)
    : wait(WaitProcessingMessages), zep(monitor), log(batchLog) {}

// Three dots with four waits of 150 ms give the monitor 600 ms to answer. The dots go to the last
// log line, so the step's own line must be added first.
void BatchSequences::WaitWithDots() {
    for (int i = 0; i < 3; ++i) {
        wait(DotIntervalMs);
        log.appendToLastLine(QStringLiteral("."));
    }
    wait(DotIntervalMs);
}

bool BatchSequences::settingsReadBackEqual(const TFunctionDump& settings) {
    // Listening starts before the request goes out, so an answer cannot slip in unnoticed between
    // the two.
    SettingsArrival answer(zep);
    zep.GetFunctionDump();
    log.addLine(QStringLiteral("Verifying settings"));
    WaitWithDots();
    // A record that did not arrive in time proves nothing, even when the one from an earlier
    // monitor happens to equal the settings.
    return zep.MonitorPresent && answer.arrived && SameSettings(zep.FunctionDump, settings);
}

BatchSequences::Outcome BatchSequences::Program(const TFunctionDump& settings,
                                                const std::optional<QString>& superLockPassword,
                                                const ConfirmPassword& confirm) {
    const bool superLock = superLockPassword.has_value();
    const QString password = normalizedPassword(superLockPassword.value_or(QString()));
    // A password that fails the check ends the run before anything is sent or logged.
    if (superLock && !CheckPassword(password))
        return Outcome::Refused;

    try {
        zep.SetFunctionDump(settings);
        log.addLine(QStringLiteral("Programming settings"));
        WaitWithDots();
        // The handler below catches this but does not log its text; the log shows only the general
        // failure lines.
        if (!zep.MonitorPresent)
            throw EProgramFailed(QStringLiteral("the monitor is not present"));
        log.appendToLastLine(OkText);

        // The check has added its own log line, so the result text that follows completes that
        // line and not the programming one.
        if (!settingsReadBackEqual(settings))
            throw EProgramFailed(QStringLiteral("the settings read back differ"));
        log.appendToLastLine(OkText);

        if (superLock) {
            log.addLine(QStringLiteral("Checking super-lock password"));
            // An empty confirm callback counts as a password not confirmed. The settings are
            // already in the monitor at this point and are not rolled back.
            const std::optional<uint16_t> code = confirm ? confirm(password) : std::nullopt;
            if (!code) {
                showMessageBox(MsgIcon::Error, MsgButtons::Ok, SuperLockFailedMessage);
                // No dots were written for this step, so they are added here and the handler
                // completes the line to "Checking super-lock password...Failed!".
                log.appendToLastLine(QStringLiteral("..."));
                throw EProgramFailed(QStringLiteral("the password was not confirmed"));
            }
            log.appendToLastLine(QStringLiteral("...") + OkText);

            zep.SetSuperLock(1, *code);
            // The pause separates the lock command from the status request, and the dots then
            // leave time for the reply before SuperLockActive is tested.
            wait(SuperLockSettleMs);
            zep.GetMonitorStatus();
            log.addLine(QStringLiteral("Programming super-lock"));
            WaitWithDots();
            if (!zep.SuperLockActive)
                throw EProgramFailed(QStringLiteral("the super lock is not active"));
            log.appendToLastLine(OkText);
        }
        log.addLine(QStringLiteral("Device programmed succesfully."));
        return Outcome::Programmed;
    } catch (const EProgramFailed&) {
        // This completes the line of whichever step threw, so a step has to add its line before it
        // can fail.
        log.appendToLastLine(FailedText);
        log.addLine(QStringLiteral("There were errors during programming!"));
        return Outcome::Failed;
    }
}

bool BatchSequences::Read(TFunctionDump& settings) {
    try {
        SettingsArrival answer(zep);
        zep.GetFunctionDump();
        log.addLine(QStringLiteral("Reading settings"));
        WaitWithDots();
        // Without an answer the record held is an older one: nothing was read.
        if (!zep.MonitorPresent || !answer.arrived)
            throw EReadFailed(QStringLiteral("no settings from the monitor"));
        log.appendToLastLine(OkText);
        // The caller's settings are overwritten only after an answer arrived; on failure they keep
        // their old content.
        settings = zep.FunctionDump;
        return true;
    } catch (const EReadFailed&) {
        log.appendToLastLine(FailedText);
        return false;
    }
}

bool BatchSequences::Verify(const TFunctionDump& settings) {
    try {
        // The comparison has already logged "Verifying settings" and its dots, so only the result
        // is appended here. A missing answer and differing settings both end as false.
        if (!settingsReadBackEqual(settings))
            throw EVerifyFailed(QStringLiteral("the settings read back differ"));
        log.appendToLastLine(OkText);
        return true;
    } catch (const EVerifyFailed&) {
        log.appendToLastLine(FailedText);
        return false;
    }
}
