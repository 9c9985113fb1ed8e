/*
 * Exercises TZEP60 in both directions against a fake serial port. Commands are method calls whose
 * finished frames are read back from the port; answers are either injected into the port as bytes
 * or handed straight to DecodeMessage, which updates the public state and then emits signals. The
 * link must be open before commands are compared. The remaining tests follow the presence timer,
 * the choice of port, and the different ways in which opening, closing and hang-up failures are
 * reported.
 */
#include "link/ZEP60.h"
#include "FakeSerialPort.h"
#include "LinkTestSupport.h"
#include "TestSupport.h"
#include "link/SettingsCodec.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Joins a component to a fake port that the test can also reach, so that it can inject bytes,
// provoke failures and read what was written. The port is shared between the two through the
// shared_ptr.
struct FakeMonitor {
    std::shared_ptr<FakeSerialPort> port = std::make_shared<FakeSerialPort>();
    TZEP60 zep;
    FakeMonitor() { zep.setSerialPort(port); }
    // A test may leave the port set to fail on closing. That failure is lifted first, because
    // CloseLink would otherwise show a message and leave the link open while the component is
    // being destroyed.
    ~FakeMonitor() {
        port->setFailing(FakeSerialPort::Step::Close, false);
        zep.CloseLink();
    }
    // Opens the link and checks that doing so purges the port exactly once. It suits openings that
    // are expected to succeed; the failure tests call OpenLink themselves.
    void open(int portNumber = 1) {
        const int purged = port->purgeCount();
        zep.OpenLink(portNumber);
        EXPECT_EQ(port->purgeCount(), purged + 1);
    }
};

} // namespace

TEST(ZEP60, CreationSetsTheMonitorLine) {
    TZEP60 zep;
    EXPECT_EQ(zep.BaudRate(), 2400);
    EXPECT_EQ(zep.ByteSize(), 8);
    EXPECT_EQ(zep.Parity(), pcEven);
    EXPECT_EQ(zep.StopBits(), 1.0);
    // The 2000 ms timer already runs on a new component, although no monitor has been heard yet.
    EXPECT_EQ(zep.AliveTimer->interval(), 2000);
    EXPECT_TRUE(zep.AliveTimer->isActive());
    EXPECT_FALSE(zep.MonitorPresent);
}

// The decoding itself is checked message by message in MonitorDecodingTest; here only that
// the component takes the new state before it signals, and that every listener hears it.
TEST(ZEP60, EachMessageIsSignalledAfterTheStateTookItInToEveryListener) {
    TZEP60 zep;
    std::vector<bool> lockSeen;
    std::vector<uint16_t> voltageSeen;
    int secondListener = 0;
    // Reads the lock state from the component instead of from the signal's argument. A signal
    // emitted before the state was updated would therefore record the previous value.
    QObject::connect(&zep, &TZEP60::statusUpdated, [&](const MonitorValues& values) {
        lockSeen.push_back(zep.SuperLockActive);
        voltageSeen.push_back(values.Voltage);
    });
    QObject::connect(&zep, &TZEP60::statusUpdated, [&] { ++secondListener; });
    std::vector<MonitorAnswer> answers;
    QObject::connect(&zep, &TZEP60::messageDecoded,
                     [&](MonitorAnswer answer) { answers.push_back(answer); });
    std::vector<bool> presence;
    // Presence follows the same order: the member must already hold the new value when the signal
    // arrives.
    QObject::connect(&zep, &TZEP60::presenceChanged, [&](bool present) {
        EXPECT_EQ(zep.MonitorPresent, present);
        presence.push_back(present);
    });
    std::optional<uint16_t> firmware;
    QObject::connect(&zep, &TZEP60::firmwareVersionReceived, [&](uint16_t v) { firmware = v; });
    int settings = 0;
    QObject::connect(&zep, &TZEP60::settingsReceived, [&] { ++settings; });

    // The payload is made of 7-bit groups, high group first: 5 * 128 + 0x3C = 700. The two status
    // updates below report this voltage again, since they carry all current values.
    zep.DecodeMessage(&zep, monitorMessage(0x60, {0x00, 0x05, 0x3C}));
    EXPECT_TRUE(lockSeen.empty()) << "only status messages tell a status update";
    zep.DecodeMessage(&zep, monitorMessage(0x67, {0x00, 0x02, 0x00})); // bit 8
    zep.DecodeMessage(&zep, monitorMessage(0x67, {0x00, 0x00, 0x00}));
    // 1 * 128 + 0x4B = 203, the firmware version expected below.
    zep.DecodeMessage(&zep, monitorMessage(0x7F, {0x01, 0x4B}));
    zep.DecodeMessage(&zep, monitorMessage(0x71, {}));
    // A code the component does not know is still announced, as MonitorAnswer::Other.
    zep.DecodeMessage(&zep, monitorMessage(0x05, {}));
    EXPECT_EQ(lockSeen, std::vector<bool>({true, false}));
    EXPECT_EQ(voltageSeen, std::vector<uint16_t>({700, 700}));
    EXPECT_EQ(secondListener, 2);
    EXPECT_EQ(answers,
              std::vector<MonitorAnswer>({MonitorAnswer::Voltage, MonitorAnswer::Status,
                                          MonitorAnswer::Status, MonitorAnswer::FirmwareVersion,
                                          MonitorAnswer::Settings, MonitorAnswer::Other}));
    EXPECT_EQ(presence, std::vector<bool>({true})) << "told once, at the first message";
    EXPECT_EQ(firmware, std::optional<uint16_t>(203));
    EXPECT_EQ(settings, 1);
}

TEST(ZEP60, CommandsGoOutWithTheirCodesAndPayloads) {
    FakeMonitor f;
    f.open();
    TFunctionDump r;
    r.Capacity = 300;
    r.OverVoltage = 200;
    // The field is one bit wide on the wire, so 5 (binary 101) is sent as 1. The last check of
    // this test looks at that byte.
    r.SetupLock = 5;
    const auto record = encodeFunctionDump(r);
    QByteArray setDump = monitorFrame(0x71);
    // The 24 payload bytes go in behind the first four bytes of an otherwise empty frame.
    setDump.insert(4, QByteArray(reinterpret_cast<const char*>(record.data()), 24));

    // Each pair holds a call and the complete frame it must write. Numbers are split into 7-bit
    // groups: 0xC5 becomes 1, 0x45, and 12345 becomes 0, 96, 57 because 96 * 128 + 57 = 12345. The
    // first argument of SetSuperLock selects the code, 0x74 for 1 and 0x73 for 0. AlarmSwitch
    // takes 1 and 2 where the other switches take 1 and 0.
    const std::vector<std::pair<std::function<void(TZEP60&)>, QByteArray>> cases = {
        {[](TZEP60& z) { z.AlarmSwitch(1); }, monitorFrame(0x13)},
        {[](TZEP60& z) { z.AlarmSwitch(2); }, monitorFrame(0x12)},
        {[](TZEP60& z) { z.DisplayTest(1); }, monitorFrame(0x21)},
        {[](TZEP60& z) { z.DisplayTest(0); }, monitorFrame(0x20)},
        {[](TZEP60& z) { z.Backlight(1); }, monitorFrame(0x23)},
        {[](TZEP60& z) { z.Backlight(0); }, monitorFrame(0x22)},
        {[](TZEP60& z) { z.CalibrationMode(1); }, monitorFrame(0x25)},
        {[](TZEP60& z) { z.CalibrationMode(0); }, monitorFrame(0x24)},
        {[](TZEP60& z) { z.StoreFunctions(); }, monitorFrame(0x28)},
        {[](TZEP60& z) { z.StoreHistory(); }, monitorFrame(0x29)},
        {[](TZEP60& z) { z.StoreCalibration(); }, monitorFrame(0x2A)},
        {[](TZEP60& z) { z.ResetFactorySettings(); }, monitorFrame(0x30)},
        {[](TZEP60& z) { z.ResetChargeEfficiency(); }, monitorFrame(0x31)},
        {[](TZEP60& z) { z.ClearHistory(); }, monitorFrame(0x32)},
        {[](TZEP60& z) { z.GetVoltage(); }, monitorFrame(0x40)},
        {[](TZEP60& z) { z.GetCurrent(); }, monitorFrame(0x41)},
        {[](TZEP60& z) { z.GetMonitorStatus(); }, monitorFrame(0x47)},
        {[](TZEP60& z) { z.GetParameterSelect(); }, monitorFrame(0x50)},
        {[](TZEP60& z) { z.GetFunctionDump(); }, monitorFrame(0x51)},
        {[](TZEP60& z) { z.GetHistoryDump(); }, monitorFrame(0x52)},
        {[](TZEP60& z) { z.GetSuperLockPassword(); }, monitorFrame(0x54)},
        {[](TZEP60& z) { z.GetCalibrationCoefficients(); }, monitorFrame(0x58)},
        {[](TZEP60& z) { z.GetFirmwareVersion(); }, monitorFrame(0x5F)},
        {[](TZEP60& z) { z.SetParameterSelect(0xC5); }, monitorFrame(0x70, {1, 0x45})},
        {[&](TZEP60& z) { z.SetFunctionDump(r); }, setDump},
        {[](TZEP60& z) { z.SetSuperLock(1, 0xFFFF); }, monitorFrame(0x74, {3, 0x7F, 0x7F})},
        {[](TZEP60& z) { z.SetSuperLock(0, 12345); }, monitorFrame(0x73, {0, 96, 57})},
        {[](TZEP60& z) { z.SetVoltageScaler(0x4000); }, monitorFrame(0x78, {1, 0, 0})},
        {[](TZEP60& z) { z.SetCurrentZeroScaler(1); }, monitorFrame(0x79, {0, 0, 1})},
        {[](TZEP60& z) { z.SetCurrentPositiveScaler(128); }, monitorFrame(0x7A, {0, 1, 0})},
        {[](TZEP60& z) { z.SetCurrentNegativeScaler(2); }, monitorFrame(0x7B, {0, 0, 2})},
        {[](TZEP60& z) { z.SetTemperatureZeroScaler(3); }, monitorFrame(0x7C, {0, 0, 3})},
        {[](TZEP60& z) { z.SetTemperatureFullScaler(4); }, monitorFrame(0x7D, {0, 0, 4})},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Emptying the record before each call means the comparison sees one command's bytes
        // alone.
        f.port->clearWritten();
        cases[i].first(f.zep);
        EXPECT_EQ(f.port->written().toHex(' '), cases[i].second.toHex(' ')) << "case " << i;
    }
    EXPECT_EQ(uint8_t(setDump[4 + 23]), 1);
}

TEST(ZEP60, FirmwareAnswerAsksForTheSettingsOnce) {
    FakeMonitor f;
    f.open();
    // Goes in as raw bytes through the port, so framing and reception take part as well; 0x7B is
    // 123.
    f.port->inject(monitorFrame(0x7F, {0x00, 0x7B}));
    ASSERT_TRUE(waitUntil([&] { return f.zep.FirmwareVersionReceived; }));
    EXPECT_EQ(f.zep.FirmwareVersion, 123);
    // The extra 20 ms leave time for a repeated request to appear. Comparing everything written
    // since the start also shows that opening the link sends nothing by itself.
    serveFor(20);
    EXPECT_EQ(f.port->written(), monitorFrame(0x51));
}

TEST(ZEP60, PresenceFallsWhenMessagesStopAndRisesWithTheNextOne) {
    TZEP60 zep;
    // The normal 2000 ms would make the wait for the timeout needlessly long.
    zep.AliveTimer->setInterval(40); // the same timer, shortened for the test
    zep.DecodeMessage(&zep, monitorMessage(0x60, {0, 0, 1}));
    EXPECT_TRUE(zep.MonitorPresent);
    ASSERT_TRUE(waitUntil([&] { return !zep.MonitorPresent; }));
    EXPECT_EQ(zep.Voltage, 1) << "values keep their last contents";
    // A message of another kind than the first raises presence again, so presence does not depend
    // on voltage messages.
    zep.DecodeMessage(&zep, monitorMessage(0x61, {0, 0, 1}));
    EXPECT_TRUE(zep.MonitorPresent);
    EXPECT_TRUE(zep.AliveTimer->isActive());
}

TEST(ZEP60, OpenLinkChoosesThePortAndIgnoresASecondOpen) {
    FakeMonitor f;
    // There is no port 7, and the request falls back to COM1.
    f.open(7);
    EXPECT_TRUE(f.zep.LinkOpen);
    EXPECT_EQ(f.zep.Port(), spCOM1);
    EXPECT_EQ(f.port->openedDevice(), "/dev/ttyUSB0");
    const SerialLineSettings s = f.port->lineSettings();
    EXPECT_EQ(s.baudRate, 2400);
    EXPECT_EQ(s.parity, int(pcEven));
    // The link is already open, so asking for COM2 has no effect. The same call succeeds below,
    // after CloseLink.
    f.zep.OpenLink(2);
    EXPECT_EQ(f.zep.Port(), spCOM1);
    f.zep.CloseLink();
    EXPECT_FALSE(f.zep.LinkOpen);
    f.zep.OpenLink(2);
    EXPECT_EQ(f.zep.Port(), spCOM2);
    EXPECT_EQ(f.port->openedDevice(), "/dev/ttyUSB1");
}

TEST(ZEP60, OpenAndCloseFailuresAreShown) {
    {
        // The recorder is declared before the monitor so that it outlives it: a message raised
        // while the monitor is closed and destroyed is still recorded instead of being shown.
        MessageBoxRecorder rec;
        FakeMonitor f;
        f.port->setOpenFailure(SerialOpenFailure::Busy);
        f.zep.OpenLink(3);
        EXPECT_FALSE(f.zep.LinkOpen);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_EQ(rec.shown()[0].icon, MsgIcon::Error);
        EXPECT_EQ(rec.texts()[0], "Can't open COM3, port may be in use by another application\n"
                                  "/dev/ttyS0: device busy (in use by another program)");
    }
    {
        // A refused permission gets a hint about the dialout group besides the reason.
        MessageBoxRecorder rec;
        FakeMonitor f;
        f.port->setOpenFailure(SerialOpenFailure::PermissionDenied);
        f.zep.OpenLink(1);
        ASSERT_EQ(rec.shown().size(), 1u);
        EXPECT_TRUE(rec.texts()[0].contains("permission denied"));
        EXPECT_TRUE(rec.texts()[0].contains("dialout group"));
    }
    {
        // The port itself opens here, but applying the line settings fails. That is reported by an
        // exception instead of a message box, and the link must not count as open afterwards.
        MessageBoxRecorder rec;
        FakeMonitor f;
        f.port->setFailing(FakeSerialPort::Step::WriteSettings);
        EXPECT_THROW(f.zep.OpenLink(1), EGeneralCommError);
        EXPECT_FALSE(f.zep.LinkOpen);
        EXPECT_TRUE(rec.shown().empty());
    }
    {
        // When closing fails, the link still counts as open, so LinkOpen stays true. The monitor's
        // destructor lifts the failure and closes it.
        MessageBoxRecorder rec;
        FakeMonitor f;
        f.open(4);
        f.port->setFailing(FakeSerialPort::Step::Close);
        f.zep.CloseLink();
        EXPECT_TRUE(f.zep.LinkOpen);
        EXPECT_EQ(rec.texts(), QStringList{"Can't close COM4..."});
    }
}

TEST(ZEP60, HangUpMarksTheLinkLostAndAQuietRetryReopensIt) {
    MessageBoxRecorder rec;
    FakeMonitor f;
    int lost = 0;
    f.zep.OnHangUp = [&](TKestrelLink*) { ++lost; };
    f.open();
    // Makes the monitor present first; otherwise the check that the hang-up clears presence would
    // hold without anything having happened.
    f.zep.DecodeMessage(&f.zep, monitorMessage(0x60, {0, 0, 1}));
    f.port->hangUp();
    ASSERT_TRUE(waitUntil([&] { return lost == 1; }));
    EXPECT_FALSE(f.zep.LinkOpen);
    EXPECT_TRUE(f.zep.LinkLost);
    EXPECT_FALSE(f.zep.MonitorPresent);

    f.port->setOpenFailure(SerialOpenFailure::Missing);
    QString why;
    // Unlike OpenLink, tryOpenLink reports failure through its return value and the optional text,
    // with no message box. Its argument 0 leads to /dev/ttyUSB0, the device that OpenLink reaches
    // with 1.
    EXPECT_FALSE(f.zep.tryOpenLink(0, &why));
    EXPECT_EQ(why, "/dev/ttyUSB0: no such device");
    f.port->setOpenFailure(SerialOpenFailure::None);
    EXPECT_TRUE(f.zep.tryOpenLink(0));
    EXPECT_TRUE(f.zep.LinkOpen);
    EXPECT_FALSE(f.zep.LinkLost);
    // Covers the whole sequence: neither the hang-up nor the failed retry may interrupt the user.
    EXPECT_TRUE(rec.shown().empty());
}
