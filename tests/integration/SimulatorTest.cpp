// The simulator as a peer of the monitor component: every command answers as the link
// expects, faults on the line cost no good frame, and the device itself behaves like a port.

#include "SimHarness.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(Simulator, CommandsRoundTripThroughTheMonitorComponent) {
    SimProcess sim({"--interval", "200", "--firmware", "2.05"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    LinkedMonitor m(sim.device);
    ASSERT_TRUE(m.isOpen()) << qPrintable(m.openError);
    TZEP60& z = m.zep;

    ASSERT_TRUE(m.request(&TZEP60::FirmwareVersionReceived, [&] { z.GetFirmwareVersion(); }));
    EXPECT_EQ(z.FirmwareVersion, 205);

    // Calibration values and the parameter selection are stored and returned.
    z.SetVoltageScaler(1234);
    z.SetTemperatureFullScaler(65535);
    ASSERT_TRUE(m.request(&TZEP60::CalibrationReceived, [&] { z.GetCalibrationCoefficients(); }));
    EXPECT_EQ(z.VoltageScaler, 1234);
    EXPECT_EQ(z.TemperatureFullScaler, 65535);
    z.SetParameterSelect(200);
    ASSERT_TRUE(m.request(&TZEP60::ParameterSelectReceived, [&] { z.GetParameterSelect(); }));
    EXPECT_EQ(z.ParameterSelect, 200);

    // Test switches show in the status word: the alarm contact is bit 2 (the battery starts
    // above its low-battery level, so only the switch closes it).
    z.AlarmSwitch(1);
    ASSERT_TRUE(m.request(&TZEP60::StatusReceived, [&] { z.GetMonitorStatus(); }));
    EXPECT_TRUE(z.StatusBit2);
    z.AlarmSwitch(0);
    ASSERT_TRUE(m.request(&TZEP60::StatusReceived, [&] { z.GetMonitorStatus(); }));
    EXPECT_FALSE(z.StatusBit2);

    // A single reading on request.
    ASSERT_TRUE(m.request(&TZEP60::VoltageReceived, [&] { z.GetVoltage(); }));
    EXPECT_GT(z.Voltage, 1000);

    // ClearHistory zeroes every counter.
    ASSERT_TRUE(m.request(&TZEP60::HistoryDumpReceived, [&] { z.GetHistoryDump(); }));
    EXPECT_GT(z.HistoryDump.ChargeCycles, 0);
    z.ClearHistory();
    ASSERT_TRUE(m.request(&TZEP60::HistoryDumpReceived, [&] { z.GetHistoryDump(); }));
    EXPECT_EQ(z.HistoryDump, THistoryDump{});
}

TEST(Simulator, SuperLockUnlocksOnlyWithItsOwnCode) {
    SimProcess sim({"--interval", "200"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    LinkedMonitor m(sim.device);
    ASSERT_TRUE(m.isOpen()) << qPrintable(m.openError);
    TZEP60& z = m.zep;
    const auto locked = [&] {
        EXPECT_TRUE(m.request(&TZEP60::StatusReceived, [&] { z.GetMonitorStatus(); }));
        return z.SuperLockActive;
    };

    ASSERT_FALSE(locked());
    z.SetSuperLock(1, 4321);
    EXPECT_TRUE(locked());
    ASSERT_TRUE(m.request(&TZEP60::SuperLockCodeReceived, [&] { z.GetSuperLockPassword(); }));
    EXPECT_EQ(z.SuperLockCode, 4321);

    // While locked: another code neither unlocks nor replaces the code, settings stay.
    z.SetSuperLock(0, 1234);
    EXPECT_TRUE(locked());
    z.SetSuperLock(1, 1111);
    z.SetSuperLock(0, 1111);
    EXPECT_TRUE(locked());
    ASSERT_TRUE(m.request(&TZEP60::FunctionDumpReceived, [&] { z.GetFunctionDump(); }));
    TFunctionDump changed = z.FunctionDump;
    changed.Capacity = uint16_t(changed.Capacity + 100);
    z.SetFunctionDump(changed);
    ASSERT_TRUE(m.request(&TZEP60::FunctionDumpReceived, [&] { z.GetFunctionDump(); }));
    EXPECT_NE(z.FunctionDump.Capacity, changed.Capacity);

    z.SetSuperLock(0, 4321);
    EXPECT_FALSE(locked());
    z.SetFunctionDump(changed);
    ASSERT_TRUE(m.request(&TZEP60::FunctionDumpReceived, [&] { z.GetFunctionDump(); }));
    EXPECT_TRUE(SameSettings(z.FunctionDump, changed));
}

// Garbage between frames and frames torn into pieces must not cost a single good frame:
// every reading of every burst the simulator sent arrives, and each status message carries
// exactly the values of its burst.
class NoisyLine : public ::testing::TestWithParam<QStringList> {};

TEST_P(NoisyLine, EveryGoodFrameIsDecoded) {
    SimProcess sim(QStringList{"--interval", "100", "--seed", "11"} + GetParam());
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QList<MonitorValues> decoded;
    {
        LinkedMonitor m(sim.device);
        ASSERT_TRUE(m.isOpen()) << qPrintable(m.openError);
        m.onStatus = [&] { decoded << m.zep.values(); };
        m.pump(1500);
        const int sent = sim.readingsSent().size();
        ASSERT_GE(sent, 5);
        // The first burst may race the port's purge at open, the last may still be on its way.
        for (int code = 0x60; code <= 0x67; ++code) {
            EXPECT_GE(m.received.value(code), sent - 2) << "code " << code;
            EXPECT_LE(m.received.value(code), sent) << "code " << code;
        }
    }
    const QList<QJsonObject> sent = sim.readingsSent();
    ASSERT_GE(decoded.size(), 3);
    // Match from the second status on (the first burst may be incomplete), in order.
    const auto asJson = [](const MonitorValues& v) {
        return QJsonObject{{"Voltage", v.Voltage},
                           {"Current", v.Current},
                           {"Amphours", v.Amphours},
                           {"KiloWatthours", v.KiloWatthours},
                           {"StateOfCharge", v.StateOfCharge},
                           {"TimeToGo", v.TimeToGo},
                           {"Temperature", v.Temperature},
                           {"StatusBit2", v.StatusBit2},
                           {"StatusBit3", v.StatusBit3},
                           {"StatusBit4", v.StatusBit4},
                           {"StatusBit6", v.StatusBit6},
                           {"StatusBit7", v.StatusBit7},
                           {"SuperLockActive", v.SuperLockActive},
                           {"StatusBit11", v.StatusBit11}};
    };
    int first = -1;
    for (int j = 0; j < sent.size() && first < 0; ++j)
        if (sameReadings(asJson(decoded[1]), sent[j]))
            first = j;
    ASSERT_GE(first, 0) << "second status matches no burst sent";
    for (int k = 1; k < decoded.size(); ++k) {
        ASSERT_LT(first + k - 1, sent.size());
        EXPECT_TRUE(sameReadings(asJson(decoded[k]), sent[first + k - 1])) << "status " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, NoisyLine,
                         ::testing::Values(QStringList{}, QStringList{"--garbage"},
                                           QStringList{"--split"},
                                           QStringList{"--garbage", "--split"}));

TEST(Simulator, LinkPathIsReplacedWhenALinkAndRefusedOtherwise) {
    QTemporaryDir dir;
    const QString link = dir.filePath("zep60");
    ASSERT_TRUE(QFile::link("/nonexistent/old-device", link));
    {
        SimProcess sim({"--link", link});
        ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.device);
        EXPECT_EQ(sim.terminate(), 0);
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << "link left behind at exit";
    }
    const QString file = dir.filePath("precious");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    SimProcess refused({"--link", file});
    EXPECT_FALSE(refused.running());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(Simulator, OutlivesItsPeersWithoutSpinning) {
    SimProcess sim({"--interval", "100"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    for (int i = 0; i < 2; ++i) {
        const ToolResult r = runZepctl({"monitor", "--device", sim.device, "firmware"});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_EQ(r.out.trimmed(), "1.23");
    }
    // Nobody holds the device now: the simulator must wait, not poll a hung-up descriptor.
    const long before = sim.cpuTicks();
    processEventsFor(1500);
    const long used = sim.cpuTicks() - before;
    EXPECT_LT(used, 50) << "simulator used " << used << " ticks of CPU in 1.5 s without a peer";
}

} // namespace
