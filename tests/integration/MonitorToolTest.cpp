// zepctl monitor against the simulator: what it prints is what the monitor holds, what it
// sets is what the monitor stores, and every failure ends with its exit code and one line
// naming the device and the cause.

#include "SimHarness.h"
#include "TestSupport.h"

#include "config/SettingsFields.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QStringList monitorArgs(const QString& device, const QStringList& rest) {
    return QStringList{"monitor", "--device", device} + rest;
}

// watch --json prints one object per status message with the values the simulator sent.
class WatchOverNoisyLine : public ::testing::TestWithParam<QStringList> {};

TEST_P(WatchOverNoisyLine, PrintsWhatTheSimulatorSent) {
    SimProcess sim(QStringList{"--interval", "100", "--seed", "5"} + GetParam());
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    const ToolResult r = runZepctl(monitorArgs(sim.device, {"watch", "--count", "6", "--json"}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 6);
    const QList<QJsonObject> sent = sim.readingsSent();
    // The first line may come from a burst whose start was purged at open; from the second
    // on, line k carries burst first + k.
    int first = -1;
    for (int j = 0; j < sent.size() && first < 0; ++j)
        if (sameReadings(parseJson(lines[1]), sent[j]))
            first = j - 1;
    ASSERT_GE(first, -1) << "line 2 matches no burst: " << qPrintable(lines[1]);
    for (int k = 1; k < lines.size(); ++k) {
        const QJsonObject line = parseJson(lines[k]);
        ASSERT_LT(first + k, sent.size());
        EXPECT_TRUE(sameReadings(line, sent[first + k])) << qPrintable(lines[k]);
        EXPECT_TRUE(line.value("MonitorPresent").toBool());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, WatchOverNoisyLine,
                         ::testing::Values(QStringList{}, QStringList{"--garbage", "--split"}));

TEST(MonitorTool, WatchPrintsReadableLines) {
    SimProcess sim({"--interval", "100", "--locked", "7"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    const ToolResult r = runZepctl(monitorArgs(sim.device, {"watch", "--count", "2"}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    ASSERT_EQ(r.lines().size(), 2);
    const QString line = r.lines().last();
    for (const char* unit : {" V", " A", " Ah", " %", "TTG ", "°C", "super lock"})
        EXPECT_TRUE(line.contains(QString::fromUtf8(unit))) << qPrintable(line);
}

// Each row: assignments given, lines the command must print. The monitor's stored record
// (logged by the simulator from the bytes it received) must then read back through zepctl
// as the same raw values.
struct SetCase {
    QStringList assignments;
    QStringList expectedLines;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << qPrintable(c.assignments.join(' '));
}

class SettingsSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(SettingsSet, StoresAndReadsBack) {
    SimProcess sim({"--interval", "500"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    const ToolResult set =
        runZepctl(monitorArgs(sim.device, QStringList{"settings", "set"} + GetParam().assignments));
    ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
    for (const QString& expected : GetParam().expectedLines)
        EXPECT_TRUE(set.lines().contains(expected)) << qPrintable(expected) << " not in:\n"
                                                    << qPrintable(set.out);

    const QList<QJsonObject> stores = sim.commandsReceived(0x71);
    ASSERT_EQ(stores.size(), 1);
    EXPECT_FALSE(stores[0].contains("refused"));
    const QJsonObject stored = stores[0].value("settings").toObject();

    const ToolResult json = runZepctl(monitorArgs(sim.device, {"settings", "--json"}));
    ASSERT_EQ(json.exitCode, 0) << qPrintable(json.err);
    const QJsonObject read = parseJson(json.out);
    EXPECT_EQ(read.value("raw").toObject(), stored);
    const QJsonObject text = read.value("text").toObject();
    for (const QString& expected : GetParam().expectedLines) {
        const int eq = expected.indexOf('=');
        EXPECT_EQ(text.value(expected.left(eq)).toString(), expected.mid(eq + 1));
    }

    const ToolResult plain = runZepctl(monitorArgs(sim.device, {"settings"}));
    ASSERT_EQ(plain.exitCode, 0) << qPrintable(plain.err);
    ASSERT_EQ(plain.lines().size(), SettingsFieldCount);
    for (int i = 0; i < SettingsFieldCount; ++i)
        EXPECT_TRUE(plain.lines()[i].startsWith(settingsFieldName(SettingsField(i)) + "="));
    for (const QString& expected : GetParam().expectedLines)
        EXPECT_TRUE(plain.lines().contains(expected)) << qPrintable(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSet,
    ::testing::Values(
        // Clamped and rounded by the entry rules.
        SetCase{{"Capacity=5", "ChargedVoltage=14.46", "TimeToGoAveraging=13"},
                {"Capacity=20", "ChargedVoltage=14.5", "TimeToGoAveraging=12"}},
        // Keywords in any case; options by their captions.
        SetCase{{"LowBatteryAlarmOff=full", "ChargeEfficiency=a90", "UnderVoltage=off",
                 "BacklightMode=25", "ManualTemperature=Auto", "CurrentThreshold=0.55"},
                {"LowBatteryAlarmOff=FULL", "ChargeEfficiency=A90", "UnderVoltage=OFF",
                 "BacklightMode=30", "ManualTemperature=Auto", "CurrentThreshold=0.6"}},
        // A prescaler change keeps the steps: the over-voltage line, not given, moves too.
        SetCase{{"VoltagePrescaler=1 - 10", "ChargedVoltage=72"},
                {"VoltagePrescaler=1 - 10", "ChargedVoltage=72.0", "OverVoltage=60.0"}}));

TEST(MonitorTool, SettingsSetRefusals) {
    {
        // Alarm levels in the wrong order: the dialog's message, nothing sent.
        SimProcess sim({"--interval", "500"});
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        const ToolResult r = runZepctl(monitorArgs(
            sim.device, {"settings", "set", "LowBatteryAlarmOn=60", "LowBatteryAlarmOff=50"}));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("'Low battery alarm on' level must be less then 'Low battery "
                                   "alarm off' level."))
            << qPrintable(r.err);
        EXPECT_TRUE(sim.commandsReceived(0x71).isEmpty());
    }
    {
        // A super-locked monitor keeps its settings: the read-back shows it.
        SimProcess sim({"--interval", "500", "--locked", "99"});
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        const ToolResult r =
            runZepctl(monitorArgs(sim.device, {"settings", "set", "Capacity=300"}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("verification failed")) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(sim.device)) << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(MonitorTool, HistoryAndFirmwareComeThrough) {
    SimProcess sim({"--interval", "500", "--firmware", "1.07"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    const ToolResult fw = runZepctl(monitorArgs(sim.device, {"firmware"}));
    EXPECT_EQ(fw.exitCode, 0) << qPrintable(fw.err);
    EXPECT_EQ(fw.out, "1.07\n");

    const ToolResult h = runZepctl(monitorArgs(sim.device, {"history"}));
    ASSERT_EQ(h.exitCode, 0) << qPrintable(h.err);
    EXPECT_EQ(h.lines(),
              (QStringList{"MeasuredEfficiency=90.0", "AverageDischarge=42.3",
                           "DeepestDischarge=118.5", "ChargeCycles=37", "Synchronizations=35",
                           "FullDischarges=1", "UnderVoltageAlarms=2", "OverVoltageAlarms=0"}));
    const ToolResult hj = runZepctl(monitorArgs(sim.device, {"history", "--json"}));
    ASSERT_EQ(hj.exitCode, 0) << qPrintable(hj.err);
    const QJsonObject j = parseJson(hj.out);
    EXPECT_EQ(j.value("raw").toObject().value("MeasuredEfficiency").toInt(), 58982);
    EXPECT_EQ(j.value("raw").toObject().size(), 10);
    EXPECT_EQ(j.value("text").toObject().value("ChargeCycles").toString(), "37");
}

// A monitor that sends its readings only every 20 s: each answer must end its wait when it is
// decoded, not when the next message comes or the time limit runs out (clear-history first
// asks the status with a 3 s limit, then waits its fixed 0.5 s).
TEST(MonitorTool, AnAnswerEndsItsWaitWithoutWaitingForTheNextMessage) {
    SimProcess sim({"--interval", "20000"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QElapsedTimer clock;
    clock.start();
    const ToolResult r = runZepctl(monitorArgs(sim.device, {"clear-history"}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_LT(clock.elapsed(), 2500) << "the wait ran to its time limit";
}

TEST(MonitorTool, SilentOrDeafMonitorEndsWithExitOne) {
    {
        SimProcess sim({"--deaf"});
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        const ToolResult r = runZepctl(monitorArgs(sim.device, {"firmware"}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("did not answer")) << qPrintable(r.err);
    }
    {
        SimProcess sim({"--interval", "100", "--silence-after", "1"});
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        const ToolResult r =
            runZepctl(monitorArgs(sim.device, {"watch", "--count", "1000", "--timeout", "1"}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_GE(r.lines().size(), 1);
        EXPECT_TRUE(r.err.contains("no readings")) << qPrintable(r.err);
    }
}

// The monitor disappears mid-session: zepctl must notice the hang-up and end with exit 3
// at once, not spin on the dead descriptor or wait forever.
TEST(MonitorTool, HangUpEndsWithExitThree) {
    for (const QStringList& command : {QStringList{"watch"}, QStringList{"firmware"}}) {
        SimProcess sim(command.first() == "watch" ? QStringList{"--interval", "100"}
                                                  : QStringList{"--deaf"});
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        QProcess tool;
        tool.start(programDir() + "/zepctl", monitorArgs(sim.device, command));
        ASSERT_TRUE(tool.waitForStarted(5000));
        if (command.first() == "watch")
            ASSERT_TRUE(tool.waitForReadyRead(5000)) << "no reading before the hang-up";
        else
            processEventsFor(300);
        sim.kill();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(tool.waitForFinished(5000)) << "zepctl still running after the hang-up";
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), 3);
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        EXPECT_TRUE(err.contains(sim.device) && err.contains("hung up")) << qPrintable(err);
        EXPECT_EQ(err.count('\n'), 1) << qPrintable(err);
    }
}

// Devices that cannot be opened: exit 3 and one line naming the device and the cause.
TEST(MonitorTool, DeviceErrorsNameDeviceAndCause) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("not-a-port");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Row {
        QString device;
        QString cause;
    };
    QList<Row> rows{{dir.filePath("missing"), "no such device"},
                    {plainFile, "not a serial device"}};
    // A device another program holds is busy, for root as well (the lock beside the exclusive
    // mode, which root passes). Permissions do not stop root: that row needs an ordinary user.
    SimProcess lockedOut({"--interval", "500"});
    SimProcess taken({"--interval", "500"});
    ASSERT_TRUE(lockedOut.running() && taken.running());
    const auto holder = std::make_unique<LinkedMonitor>(taken.device);
    ASSERT_TRUE(holder->isOpen()) << qPrintable(holder->openError);
    rows.append({taken.device, "busy"});
    if (::geteuid() != 0) {
        QFile::setPermissions(lockedOut.device, QFileDevice::Permissions());
        rows.append({lockedOut.device, "dialout"});
    }
    for (const Row& row : rows) {
        const ToolResult r = runZepctl(monitorArgs(row.device, {"firmware"}));
        EXPECT_EQ(r.exitCode, 3) << qPrintable(row.device);
        EXPECT_TRUE(r.err.contains(row.device) && r.err.contains(row.cause)) << qPrintable(r.err);
        EXPECT_EQ(r.err.count('\n'), 1) << qPrintable(r.err);
    }
}

TEST(MonitorTool, BadUsageEndsWithExitTwo) {
    const QString dev = "/dev/null";
    const QList<QStringList> cases{
        {"monitor"},
        {"monitor", "watch"},
        {"monitor", "--device"},
        {"monitor", "--device", dev},
        {"monitor", "--device", dev, "dance"},
        {"monitor", "--device", dev, "watch", "--count", "0"},
        {"monitor", "--device", dev, "watch", "--count", "many"},
        {"monitor", "--device", dev, "watch", "--loud"},
        {"monitor", "--device", dev, "settings", "--xml"},
        {"monitor", "--device", dev, "settings", "set"},
        {"monitor", "--device", dev, "settings", "set", "Capacity"},
        {"monitor", "--device", dev, "settings", "set", "Colour=red"},
        {"monitor", "--device", dev, "history", "extra"},
        {"monitor", "--device", dev, "firmware", "--json"},
    };
    for (const QStringList& args : cases) {
        const ToolResult r = runZepctl(args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(' '));
        EXPECT_FALSE(r.err.isEmpty()) << qPrintable(args.join(' '));
    }
    // A value a field does not take is refused before anything is sent.
    SimProcess sim({"--interval", "500"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    // An empty value (an unset shell variable) or no digit for a number: refused as well.
    for (const char* bad :
         {"VoltagePrescaler=1 - 3", "Capacity=.", "Capacity=", "Capacity= ", "ChargedVoltage=high",
          "UnderVoltage=of", "SetupLock=", "ManualTemperature="}) {
        const ToolResult r = runZepctl(monitorArgs(sim.device, {"settings", "set", bad}));
        EXPECT_EQ(r.exitCode, 2) << qPrintable(bad) << qPrintable(r.err);
    }
    EXPECT_TRUE(sim.commandsReceived(0x71).isEmpty());
}

} // namespace
