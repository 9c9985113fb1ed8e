#pragma once
// The batch programmer's sequences: Program, Read and Verify a monitor with a settings record
// and log every step as the workshop sees it ("Programming settings...Ok!"). The dialog and
// zepctl run the same sequences; they differ only in where the log goes and how the
// super-lock password is confirmed.

#include "config/SuperLockPassword.h"
#include "link/FunctionDump.h"
#include "platform/ZepError.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TZEP60;

// Raised by a sequence to abandon its remaining steps; caught by the same sequence.
class EProgramFailed : public ZepError {
public:
    using ZepError::ZepError;
};
class EReadFailed : public ZepError {
public:
    using ZepError::ZepError;
};
class EVerifyFailed : public ZepError {
public:
    using ZepError::ZepError;
};

// Where the steps are written: a step adds a line, its dots and result are appended to it.
class BatchLog {
public:
    virtual ~BatchLog() = default;
    virtual void addLine(const QString& line) = 0;
    virtual void appendToLastLine(const QString& text) = 0;
};

class BatchSequences {
public:
    enum class Outcome {
        Refused,    // the password broke the password rule: nothing sent, nothing logged
        Failed,     // a step failed; the log says which
        Programmed, // every step went through
    };

    // Asked after the settings are verified, with the password to confirm; returns the lock
    // code, or nothing when the confirmation was cancelled.
    using ConfirmPassword = std::function<std::optional<uint16_t>(const QString& expected)>;

    BatchSequences(TZEP60& monitor, BatchLog& log);

    // The wait between steps; processes events so the monitor's answers are decoded meanwhile.
    std::function<void(uint32_t milliseconds)> wait;

    // superLockPassword: none for no super lock, otherwise the password as typed (checked
    // with CheckPassword after upper-casing; a refusal has shown its message).
    Outcome Program(const TFunctionDump& settings, const std::optional<QString>& superLockPassword,
                    const ConfirmPassword& confirm);
    // Reads the monitor's settings into settings; unchanged when the read failed.
    bool Read(TFunctionDump& settings);
    bool Verify(const TFunctionDump& settings);

    // 150 ms, a dot, three times, then 150 ms more: the monitor's time to answer.
    void WaitWithDots();

    // The texts the sequences write and show.
    static const QString SuperLockFailedMessage;

private:
    // Clears the received flag, asks for the settings and waits; true when they arrived and
    // equal the record.
    bool settingsReadBackEqual(const TFunctionDump& settings);
    TZEP60& zep;
    BatchLog& log;
};
