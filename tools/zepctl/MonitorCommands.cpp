// zepctl monitor: live readings, settings, history and firmware of a monitor on a serial
// device, for people at a terminal and for scripts.

#include "MonitorFormat.h"
#include "MonitorSession.h"
#include "ZepctlCommand.h"

#include "config/SettingsFields.h"
#include "platform/FixedPointText.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace zepctl {
namespace {

// Readings arrive once a second; a monitor that stays silent this long with --count is
// taken as gone.
constexpr int kDefaultCountTimeoutS = 10;
// The monitor is given this long to store a new settings record before it is read back.
constexpr int kStoreSettleMs = 150;

// A whole number from min on, or nothing.
std::optional<int> wholeNumber(const QString& text, int min) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < min)
        return std::nullopt;
    return n;
}

int watch(MonitorSession& session, const QStringList& args) {
    bool json = false;
    int count = -1;
    int timeoutS = -1;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if ((args[i] == "--count" || args[i] == "--timeout") && i + 1 < args.size()) {
            const auto n = wholeNumber(args[i + 1], 1);
            if (!n)
                return printUsageError(QString("%1 needs a whole number from 1 on, not '%2'")
                                           .arg(args[i], args[i + 1]),
                                       MonitorUsage);
            (args[i] == "--count" ? count : timeoutS) = *n;
            ++i;
        } else {
            return printUsageError(QString("watch: unexpected '%1'").arg(args[i]), MonitorUsage);
        }
    }
    if (timeoutS < 0 && count > 0)
        timeoutS = kDefaultCountTimeoutS;
    if (!session.open())
        return ExitIoError;
    session.catchInterrupts();

    TZEP60& zep = session.monitor();
    int printed = 0;
    bool silent = false;
    QTimer silence; // restarted by every status message
    silence.setSingleShot(true);
    silence.setInterval(timeoutS > 0 ? timeoutS * 1000 : 2500);
    QObject::connect(&silence, &QTimer::timeout, [&] {
        if (timeoutS > 0) {
            silent = true;
            session.stop();
        } else if (!silent) {
            // Without a time limit the watch goes on; say once why nothing scrolls.
            silent = true;
            printError(session.device() + ": no readings from the monitor (still waiting)");
        }
    });
    const QMetaObject::Connection update = QObject::connect(&zep, &TZEP60::statusUpdated, [&] {
        if (count > 0 && printed >= count)
            return;
        printLine(json ? readingsJson(zep.values(), zep.MonitorPresent)
                       : readingsLine(zep.values()));
        ++printed;
        if (silent && timeoutS < 0)
            printError(session.device() + ": readings are back");
        silent = false;
        silence.start();
    });
    silence.start();
    const auto result = session.waitUntil([&] { return count > 0 && printed >= count; }, -1);
    QObject::disconnect(update);
    switch (result) {
    case MonitorSession::Wait::Done:
    case MonitorSession::Wait::Interrupted:
        return ExitOk;
    case MonitorSession::Wait::Lost:
        return session.failure(result, "");
    case MonitorSession::Wait::TimedOut:
        break;
    }
    printError(
        QString("%1: no readings from the monitor for %2 s").arg(session.device()).arg(timeoutS));
    return ExitRefused;
}

// Sends a request and waits for its answer; prints the failure and returns its exit code
// when none came. what names the request in that line.
std::optional<int> ask(MonitorSession& session, MonitorAnswer answer, void (TZEP60::*send)(),
                       const char* what) {
    TZEP60& zep = session.monitor();
    const auto result = session.request(answer, [&] { (zep.*send)(); });
    if (result == MonitorSession::Wait::Done)
        return std::nullopt;
    return session.failure(result, what);
}

std::optional<int> readSettings(MonitorSession& session) {
    return ask(session, MonitorAnswer::Settings, &TZEP60::GetFunctionDump, "settings");
}

// A numeric field's text needs a digit, unless it holds the word the entry rule takes instead
// of a number ("off", "full", "au"). Option fields (captions such as "Auto", "50 Hz",
// "1 - 5") are checked by the entry rule itself.
bool numberMissing(SettingsField field, const QString& text) {
    if (text.contains(QRegularExpression("[0-9]")))
        return false;
    switch (field) {
    case SettingsField::ManualTemperature:
    case SettingsField::CurrentFilter:
    case SettingsField::VoltagePrescaler:
    case SettingsField::BacklightMode:
    case SettingsField::SetupLock:
        return false;
    case SettingsField::TemperatureCoefficient:
    case SettingsField::UnderVoltage:
    case SettingsField::OverVoltage:
        return !text.contains("OFF", Qt::CaseInsensitive);
    case SettingsField::LowBatteryAlarmOff:
        return !text.contains("FULL", Qt::CaseInsensitive);
    case SettingsField::ChargeEfficiency:
        return !text.contains("AU", Qt::CaseInsensitive);
    default:
        return true;
    }
}

int setSettings(MonitorSession& session, const QStringList& assignments) {
    if (assignments.isEmpty())
        return printUsageError("settings set needs at least one Field=Text", MonitorUsage);
    QList<QPair<SettingsField, QString>> entries;
    for (const QString& a : assignments) {
        const int eq = a.indexOf('=');
        const auto field = eq > 0 ? settingsFieldFromName(a.left(eq)) : std::nullopt;
        if (eq <= 0)
            return printUsageError(QString("'%1' is not Field=Text").arg(a), MonitorUsage);
        if (!field)
            return printUsageError(QString("'%1' is no settings field").arg(a.left(eq)),
                                   MonitorUsage);
        // The dialog's lenient entry rules would turn these into a value (an empty Capacity
        // into the smallest one): from a script they are a mistake, e.g. an unset variable.
        const QString text = a.mid(eq + 1);
        if (text.trimmed().isEmpty())
            return printUsageError(QString("%1: the value is empty").arg(a.left(eq)), MonitorUsage);
        if (numberMissing(*field, text))
            return printUsageError(
                QString("%1: '%2' holds no digit; this field takes a number").arg(a.left(eq), text),
                MonitorUsage);
        entries.append({*field, text});
    }

    if (!session.open())
        return ExitIoError;
    if (const auto failed = readSettings(session))
        return *failed;
    TZEP60& zep = session.monitor();
    const TFunctionDump before = zep.FunctionDump;
    TFunctionDump record = before;
    // As in the setup dialog: a record that offers no reading offers all of them.
    record.DisplayParameters = effectiveDisplayParameters(record);
    for (const auto& [field, text] : entries) {
        try {
            if (!applyEntry(field, text, record))
                return printUsageError(QString("%1: '%2' is not a value this field takes")
                                           .arg(settingsFieldName(field), text),
                                       MonitorUsage);
        } catch (const EConvertError& e) {
            return printUsageError(QString("%1: %2").arg(settingsFieldName(field), e.message()),
                                   MonitorUsage);
        }
    }
    if (!alarmLevelsInOrder(record)) {
        printError(alarmOrderMessage());
        return ExitUsage;
    }

    zep.SetFunctionDump(record);
    auto result = session.waitUntil([] { return false; }, kStoreSettleMs);
    if (result == MonitorSession::Wait::Lost)
        return session.failure(result, "");
    if (const auto failed = readSettings(session))
        return *failed;
    if (!SameSettings(zep.FunctionDump, record)) {
        printError(session.device() + ": verification failed" +
                   (zep.SuperLockActive ? " (the monitor's super lock is on)" : ""));
        return ExitRefused;
    }
    // The lines that are new: every field given, and every one whose text changed with them
    // (a prescaler change moves the voltages).
    const QStringList old = settingsLines(before);
    const QStringList now = settingsLines(zep.FunctionDump);
    for (int i = 0; i < now.size(); ++i) {
        const bool given = std::any_of(entries.begin(), entries.end(),
                                       [i](const auto& e) { return int(e.first) == i; });
        if (given || now[i] != old[i])
            printLine(now[i]);
    }
    return ExitOk;
}

int settings(MonitorSession& session, const QStringList& args) {
    if (!args.isEmpty() && args.first() == "set")
        return setSettings(session, args.mid(1));
    const bool json = args == QStringList{"--json"};
    if (!args.isEmpty() && !json)
        return printUsageError(QString("settings: unexpected '%1'").arg(args.join(' ')),
                               MonitorUsage);
    if (!session.open())
        return ExitIoError;
    if (const auto failed = readSettings(session))
        return *failed;
    if (json)
        printLine(settingsJson(session.monitor().FunctionDump));
    else
        for (const QString& line : settingsLines(session.monitor().FunctionDump))
            printLine(line);
    return ExitOk;
}

int history(MonitorSession& session, const QStringList& args) {
    const bool json = args == QStringList{"--json"};
    if (!args.isEmpty() && !json)
        return printUsageError(QString("history: unexpected '%1'").arg(args.join(' ')),
                               MonitorUsage);
    if (!session.open())
        return ExitIoError;
    if (const auto failed =
            ask(session, MonitorAnswer::History, &TZEP60::GetHistoryDump, "history"))
        return *failed;
    const THistoryDump& record = session.monitor().HistoryDump;
    if (json)
        printLine(historyJson(record));
    else
        for (const QString& line : historyLines(record))
            printLine(line);
    return ExitOk;
}

int firmware(MonitorSession& session, const QStringList& args) {
    if (!args.isEmpty())
        return printUsageError(QString("firmware: unexpected '%1'").arg(args.join(' ')),
                               MonitorUsage);
    if (!session.open())
        return ExitIoError;
    if (const auto failed = ask(session, MonitorAnswer::FirmwareVersion,
                                &TZEP60::GetFirmwareVersion, "firmware version"))
        return *failed;
    printLine(FormatFixed(session.monitor().FirmwareVersion, 2));
    return ExitOk;
}

const MonitorCommand watchCommand("watch", &watch);
const MonitorCommand settingsCommand("settings", &settings);
const MonitorCommand historyCommand("history", &history);
const MonitorCommand firmwareCommand("firmware", &firmware);

} // namespace
} // namespace zepctl
