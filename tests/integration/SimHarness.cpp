/*
 * Runs the simulator and zepctl as child processes and gives the tests their output, exit codes
 * and logs. The simulator prints its device name as its first line, which the tests pass on to
 * zepctl, and writes what it sends and receives as JSON lines to a log that is read afresh for
 * each query. LinkedMonitor instead opens the device inside the test process, where answers arrive
 * only while events are processed.
 */
#include "SimHarness.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <csignal>

SimProcess::SimProcess(const QStringList& args) {
    logPath = dir.filePath("sim.log");
    process.setProgram(programDir() + "/zep60-sim");
    process.setArguments(QStringList{"--log", logPath} + args);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(5000)) {
        startError = process.errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Waits for a whole line, as the name may arrive in pieces. The state check ends the wait
    // early if the simulator exits.
    while (!process.canReadLine() && clock.elapsed() < 5000 && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    if (process.canReadLine())
        device = QString::fromLocal8Bit(process.readLine()).trimmed();
    else
        startError =
            "no device line; stderr: " + QString::fromLocal8Bit(process.readAllStandardError());
}

SimProcess::~SimProcess() {
    if (process.state() != QProcess::NotRunning)
        terminate();
}

void SimProcess::kill() {
    process.kill();
    process.waitForFinished(5000);
}

// Returns the simulator's own exit code, or -1 if it crashed or had to be killed after 5 s.
int SimProcess::terminate() {
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

long SimProcess::cpuTicks() const {
    QFile stat(QString("/proc/%1/stat").arg(process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(stat.readAll());
    // Fields after the command name (which is in parentheses): utime and stime are 14 and 15.
    const QStringList f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The list starts at field 3, so field 14 is f[11] and field 15 is f[12].
    return f.size() > 12 ? f[11].toLong() + f[12].toLong() : -1;
}

QList<QJsonObject> SimProcess::log() const {
    QList<QJsonObject> entries;
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // A line that does not parse becomes an empty object, which the two filters below pass over.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            entries << QJsonDocument::fromJson(line).object();
    return entries;
}

QList<QJsonObject> SimProcess::readingsSent() const {
    QList<QJsonObject> r;
    for (const QJsonObject& e : log())
        if (e.value("sent").toString() == "readings")
            r << e;
    return r;
}

QList<QJsonObject> SimProcess::commandsReceived(int code) const {
    QList<QJsonObject> r;
    for (const QJsonObject& e : log())
        if (e.contains("received") && e.value("received").toInt() == code)
            r << e;
    return r;
}

QStringList ToolResult::lines() const {
    return out.split('\n', Qt::SkipEmptyParts);
}

// Blocks until zepctl ends. A crash, or the kill after the time limit, gives exit code -1, which
// no expected code equals.
ToolResult runZepctl(const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(programDir() + "/zepctl", args);
    ToolResult r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QJsonObject parseJson(const QString& line) {
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

bool sameReadings(const QJsonObject& decoded, const QJsonObject& sent) {
    // The type is checked first because toInt() gives 0 for a missing key, which would pass as
    // equal to a sent 0.
    for (const char* key : {"Voltage", "Current", "Amphours", "KiloWatthours", "StateOfCharge",
                            "TimeToGo", "Temperature"})
        if (!decoded.value(key).isDouble() || decoded.value(key).toInt() != sent.value(key).toInt())
            return false;
    const int status = sent.value("Status").toInt();
    const std::pair<const char*, int> bits[] = {
        {"StatusBit2", 2}, {"StatusBit3", 3},      {"StatusBit4", 4},  {"StatusBit6", 6},
        {"StatusBit7", 7}, {"SuperLockActive", 8}, {"StatusBit11", 11}};
    for (const auto& [key, bit] : bits)
        if (!decoded.value(key).isBool() ||
            decoded.value(key).toBool() != bool(status & (1 << bit)))
            return false;
    return true;
}

LinkedMonitor::LinkedMonitor(const QString& device) {
    zep.setDevicePath(device);
    // Taking over the handler means the message must be passed on to DecodeMessage() here. It is
    // counted first, so the count is current when decoding calls back.
    zep.OnMessageReceive = [this](TKestrelLink* sender, TKestrelLinkMessage message) {
        ++received[message.Code];
        zep.DecodeMessage(sender, message);
    };
    QObject::connect(&zep, &TZEP60::statusUpdated, [this] {
        if (onStatus)
            onStatus();
    });
    // Returns once the reader has cleared the port's queues: commands may follow at once.
    open = zep.tryOpenLink(0, &openError);
}

LinkedMonitor::~LinkedMonitor() {
    if (open && !zep.LinkLost)
        zep.CloseLink();
}

// The flag is cleared before sending, so an earlier answer cannot pass for this one. Returns false
// if nothing sets it within 1.5 s.
bool LinkedMonitor::request(bool TZEP60::*flag, const std::function<void()>& send) {
    zep.*flag = false;
    send();
    QElapsedTimer clock;
    clock.start();
    while (!(zep.*flag) && clock.elapsed() < 1500)
        pump(10);
    return zep.*flag;
}

// Runs an event loop instead of sleeping, so that signals, timers and process output are still
// handled during the wait.
void processEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
