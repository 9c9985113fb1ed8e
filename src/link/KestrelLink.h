#pragma once
// TKestrelLink owns one serial port and exchanges framed messages with the battery monitor.
// A reader thread (TRead) waits for port events and hands each one synchronously to the main
// thread, where ReceiveBytes assembles frames and calls OnMessageReceive. It knows nothing of
// what the messages mean; TZEP60 derives from it.

#include "link/FrameAssembler.h"
#include "platform/PortMap.h"
#include "platform/SerialPort.h"
#include "platform/ZepError.h"

#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

enum TSerialPort { spCOM1, spCOM2, spCOM3, spCOM4 };
enum TParityCheck { pcNone, pcOdd, pcEven, pcMark };

// Port failures. EOpenCommError also tells why the device could not be opened.
class EOpenCommError : public ZepError {
public:
    EOpenCommError(const QString& text, SerialOpenFailure failure = SerialOpenFailure::Other,
                   const QString& device = QString(), const QString& detail = QString())
        : ZepError(text), failure_(failure), device_(device), detail_(detail) {}
    SerialOpenFailure failure() const { return failure_; }
    QString device() const { return device_; }
    // One line naming the device and the cause (permission denied names the dialout group).
    QString causeText() const { return serialOpenFailureText(failure_, device_, detail_); }

private:
    SerialOpenFailure failure_;
    QString device_;
    QString detail_;
};
class ECloseCommError : public ZepError {
public:
    using ZepError::ZepError;
};
class EGeneralCommError : public ZepError {
public:
    using ZepError::ZepError;
};

class TKestrelLink;
using TMessageReceiveEvent = std::function<void(TKestrelLink* sender, TKestrelLinkMessage Data)>;
using THangUpEvent = std::function<void(TKestrelLink* sender)>;

// Port event bits handed to ReceiveBytes.
inline constexpr uint32_t EV_RXCHAR = 0x0001;
inline constexpr uint32_t EV_ERR = 0x0080;

class TRead;

class TKestrelLink : public QObject {
    Q_OBJECT
public:
    explicit TKestrelLink(QObject* owner = nullptr);
    // Does not close the port: the owner closes it first (a port still open is closed
    // quietly here so that the reader thread never outlives the link).
    ~TKestrelLink() override;

    TMessageReceiveEvent OnMessageReceive;
    // Called on the main thread when the device hangs up (an unplugged adapter): the reader
    // has ended and the port is already closed. May be unassigned.
    THangUpEvent OnHangUp;

    int BaudRate() const { return baudRate; }
    void setBaudRate(int value); // snaps to 1200..19200, above that 38400
    int ByteSize() const { return byteSize; }
    void setByteSize(int value); // clamped to 5..8
    TParityCheck Parity() const { return parity; }
    void setParity(TParityCheck value) { parity = value; }
    TSerialPort Port() const { return port; }
    void setPort(TSerialPort value) { port = value; }
    double StopBits() const { return stopBits; }
    void setStopBits(double value); // 1.0, 1.5 or 2.0

    // Which device each COM name means. A device path set here wins over the map (zepctl
    // --device); an empty path returns to the map.
    PortMap& portMap() { return ports; }
    const PortMap& portMap() const { return ports; }
    void setPortMap(const PortMap& map) { ports = map; }
    void setDevicePath(const QString& path) { deviceOverride = path; }
    QString devicePath() const { return deviceOverride; }
    // The device OpenPort opens.
    QString deviceToOpen() const;

    // The port layer to use from the next OpenPort on (tests pass a fake).
    void setSerialPort(std::shared_ptr<SerialPortInterface> port);
    SerialPortInterface* serialPort() const { return portLayer.get(); }

    // Raises EOpenCommError or EGeneralCommError; does nothing on a port already open.
    // Received messages arrive through the event loop of the thread that owns the link,
    // so that thread must keep serving events (a modal wait, QCoreApplication::exec ...).
    void OpenPort();
    // Raises ECloseCommError; does nothing on a closed port. A port whose device hung up
    // closes without complaint.
    void ClosePort();
    bool isPortOpen() const { return portOpen; }
    // True while the reader thread waits for the main thread to take an event or a message
    // it handed over (any thread may ask).
    bool handOverWaiting();
    void Send(const TKestrelLinkMessage& message);
    int WriteBytes(const uint8_t* buffer, int count);
    int ReadBytes(uint8_t* buffer, int count);
    void ReceiveBytes(QObject* sender, uint32_t eventMask);

    int64_t BytesSent = 0;
    int64_t BytesReceived = 0;
    // Bytes of the frame being received; 0 when no frame is open.
    int FrameIndex() const { return assembler.frameIndex(); }

protected:
    // Runs on the main thread after a hang-up closed the port; fires OnHangUp.
    virtual void hangUpOccurred();
    // Stops the reader and closes the port without reporting failures.
    void closeQuietly();

private:
    friend class TRead;
    // Reader side of the synchronous hand-over.
    enum class HandOver { None, Event, Message };
    void handOver(HandOver kind, uint32_t mask, const QString& text); // reader thread, blocks
    void readerFinished(uint64_t generation, bool lost);              // reader thread
    void serveHandOver();                                             // main thread
    bool serveOne(std::unique_lock<std::mutex>& guard);
    void onReaderLost(uint64_t generation);
    void stopReader();

    int baudRate = 2400;
    int byteSize = 8;
    TParityCheck parity = pcNone;
    TSerialPort port = spCOM1;
    double stopBits = 1.0;
    PortMap ports;
    QString deviceOverride;

    std::shared_ptr<SerialPortInterface> portLayer;
    bool portOpen = false;
    FrameAssembler assembler;
    std::mutex IoLock;

    TRead* ReaderThread = nullptr;
    uint64_t readerGeneration = 0; // counts the readers started
    std::mutex handOverLock;
    std::condition_variable handOverDone;
    uint64_t postedSeq = 0; // items numbered by the reader
    uint64_t takenSeq = 0;  // newest item the main thread started on
    uint64_t servedSeq = 0; // newest item the reader may go on from
    HandOver pendingKind = HandOver::None;
    uint32_t pendingMask = 0;
    QString pendingText;
    bool readerEnded = false;
};

class TRead : public QThread {
    Q_OBJECT
public:
    TRead(TKestrelLink* link, SerialPortInterface* port, uint64_t generation);
    ~TRead() override;
    // Signals WakeEvent and asks the thread to end.
    void Stop();
    // Blocks until the thread has cleared the port's queues at its start.
    void waitUntilPurged() { purgeDone.acquire(); }

protected:
    void run() override;

private:
    TKestrelLink* link;
    SerialPortInterface* PortHandle;
    uint64_t generation;
    int WakeEvent = -1;
    uint32_t EventMask = 0;
    std::atomic<bool> stopping{false};
    QSemaphore purgeDone;
};
