#pragma once
// TZEP60, the battery-monitor component: a TKestrelLink that knows the monitor's message
// codes. Each incoming message goes through decodeMonitorMessage into its public state
// (MonitorState); the component tracks whether the monitor is present, sends what the
// decoding asks for and tells what happened through its signals, which any number of
// clients (readings, a recording, dialogs, the command-line tool) follow at once.

#include "link/KestrelLink.h"
#include "link/MonitorDecoding.h"
#include "link/MonitorState.h"

#include <QTimer>
#include <cstdint>

class TZEP60 : public TKestrelLink, public MonitorState {
    Q_OBJECT
public:
    explicit TZEP60(QObject* owner = nullptr);
    ~TZEP60() override;

    const MonitorState& state() const { return *this; }

    bool LinkOpen = false;
    QTimer* AliveTimer = nullptr;

    bool MonitorPresent = false;
    // Set when the device hung up (adapter unplugged); cleared by the next successful open.
    bool LinkLost = false;

    // Port number 1..4 selects COM1..COM4, any other number keeps Port. Shows the open
    // failure in a message box; set-up errors (EGeneralCommError) pass to the caller.
    void OpenLink(int portNumber);
    void CloseLink();
    // OpenLink without any message box, for quiet retries after a hang-up. Returns false
    // when the port could not be opened or set up; errorText then says why.
    bool tryOpenLink(int portNumber, QString* errorText = nullptr);

    void AlarmSwitch(int on);
    void DisplayTest(int on);
    void Backlight(int on);
    void CalibrationMode(int on);
    void StoreFunctions();
    void StoreHistory();
    void StoreCalibration();
    void ResetFactorySettings();
    void ResetChargeEfficiency();
    void ClearHistory();
    void GetVoltage();
    void GetCurrent();
    void GetMonitorStatus();
    void GetParameterSelect();
    void GetFunctionDump();
    void GetHistoryDump();
    void GetSuperLockPassword();
    void GetCalibrationCoefficients();
    void GetFirmwareVersion();
    void SetParameterSelect(uint8_t v);
    void SetFunctionDump(const TFunctionDump& record);
    void SetSuperLock(int on, uint16_t code);
    void SetVoltageScaler(uint16_t v);
    void SetCurrentZeroScaler(uint16_t v);
    void SetCurrentPositiveScaler(uint16_t v);
    void SetCurrentNegativeScaler(uint16_t v);
    void SetTemperatureZeroScaler(uint16_t v);
    void SetTemperatureFullScaler(uint16_t v);

    void DecodeMessage(TKestrelLink* sender, const TKestrelLinkMessage& Data);

    // The message texts of a failed open or close.
    static QString openErrorText(int portIndex, const EOpenCommError* error);
    static QString closeErrorText(int portIndex);

signals:
    // Every decoded message, after the state took it in; Other for codes without meaning.
    void messageDecoded(MonitorAnswer answer);
    // The status message that ends each second's batch of readings: the values are complete.
    void statusUpdated(const MonitorValues& values);
    // The answers to the requests, each after the state took it in.
    void settingsReceived(const TFunctionDump& settings);
    void historyReceived(const THistoryDump& history);
    void firmwareVersionReceived(uint16_t version);
    void superLockCodeReceived(uint16_t code);
    // The monitor's status told that its super lock went on or off.
    void superLockChanged(bool active);
    // MonitorPresent changed: a first message after silence, or 2 s without any.
    void presenceChanged(bool present);
    // The serial device went away (an adapter pulled out); the link is closed.
    void hungUp();

protected:
    void hangUpOccurred() override;

private:
    // Selects the port (1..4, else keeps Port) and opens it; raises what OpenPort raises.
    void openPortNumber(int portNumber);
    void ShowOpenError(const EOpenCommError& error);
    void ShowCloseError();
    void sendCommand(uint8_t code, const uint8_t* payload = nullptr, int length = 0);
    void sendValue(uint8_t code, uint16_t v);
    void setPresent(bool present);
};
