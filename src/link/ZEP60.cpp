/*
 * Joins the serial link to the monitor's message codes. Incoming messages reach DecodeMessage
 * through OnMessageReceive, are decoded into a whole new state and then announced by signals;
 * outgoing commands all pass through sendCommand to Send. AliveTimer runs beside this: each
 * message restarts it, and 2 s without one marks the monitor absent. LinkOpen and LinkLost follow
 * the port through opening, closing and hang-up, and are up to date before listeners hear of a
 * hang-up.
 */
#include "link/ZEP60.h"

#include "link/MonitorDecoding.h"
#include "link/SettingsCodec.h"
#include "platform/MessageBox.h"

// Sets the line to 2400 baud, 8 data bits, even parity and 1 stop bit but opens nothing. The timer
// already runs and keeps repeating; while MonitorPresent is false its timeouts emit nothing,
// because setPresent ignores an unchanged value.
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
    connect(AliveTimer, &QTimer::timeout, this, [this] { setPresent(false); });
    AliveTimer->start();
}

TZEP60::~TZEP60() {
    // Nothing may reach DecodeMessage once this part of the object is gone.
    OnMessageReceive = nullptr;
    // Closing here, and not in the base destructor, ends the reader while the TZEP60 part still
    // exists. closeQuietly is used because ClosePort may throw, which a destructor must not let
    // out.
    if (isPortOpen())
        closeQuietly();
}

void TZEP60::openPortNumber(int portNumber) {
    if (portNumber >= 1 && portNumber <= 4)
        setPort(TSerialPort(portNumber - 1));
    // If this throws, the flags below keep their values, so LinkLost stays true through failed
    // retries. The port selected above stays selected as well.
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
        // This error carries no device of its own, so the text is put together with the one
        // OpenPort was to open.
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
        // Reached only when ClosePort did not throw. After a failure LinkOpen stays true, and a
        // later CloseLink tries again.
        LinkOpen = false;
    } catch (const ECloseCommError&) {
        ShowCloseError();
    }
}

// portIndex counts from 0, as TSerialPort does, so index 0 reads COM1. A null error leaves out the
// second line with the cause.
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

// The port is already closed here, so only the flags need changing. They are set first so that
// handlers of presenceChanged, OnHangUp and hungUp, which run in that order, find the link closed
// and may try to reopen it.
void TZEP60::hangUpOccurred() {
    LinkOpen = false;
    LinkLost = true;
    setPresent(false);
    TKestrelLink::hangUpOccurred();
    emit hungUp();
}

void TZEP60::setPresent(bool present) {
    if (MonitorPresent == present)
        return;
    MonitorPresent = present;
    emit presenceChanged(present);
}

// With length 0 the payload pointer is not read and may be null. Otherwise length must not exceed
// the message's payload buffer, as nothing here checks it.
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

// Splits 16 bits into groups of 2, 7 and 7, which threeGroups joins again: 40000 becomes 2, 56,
// 64.
void TZEP60::sendValue(uint8_t code, uint16_t v) {
    const uint8_t payload[3] = {uint8_t((v >> 14) & 3), uint8_t((v >> 7) & 0x7F),
                                uint8_t(v & 0x7F)};
    sendCommand(code, payload, 3);
}

// Only 1 means on; any other number, other nonzero ones included, sends the off code. The three
// switches below and SetSuperLock compare the same way.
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
// The Get methods only send a request. The answer arrives later as a message of its own, through
// DecodeMessage and its signals.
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

// Eight bits need two groups: 200 is sent as 1 and 72.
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

// Listeners must find the new state in place, so the order matters: decode, replace the state,
// send any request, restart the timer, then signal. The one exception is superLockChanged, emitted
// before the request. Any message counts as a sign of life, even one whose code means nothing.
void TZEP60::DecodeMessage(TKestrelLink* /*sender*/, const TKestrelLinkMessage& Data) {
    AliveTimer->stop();
    const MonitorDecoding decoded = decodeMonitorMessage(state(), Data);
    // Must be read before the assignment below overwrites it.
    const bool wasLocked = SuperLockActive;
    // Assigns the MonitorState part alone; the link, the timer and the presence flags are
    // untouched.
    static_cast<MonitorState&>(*this) = decoded.state;
    if (SuperLockActive != wasLocked)
        emit superLockChanged(SuperLockActive);
    if (decoded.request)
        sendCommand(*decoded.request);
    AliveTimer->start();
    setPresent(true);
    emit messageDecoded(decoded.answer);
    switch (decoded.answer) {
    case MonitorAnswer::Settings:
        emit settingsReceived(FunctionDump);
        break;
    case MonitorAnswer::History:
        emit historyReceived(HistoryDump);
        break;
    case MonitorAnswer::FirmwareVersion:
        emit firmwareVersionReceived(FirmwareVersion);
        break;
    case MonitorAnswer::SuperLockCode:
        emit superLockCodeReceived(SuperLockCode);
        break;
    default:
        break;
    }
    // Comes last, so for a status message messageDecoded has already been delivered.
    if (decoded.update)
        emit statusUpdated(values());
}
