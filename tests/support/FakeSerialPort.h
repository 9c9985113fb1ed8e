#pragma once
// A scripted serial port for tests: bytes and line errors are injected from the test, what
// the link writes is recorded, and any set-up step can be made to fail.

#include "platform/SerialPort.h"

#include <QByteArray>
#include <QStringList>
#include <mutex>
#include <set>

class FakeSerialPort final : public SerialPortInterface {
public:
    enum class Step {
        SaveTimeouts,
        SetTimeouts,
        ReadSettings,
        WriteSettings,
        Purge,
        RestoreTimeouts,
        Close
    };

    FakeSerialPort();
    ~FakeSerialPort() override;

    // --- test side (any thread) ---
    // Queues bytes as received, with the line errors the next look will report.
    void inject(const QByteArray& bytes, SerialLineErrors errors = {});
    // The device goes away: waits end with a hang-up, reads and writes fail.
    void hangUp();
    QByteArray written() const;
    void clearWritten();
    // Writes then report that the time ran out.
    void setWriteTimesOut(bool on);
    void setOpenFailure(SerialOpenFailure failure);
    void setFailing(Step step, bool fail = true);
    QString openedDevice() const;
    SerialLineSettings lineSettings() const;
    bool rts() const;
    bool dtr() const;
    int purgeCount() const;
    int queuedCount() const;

    // --- SerialPortInterface ---
    SerialOpenFailure open(const QString& device, QString* detail = nullptr) override;
    bool isOpen() const override;
    bool saveTimeouts() override { return !fails(Step::SaveTimeouts); }
    bool setImmediateTimeouts() override { return !fails(Step::SetTimeouts); }
    bool restoreTimeouts() override { return !fails(Step::RestoreTimeouts); }
    bool readLineSettings() override { return !fails(Step::ReadSettings); }
    bool writeLineSettings(const SerialLineSettings& settings) override;
    void setModemLines(bool rts, bool dtr) override;
    bool purge() override;
    bool close() override;
    SerialWaitResult waitForEvent(int wakeFd) override;
    SerialLineErrors takeLineErrors(int* queued) override;
    int read(uint8_t* data, int count) override;
    int write(const uint8_t* data, int count, int timeoutMs) override;
    bool hungUp() const override;

private:
    bool fails(Step step) const;
    void signal();

    mutable std::mutex lock;
    int signalFd = -1; // readable while something is there for the reader
    QByteArray queue;
    SerialLineErrors pendingErrors;
    bool errorsPending = false;
    QByteArray sent;
    bool writeTimesOut = false;
    bool hung = false;
    bool opened = false;
    SerialOpenFailure openFailure = SerialOpenFailure::None;
    std::set<Step> failing;
    QString device;
    SerialLineSettings settings;
    bool rtsLine = false;
    bool dtrLine = true;
    int purges = 0;
};
