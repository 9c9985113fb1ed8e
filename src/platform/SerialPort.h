#pragma once
// The serial port layer under the monitor link: a small interface with one POSIX
// implementation (PosixSerialPort) and a scripted fake for tests (FakeSerialPort).

#include <QString>
#include <cstdint>
#include <memory>

// Why a device could not be opened.
enum class SerialOpenFailure { None, Missing, PermissionDenied, Busy, NotSerial, Other };

// One line of text naming the device and the cause, for messages and zepctl.
QString serialOpenFailureText(SerialOpenFailure failure, const QString& device,
                              const QString& detail = QString());

struct SerialLineSettings {
    int baudRate = 2400;
    int byteSize = 8;
    int parity = 0;        // 0 none, 1 odd, 2 even, 3 mark
    double stopBits = 1.0; // 1.0 or 2.0; any other value leaves the device's setting
};

// Line errors found since the last look (counter differences); only overflow, parity and
// framing make the link discard what is queued, a hardware overrun alone does not.
struct SerialLineErrors {
    bool overflow = false; // receive queue overflow
    bool overrun = false;  // hardware overrun
    bool parity = false;
    bool framing = false;
    bool discardsInput() const { return overflow || parity || framing; }
};

// What a wait for a port event ended with.
enum class SerialWaitResult { Received, Woken, HangUp, Failed };

class SerialPortInterface {
public:
    virtual ~SerialPortInterface() = default;

    // Opens exclusively, non-blocking. On failure returns the cause and leaves the port closed.
    virtual SerialOpenFailure open(const QString& device, QString* detail = nullptr) = 0;
    virtual bool isOpen() const = 0;
    // The read-timing settings found at open, and immediate-return reads while open.
    virtual bool saveTimeouts() = 0;
    virtual bool setImmediateTimeouts() = 0;
    virtual bool restoreTimeouts() = 0;
    // Reads the device's line settings, then writes the given ones over them.
    virtual bool readLineSettings() = 0;
    virtual bool writeLineSettings(const SerialLineSettings& settings) = 0;
    virtual void setModemLines(bool rts, bool dtr) = 0;
    // Discards both queues.
    virtual bool purge() = 0;
    virtual bool close() = 0;

    // Blocks until input or a line error is there, wakeFd (an eventfd) becomes readable, or
    // the device hangs up. Called from the reader thread only.
    virtual SerialWaitResult waitForEvent(int wakeFd) = 0;
    // Line errors since the last call and the number of bytes queued for reading.
    virtual SerialLineErrors takeLineErrors(int* queued) = 0;
    // Reads what is queued now, at most count bytes; never waits. -1 on failure.
    virtual int read(uint8_t* data, int count) = 0;
    // Writes all bytes, waiting at most timeoutMs for room. The count written, or -1 when
    // the time ran out (what was not written is dropped) or the device failed.
    virtual int write(const uint8_t* data, int count, int timeoutMs) = 0;
    // True once a read, write or wait saw the device hang up.
    virtual bool hungUp() const = 0;
};

std::unique_ptr<SerialPortInterface> createPosixSerialPort();
