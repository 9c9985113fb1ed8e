#include "link/ZEP60.h"

#include "link/SettingsCodec.h"
#include "platform/MessageBox.h"

namespace {

// A signed reading: magnitude in the low 16 bits, negative when bit 16 is set.
int32_t signedReading(int v) {
    const int32_t magnitude = v & 0xFFFF;
    return (v & 0x10000) ? -magnitude : magnitude;
}

// Whole degrees in bits 8..15, 256ths in bits 0..7; hundredths, ties to even.
uint16_t temperatureFrom(int v) {
    const int whole = (v >> 8) & 0xFF;
    const int fraction = v & 0xFF;
    const int scaled = fraction * 100; // in 256ths of a hundredth
    int hundredths = scaled / 256;
    const int rest = scaled % 256;
    if (rest > 128 || (rest == 128 && (hundredths & 1)))
        ++hundredths;
    return uint16_t(whole * 100 + hundredths);
}

} // namespace

TZEP60::TZEP60(QObject* owner) : TKestrelLink(owner) {
    OnMessageReceive = [this](TKestrelLink* sender, TKestrelLinkMessage data) {
        DecodeMessage(sender, data);
    };
    setBaudRate(2400);
    setByteSize(8);
    setParity(pcEven);
    setStopBits(1);
    AliveTimer = new QTimer(this);
    AliveTimer->setInterval(2000);
    connect(AliveTimer, &QTimer::timeout, this, [this] { MonitorPresent = false; });
    AliveTimer->start();
}

TZEP60::~TZEP60() {
    // Nothing may reach DecodeMessage once this part of the object is gone.
    OnMessageReceive = nullptr;
    OnUpdate = nullptr;
    if (isPortOpen())
        closeQuietly();
}

void TZEP60::openPortNumber(int portNumber) {
    if (portNumber >= 1 && portNumber <= 4)
        setPort(TSerialPort(portNumber - 1));
    OpenPort();
    LinkOpen = true;
    LinkLost = false;
}

void TZEP60::OpenLink(int portNumber) {
    if (LinkOpen)
        return;
    try {
        openPortNumber(portNumber);
    } catch (const EOpenCommError& error) {
        ShowOpenError(error);
    }
}

bool TZEP60::tryOpenLink(int portNumber, QString* errorText) {
    if (LinkOpen)
        return true;
    try {
        openPortNumber(portNumber);
        return true;
    } catch (const EOpenCommError& error) {
        if (errorText)
            *errorText = error.causeText();
    } catch (const EGeneralCommError& error) {
        if (errorText)
            *errorText = deviceToOpen() + QStringLiteral(": ") + error.message();
    }
    return false;
}

void TZEP60::CloseLink() {
    if (!LinkOpen)
        return;
    try {
        ClosePort();
        LinkOpen = false;
    } catch (const ECloseCommError&) {
        ShowCloseError();
    }
}

QString TZEP60::openErrorText(int portIndex, const EOpenCommError* error) {
    QString text = QStringLiteral("Can't open COM%1, port may be in use by another application")
                       .arg(portIndex + 1);
    if (error)
        text += QLatin1Char('\n') + error->causeText();
    return text;
}

QString TZEP60::closeErrorText(int portIndex) {
    return QStringLiteral("Can't close COM%1...").arg(portIndex + 1);
}

void TZEP60::ShowOpenError(const EOpenCommError& error) {
    showMessageBox(MsgIcon::Error, MsgButtons::Ok, openErrorText(int(Port()), &error));
}

void TZEP60::ShowCloseError() {
    showMessageBox(MsgIcon::Error, MsgButtons::Ok, closeErrorText(int(Port())));
}

void TZEP60::hangUpOccurred() {
    LinkOpen = false;
    LinkLost = true;
    MonitorPresent = false;
    TKestrelLink::hangUpOccurred();
}

void TZEP60::sendCommand(uint8_t code, const uint8_t* payload, int length) {
    TKestrelLinkMessage message;
    message.Head0 = 0x80;
    message.Head1 = 0x00;
    message.Head2 = 0x7F;
    message.Code = code;
    message.Length = uint8_t(length);
    for (int i = 0; i < length; ++i)
        message.Payload[i] = payload[i];
    Send(message);
}

void TZEP60::sendValue(uint8_t code, uint16_t v) {
    const uint8_t payload[3] = {uint8_t((v >> 14) & 3), uint8_t((v >> 7) & 0x7F),
                                uint8_t(v & 0x7F)};
    sendCommand(code, payload, 3);
}

void TZEP60::AlarmSwitch(int on) {
    sendCommand(on == 1 ? 0x13 : 0x12);
}
void TZEP60::DisplayTest(int on) {
    sendCommand(on == 1 ? 0x21 : 0x20);
}
void TZEP60::Backlight(int on) {
    sendCommand(on == 1 ? 0x23 : 0x22);
}
void TZEP60::CalibrationMode(int on) {
    sendCommand(on == 1 ? 0x25 : 0x24);
}
void TZEP60::StoreFunctions() {
    sendCommand(0x28);
}
void TZEP60::StoreHistory() {
    sendCommand(0x29);
}
void TZEP60::StoreCalibration() {
    sendCommand(0x2A);
}
void TZEP60::ResetFactorySettings() {
    sendCommand(0x30);
}
void TZEP60::ResetChargeEfficiency() {
    sendCommand(0x31);
}
void TZEP60::ClearHistory() {
    sendCommand(0x32);
}
void TZEP60::GetVoltage() {
    sendCommand(0x40);
}
void TZEP60::GetCurrent() {
    sendCommand(0x41);
}
void TZEP60::GetMonitorStatus() {
    sendCommand(0x47);
}
void TZEP60::GetParameterSelect() {
    sendCommand(0x50);
}
void TZEP60::GetFunctionDump() {
    sendCommand(0x51);
}
void TZEP60::GetHistoryDump() {
    sendCommand(0x52);
}
void TZEP60::GetSuperLockPassword() {
    sendCommand(0x54);
}
void TZEP60::GetCalibrationCoefficients() {
    sendCommand(0x58);
}
void TZEP60::GetFirmwareVersion() {
    sendCommand(0x5F);
}

void TZEP60::SetParameterSelect(uint8_t v) {
    const uint8_t payload[2] = {uint8_t((v >> 7) & 1), uint8_t(v & 0x7F)};
    sendCommand(0x70, payload, 2);
}

void TZEP60::SetFunctionDump(const TFunctionDump& record) {
    const auto payload = encodeFunctionDump(record);
    sendCommand(0x71, payload.data(), int(payload.size()));
}

void TZEP60::SetSuperLock(int on, uint16_t code) {
    sendValue(on == 1 ? 0x74 : 0x73, code);
}
void TZEP60::SetVoltageScaler(uint16_t v) {
    sendValue(0x78, v);
}
void TZEP60::SetCurrentZeroScaler(uint16_t v) {
    sendValue(0x79, v);
}
void TZEP60::SetCurrentPositiveScaler(uint16_t v) {
    sendValue(0x7A, v);
}
void TZEP60::SetCurrentNegativeScaler(uint16_t v) {
    sendValue(0x7B, v);
}
void TZEP60::SetTemperatureZeroScaler(uint16_t v) {
    sendValue(0x7C, v);
}
void TZEP60::SetTemperatureFullScaler(uint16_t v) {
    sendValue(0x7D, v);
}

void TZEP60::DecodeMessage(TKestrelLink* /*sender*/, const TKestrelLinkMessage& Data) {
    AliveTimer->stop();
    const uint8_t* d = Data.Payload;
    switch (Data.Code) {
    case 0x00:
        ++Code0Count;
        break;
    case 0x01:
        ++Code1Count;
        break;
    case 0x02:
        ++Code2Count;
        break;
    case 0x60:
        Voltage = uint16_t(threeGroups(d));
        VoltageReceived = true;
        break;
    case 0x61:
        Current = signedReading(threeGroups(d));
        CurrentReceived = true;
        break;
    case 0x62:
        Amphours = signedReading(threeGroups(d));
        AmphoursReceived = true;
        break;
    case 0x63:
        KiloWatthours = signedReading(threeGroups(d));
        KiloWatthoursReceived = true;
        break;
    case 0x64:
        StateOfCharge = uint16_t(threeGroups(d));
        StateOfChargeReceived = true;
        break;
    case 0x65:
        TimeToGo = uint16_t(threeGroups(d));
        TimeToGoReceived = true;
        break;
    case 0x66:
        Temperature = temperatureFrom(threeGroups(d));
        TemperatureReceived = true;
        break;
    case 0x67: {
        const int v = threeGroups(d);
        StatusBit2 = v & (1 << 2);
        StatusBit3 = v & (1 << 3);
        StatusBit4 = v & (1 << 4);
        StatusBit6 = v & (1 << 6);
        StatusBit7 = v & (1 << 7);
        SuperLockActive = v & (1 << 8);
        StatusBit11 = v & (1 << 11);
        StatusReceived = true;
        if (OnUpdate)
            OnUpdate(this);
        break;
    }
    case 0x70:
        ParameterSelect = uint16_t(twoGroups(d));
        ParameterSelectReceived = true;
        break;
    case 0x71: {
        const uint8_t unused = FunctionDump.Unused; // byte 31 is never the monitor's
        FunctionDump = decodeFunctionDump(d);
        FunctionDump.Unused = unused;
        FunctionDumpReceived = true;
        break;
    }
    case 0x72:
        HistoryDump = decodeHistoryDump(d);
        HistoryDumpReceived = true;
        break;
    case 0x74:
        SuperLockCode = uint16_t(threeGroups(d));
        SuperLockCodeReceived = true;
        break;
    case 0x78:
        VoltageScaler = uint16_t(threeGroups(d));
        break;
    case 0x79:
        CurrentZeroScaler = uint16_t(threeGroups(d));
        break;
    case 0x7A:
        CurrentPositiveScaler = uint16_t(threeGroups(d));
        break;
    case 0x7B:
        CurrentNegativeScaler = uint16_t(threeGroups(d));
        break;
    case 0x7C:
        TemperatureZeroScaler = uint16_t(threeGroups(d));
        break;
    case 0x7D:
        TemperatureFullScaler = uint16_t(threeGroups(d));
        CalibrationReceived = true;
        break;
    case 0x7F:
        FirmwareVersion = uint16_t(twoGroups(d));
        FirmwareVersionReceived = true;
        GetFunctionDump();
        break;
    default:
        break;
    }
    AliveTimer->start();
    MonitorPresent = true;
}
