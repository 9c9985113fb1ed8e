#pragma once
// TZEP60, the battery-monitor component: a TKestrelLink that knows the monitor's message
// codes, decodes every incoming message into its public fields, tracks whether the monitor is
// present and fires OnUpdate after each status message.

#include "link/FunctionDump.h"
#include "link/KestrelLink.h"

#include <QTimer>
#include <cstdint>
#include <functional>

// The live readings in their fixed units and the status flags.
struct MonitorValues {
    uint16_t Voltage = 0;       // hundredths of a volt
    int32_t Current = 0;        // hundredths of an ampere
    int32_t Amphours = 0;       // tenths of an amphour
    int32_t KiloWatthours = 0;  // decoded, neither shown nor recorded
    uint16_t StateOfCharge = 0; // tenths of a percent
    uint16_t TimeToGo = 0;      // as sent by the monitor
    uint16_t Temperature = 0;   // hundredths of a degree Celsius
    bool StatusBit2 = false;
    bool StatusBit3 = false;
    bool StatusBit4 = false;
    bool StatusBit6 = false;
    bool StatusBit7 = false;
    bool SuperLockActive = false; // status bit 8
    bool StatusBit11 = false;     // temperature sensor fault: dashes instead of digits
};

using TNotifyEvent = std::function<void(QObject* sender)>;

class TZEP60 : public TKestrelLink, public MonitorValues {
    Q_OBJECT
public:
    explicit TZEP60(QObject* owner = nullptr);
    ~TZEP60() override;

    const MonitorValues& values() const { return *this; }

    TNotifyEvent OnUpdate;
    bool LinkOpen = false;
    QTimer* AliveTimer = nullptr;

    uint16_t ParameterSelect = 0;
    TFunctionDump FunctionDump;
    THistoryDump HistoryDump;
    uint16_t SuperLockCode = 0;
    uint16_t VoltageScaler = 0;
    uint16_t CurrentZeroScaler = 0;
    uint16_t CurrentPositiveScaler = 0;
    uint16_t CurrentNegativeScaler = 0;
    uint16_t TemperatureZeroScaler = 0;
    uint16_t TemperatureFullScaler = 0;
    uint16_t FirmwareVersion = 0; // hundredths: 123 is 1.23; 0 until known
    int32_t Code0Count = 0;
    int32_t Code1Count = 0;
    int32_t Code2Count = 0;

    bool VoltageReceived = false;
    bool CurrentReceived = false;
    bool AmphoursReceived = false;
    bool KiloWatthoursReceived = false;
    bool StateOfChargeReceived = false;
    bool TimeToGoReceived = false;
    bool TemperatureReceived = false;
    bool StatusReceived = false;
    bool ParameterSelectReceived = false;
    bool FunctionDumpReceived = false;
    bool HistoryDumpReceived = false;
    bool SuperLockCodeReceived = false;
    bool CalibrationReceived = false;
    bool FirmwareVersionReceived = false;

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

protected:
    void hangUpOccurred() override;

private:
    // Selects the port (1..4, else keeps Port) and opens it; raises what OpenPort raises.
    void openPortNumber(int portNumber);
    void ShowOpenError(const EOpenCommError& error);
    void ShowCloseError();
    void sendCommand(uint8_t code, const uint8_t* payload = nullptr, int length = 0);
    void sendValue(uint8_t code, uint16_t v);
};
