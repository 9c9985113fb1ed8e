// zepctl monitor program|verify|lock|unlock|clear-history: the batch programmer's sequences
// and the super lock rules of the dialogs, for a workshop that sets up monitors from a script.
// The log lines are the dialog's log lines. Passwords are never printed; the safer ways to
// pass one are a file or the environment.

#include "SecretFile.h"

#include "MonitorSession.h"
#include "ZepctlCommand.h"

#include "config/BatchProgramming.h"
#include "config/PresetFile.h"
#include "config/PresetRules.h"
#include "config/SettingsFields.h"
#include "config/SuperLockPassword.h"
#include "config/SuperLockSwitch.h"
#include "platform/WaitProcessingMessages.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace zepctl {

namespace {

const char* const PasswordVariable = "ZEPLINK_SUPERLOCK_PASSWORD";

// The log on standard output: a step's line is written at once and its dots as they come,
// so a terminal shows the progress; a script reads the same whole lines as the dialog.
class StdoutLog : public BatchLog {
public:
    ~StdoutLog() override { endLine(); }
    void addLine(const QString& line) override {
        endLine();
        std::fputs(qPrintable(line), stdout);
        std::fflush(stdout);
        open = true;
    }
    void appendToLastLine(const QString& text) override {
        std::fputs(qPrintable(text), stdout);
        std::fflush(stdout);
    }
    void endLine() {
        if (open)
            std::fputs("\n", stdout);
        open = false;
        std::fflush(stdout);
    }

private:
    bool open = false;
};

// Message boxes (the password rule) as lines on standard error, the line break of a box
// text turned into a plain one.
class ErrorLines {
public:
    ErrorLines() {
        previous = setMessageBoxHandler([](MsgIcon, MsgButtons, const QString& text) {
            QString line = text;
            line.replace(QLatin1String("\r\n\t\t"), QLatin1String(" "));
            printError(line);
            return MsgResult::Ok;
        });
    }
    ~ErrorLines() { setMessageBoxHandler(previous); }

private:
    MessageBoxHandler previous;
};

// Where a password comes from: the argument itself, a file's first line, or the environment.
struct PasswordSource {
    std::optional<QString> text;
    QString error; // why there is none although one was asked for
};

// Takes a password option (value, file or environment switch) off args at i.
bool takePasswordOption(const QStringList& args, int& i, const QString& valueOption,
                        const QString& fileOption, const QString& envOption,
                        PasswordSource& source) {
    const QString& a = args[i];
    if (a == valueOption && i + 1 < args.size()) {
        source.text = args[++i];
    } else if (a == fileOption && i + 1 < args.size()) {
        source.text = readSecretLine(args[++i], source.error); // without the line break
    } else if (a == envOption) {
        if (!qEnvironmentVariableIsSet(PasswordVariable))
            source.error = QString::fromLatin1(PasswordVariable) + " is not set";
        else
            source.text = qEnvironmentVariable(PasswordVariable);
    } else {
        return false;
    }
    return true;
}

// The password rule, checked before anything is sent; the upper-cased password or nothing
// (the rule's message has been printed).
std::optional<QString> acceptedPassword(const QString& typed) {
    ErrorLines lines;
    const QString password = normalizedPassword(typed);
    if (!CheckPassword(password))
        return std::nullopt;
    return password;
}

// Reads a preset; prints one line and returns the exit code when it cannot.
std::optional<int> readPreset(const QString& name, const QString& file, TFunctionDump& settings) {
    try {
        if (loadPreset(name, settings, file))
            return std::nullopt;
        printError(QString("no preset named '%1' in %2").arg(name, file));
    } catch (const DataFileError& e) {
        printError(e.message());
    }
    return ExitRefused;
}

// Opens the device and waits until the monitor answers a status request (its presence and
// its lock state); prints one line and returns the exit code when it does not.
std::optional<int> reachMonitor(MonitorSession& session) {
    if (!session.open())
        return ExitRefused;
    TZEP60& zep = session.monitor();
    const auto result = session.request(
        MonitorAnswer::Status, [&] { zep.GetMonitorStatus(); },
        MonitorSession::MissedBatchTimeoutMs);
    if (result == MonitorSession::Wait::Done)
        return std::nullopt;
    if (result == MonitorSession::Wait::TimedOut) {
        printError(session.device() + ": the monitor does not answer");
        return ExitRefused;
    }
    return session.failure(result, "status");
}

struct PresetArgs {
    QString preset;
    QString file = defaultPresetsPath();
    PasswordSource lock;
};

// Reads the preset as the dialog's pages hold it (a record that offers no reading offers all
// of them), then reaches the monitor; the exit code when either fails.
std::optional<int> presetForMonitor(MonitorSession& session, const PresetArgs& a,
                                    TFunctionDump& settings) {
    if (const auto failed = readPreset(a.preset, a.file, settings))
        return failed;
    settings.DisplayParameters = effectiveDisplayParameters(settings);
    return reachMonitor(session);
}

int program(MonitorSession& session, const QStringList& args) {
    PresetArgs a;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--presets" && i + 1 < args.size())
            a.file = args[++i];
        else if (takePasswordOption(args, i, "--lock", "--lock-file", "--lock-env", a.lock))
            continue;
        else if (!args[i].startsWith("--") && a.preset.isNull())
            a.preset = args[i];
        else
            return printUsageError(QString("program: unexpected '%1'").arg(args[i]), MonitorUsage);
    }
    if (a.preset.isNull())
        return printUsageError("program needs a preset name", MonitorUsage);
    if (!a.lock.error.isEmpty()) {
        printError(a.lock.error);
        return ExitUsage;
    }
    std::optional<QString> password;
    if (a.lock.text) {
        password = acceptedPassword(*a.lock.text);
        if (!password)
            return ExitUsage;
    }
    TFunctionDump settings;
    if (const auto failed = presetForMonitor(session, a, settings))
        return *failed;

    StdoutLog log;
    BatchSequences sequences(session.monitor(), log);
    // The password was given once, on the command line: confirming it is folding it.
    const auto confirm = [](const QString& expected) -> std::optional<uint16_t> {
        return FoldPassword(expected);
    };
    ErrorLines lines;
    const auto outcome = sequences.Program(settings, password, confirm);
    return outcome == BatchSequences::Outcome::Programmed ? ExitOk : ExitRefused;
}

int verify(MonitorSession& session, const QStringList& args) {
    PresetArgs a;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--presets" && i + 1 < args.size())
            a.file = args[++i];
        else if (!args[i].startsWith("--") && a.preset.isNull())
            a.preset = args[i];
        else
            return printUsageError(QString("verify: unexpected '%1'").arg(args[i]), MonitorUsage);
    }
    if (a.preset.isNull())
        return printUsageError("verify needs a preset name", MonitorUsage);
    TFunctionDump settings;
    if (const auto failed = presetForMonitor(session, a, settings))
        return *failed;
    StdoutLog log;
    BatchSequences sequences(session.monitor(), log);
    return sequences.Verify(settings) ? ExitOk : ExitRefused;
}

int switchLock(MonitorSession& session, const QStringList& args, bool on) {
    PasswordSource source;
    const char* verb = on ? "lock" : "unlock";
    for (int i = 0; i < args.size(); ++i) {
        if (takePasswordOption(args, i, "--password", "--password-file", "--password-env", source))
            continue;
        if (args[i].startsWith("--") || source.text)
            return printUsageError(QString("%1: unexpected '%2'").arg(verb, args[i]), MonitorUsage);
        source.text = args[i];
    }
    if (!source.error.isEmpty()) {
        printError(source.error);
        return ExitUsage;
    }
    if (!source.text)
        return printUsageError(QString("%1 needs a password").arg(verb), MonitorUsage);
    const auto password = acceptedPassword(*source.text);
    if (!password)
        return ExitUsage;
    if (const auto failed = reachMonitor(session))
        return *failed;
    TZEP60& zep = session.monitor();
    if (zep.SuperLockActive == on) {
        printError(session.device() +
                   (on ? ": the super lock is on already" : ": the super lock is not on"));
        return ExitRefused;
    }
    SwitchSuperLock(zep, on, *password, WaitProcessingMessages);
    WaitProcessingMessages(SuperLockResultMs);
    if (!zep.MonitorPresent)
        return session.failure(MonitorSession::Wait::Lost, "");
    if (zep.SuperLockActive != on) {
        printError(session.device() + (on ? ": the super lock did not switch on"
                                          : ": the super lock stayed on (wrong password?)"));
        return ExitRefused;
    }
    printLine(superLockSwitchedMessage(on));
    return ExitOk;
}

int lock(MonitorSession& session, const QStringList& args) {
    return switchLock(session, args, true);
}

int unlock(MonitorSession& session, const QStringList& args) {
    return switchLock(session, args, false);
}

int clearHistory(MonitorSession& session, const QStringList& args) {
    if (!args.isEmpty())
        return printUsageError(QString("clear-history: unexpected '%1'").arg(args.join(' ')),
                               MonitorUsage);
    if (const auto failed = reachMonitor(session))
        return *failed;
    TZEP60& zep = session.monitor();
    // The program clears nothing on a locked monitor.
    if (zep.SuperLockActive) {
        printError(session.device() + ": the super lock is on; the history stays");
        return ExitRefused;
    }
    zep.ClearHistory();
    WaitProcessingMessages(500);
    if (!zep.MonitorPresent)
        return session.failure(MonitorSession::Wait::Lost, "");
    printLine("History data succesfully cleared!");
    return ExitOk;
}

const MonitorCommand programCommand("program", &program);
const MonitorCommand verifyCommand("verify", &verify);
const MonitorCommand lockCommand("lock", &lock);
const MonitorCommand unlockCommand("unlock", &unlock);
const MonitorCommand clearHistoryCommand("clear-history", &clearHistory);

} // namespace

} // namespace zepctl
