#pragma once
// Runs zep60-sim and zepctl from the program folder for the round-trip tests, and talks to
// the simulator in-process through the monitor component.

#include "link/ZEP60.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

// Readable failure messages for the texts the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << qPrintable(s) << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << (l.isEmpty() ? QString("(none)") : l.join(" | ")).toStdString();
}

// A running simulator with its log in a temporary folder. Stopped (SIGTERM) when destroyed.
class SimProcess {
public:
    explicit SimProcess(const QStringList& args = {});
    ~SimProcess();

    bool running() const { return !device.isEmpty(); }
    QString device;     // the first line the simulator printed
    QString startError; // why it did not start
    QString folder() const { return dir.path(); }

    void kill();     // SIGKILL, as when the monitor is ripped away
    int terminate(); // SIGTERM; the exit code
    qint64 pid() const { return process.processId(); }
    // CPU time the simulator used so far, in clock ticks.
    long cpuTicks() const;

    QList<QJsonObject> log() const;
    QList<QJsonObject> readingsSent() const;
    QList<QJsonObject> commandsReceived(int code) const;

private:
    QTemporaryDir dir;
    QString logPath;
    QProcess process;
};

struct ToolResult {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
    QStringList lines() const;
};

// Runs zepctl with the arguments and waits for it to end (at most timeoutMs).
ToolResult runZepctl(const QStringList& args, int timeoutMs = 10000);

// True when zepctl's JSON object for one status message carries exactly the values of one
// readings burst the simulator logged.
bool sameReadings(const QJsonObject& decoded, const QJsonObject& sent);
QJsonObject parseJson(const QString& line);

// Processes events for ms milliseconds.
void processEventsFor(int ms);

// The monitor component on the simulator's device, with the waits a dialog would use.
class LinkedMonitor {
public:
    explicit LinkedMonitor(const QString& device);
    ~LinkedMonitor();
    bool isOpen() const { return open; }
    QString openError;
    TZEP60 zep;
    // Every message decoded, counted by code.
    QMap<int, int> received;
    std::function<void()> onStatus;

    // Clears the flag, sends, and processes events until the flag is set or 1.5 s passed.
    bool request(bool TZEP60::*flag, const std::function<void()>& send);
    void pump(int ms) { processEventsFor(ms); }

private:
    bool open = false;
};
