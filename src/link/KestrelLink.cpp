#include "link/KestrelLink.h"

#include "platform/MessageBox.h"

#include <QMetaObject>
#include <QtDebug>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

TKestrelLink::TKestrelLink(QObject* owner) : QObject(owner), portLayer(createPosixSerialPort()) {}

TKestrelLink::~TKestrelLink() {
    OnMessageReceive = nullptr;
    OnHangUp = nullptr;
    if (portOpen)
        closeQuietly();
}

void TKestrelLink::setBaudRate(int value) {
    for (const int rate : {1200, 2400, 4800, 9600, 19200}) {
        if (value <= rate) {
            baudRate = rate;
            return;
        }
    }
    baudRate = 38400;
}

void TKestrelLink::setByteSize(int value) {
    byteSize = std::clamp(value, 5, 8);
}

void TKestrelLink::setStopBits(double value) {
    stopBits = value <= 1.0 ? 1.0 : value <= 1.5 ? 1.5 : 2.0;
}

QString TKestrelLink::deviceToOpen() const {
    return deviceOverride.isEmpty() ? ports.device(int(port)) : deviceOverride;
}

void TKestrelLink::setSerialPort(std::shared_ptr<SerialPortInterface> layer) {
    if (layer)
        portLayer = std::move(layer);
}

void TKestrelLink::OpenPort() {
    if (portOpen)
        return;
    const QString device = deviceToOpen();
    QString detail;
    const SerialOpenFailure failure = portLayer->open(device, &detail);
    if (failure != SerialOpenFailure::None)
        throw EOpenCommError(QStringLiteral("Error creating communication handle!"), failure,
                             device, detail);

    auto fail = [this](const char* text) {
        portLayer->close();
        throw EGeneralCommError(QString::fromLatin1(text));
    };
    if (!portLayer->saveTimeouts())
        fail("Error retrieving communication time-out parameters!");
    if (!portLayer->setImmediateTimeouts())
        fail("Error setting communication time-out parameters!");
    if (!portLayer->readLineSettings())
        fail("Error retrieving communication control settings!");
    if (!portLayer->writeLineSettings({baudRate, byteSize, int(parity), stopBits}))
        fail("Error setting communication control settings!");
    portLayer->setModemLines(true, false);

    // A frame left half-received by an earlier session belongs to nobody.
    assembler.reset();
    portOpen = true;
    {
        std::lock_guard guard(handOverLock);
        postedSeq = takenSeq = servedSeq = 0;
        readerEnded = false;
    }
    ReaderThread = new TRead(this, portLayer.get(), ++readerGeneration);
    ReaderThread->start(QThread::HighPriority);
    // The reader clears the queues before it waits; a command sent before that would be lost.
    ReaderThread->waitUntilPurged();
}

void TKestrelLink::ClosePort() {
    if (!portOpen)
        return;
    stopReader();
    if (portLayer->hungUp()) {
        // The device is gone: there is nothing left to purge or restore.
        closeQuietly();
        return;
    }
    if (!portLayer->purge()) {
        if (portLayer->hungUp()) {
            // Pulled out while the reader was being stopped: as quiet as a hang-up it saw.
            closeQuietly();
            return;
        }
        throw ECloseCommError(QStringLiteral("Error clearing Buffers!"));
    }
    if (!portLayer->restoreTimeouts())
        throw ECloseCommError(QStringLiteral("Error setting timeouts!"));
    if (!portLayer->close())
        throw ECloseCommError(QStringLiteral("Error closing communication handle!"));
    portOpen = false;
}

void TKestrelLink::closeQuietly() {
    stopReader();
    portLayer->restoreTimeouts();
    portLayer->close();
    portOpen = false;
}

void TKestrelLink::Send(const TKestrelLinkMessage& message) {
    uint8_t bytes[sizeof(TKestrelLinkMessage)];
    const int count = FrameAssembler::encode(message, bytes);
    BytesSent += WriteBytes(bytes, count);
}

int TKestrelLink::WriteBytes(const uint8_t* buffer, int count) {
    std::lock_guard guard(IoLock);
    if (!portOpen)
        return 0;
    // A write that did not finish in time is abandoned: the rest is never sent, and a frame
    // cut short is dropped by the monitor at the next start byte.
    const int n = portLayer->write(buffer, count, 1000);
    return n < 0 ? 0 : n;
}

int TKestrelLink::ReadBytes(uint8_t* buffer, int count) {
    std::lock_guard guard(IoLock);
    if (!portOpen)
        return 0;
    const int n = portLayer->read(buffer, count);
    return n < 0 ? 0 : n;
}

void TKestrelLink::ReceiveBytes(QObject* /*sender*/, uint32_t eventMask) {
    if (!portOpen)
        return;
    int queued = 0;
    const SerialLineErrors errors = portLayer->takeLineErrors(&queued);
    if (errors.discardsInput()) {
        if (queued > 0) {
            std::vector<uint8_t> discard(static_cast<size_t>(queued));
            ReadBytes(discard.data(), queued);
        }
        assembler.reset();
        return;
    }
    if (queued <= 0 || !(eventMask & EV_RXCHAR))
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(queued));
    const int got = ReadBytes(bytes.data(), queued);
    assembler.feed(bytes.data(), got, [this](const TKestrelLinkMessage& message) {
        BytesReceived += 5 + message.Length;
        // A handler may close the port; what was read with it then goes nowhere.
        if (OnMessageReceive && portOpen)
            OnMessageReceive(this, message);
    });
}

void TKestrelLink::hangUpOccurred() {
    if (OnHangUp)
        OnHangUp(this);
}

// --- Hand-over between the reader and the main thread --------------------------------------
//
// The reader posts one item at a time (a port event, a message to show, or the hang-up) and
// waits until the main thread has served it. Items are numbered: the main thread takes the
// newest posted one, and ClosePort, waiting for the reader's end, serves what is posted
// meanwhile and releases an item whose handler is the very code that called it.

void TKestrelLink::handOver(HandOver kind, uint32_t mask, const QString& text) {
    std::unique_lock guard(handOverLock);
    const uint64_t mine = ++postedSeq;
    pendingKind = kind;
    pendingMask = mask;
    pendingText = text;
    handOverDone.notify_all(); // a ClosePort waiting for the reader's end serves it directly
    guard.unlock();
    QMetaObject::invokeMethod(
        this, [this] { serveHandOver(); }, Qt::QueuedConnection);
    guard.lock();
    handOverDone.wait(guard, [&] { return servedSeq >= mine; });
}

bool TKestrelLink::handOverWaiting() {
    const std::lock_guard guard(handOverLock);
    return postedSeq > servedSeq;
}

bool TKestrelLink::serveOne(std::unique_lock<std::mutex>& guard) {
    if (postedSeq <= takenSeq)
        return false;
    const uint64_t mine = postedSeq;
    takenSeq = mine;
    const HandOver kind = pendingKind;
    const uint32_t mask = pendingMask;
    const QString text = pendingText;
    guard.unlock();
    try {
        if (kind == HandOver::Event)
            ReceiveBytes(ReaderThread, mask);
        else if (kind == HandOver::Message)
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, text);
    } catch (const std::exception& e) {
        qWarning("Monitor link: receive handler failed: %s", e.what());
    }
    guard.lock();
    servedSeq = std::max(servedSeq, mine);
    handOverDone.notify_all();
    return true;
}

void TKestrelLink::serveHandOver() {
    std::unique_lock guard(handOverLock);
    serveOne(guard);
}

void TKestrelLink::stopReader() {
    if (!ReaderThread)
        return;
    ReaderThread->Stop();
    {
        std::unique_lock guard(handOverLock);
        // An item being served further up this call stack cannot finish before we return:
        // let the reader go on now.
        servedSeq = std::max(servedSeq, takenSeq);
        handOverDone.notify_all();
        while (!readerEnded) {
            if (!serveOne(guard))
                handOverDone.wait(guard);
        }
    }
    ReaderThread->wait();
    delete ReaderThread;
    ReaderThread = nullptr;
}

void TKestrelLink::readerFinished(uint64_t generation, bool lost) {
    if (lost) {
        QMetaObject::invokeMethod(
            this, [this, generation] { onReaderLost(generation); }, Qt::QueuedConnection);
    }
    std::lock_guard guard(handOverLock);
    readerEnded = true;
    handOverDone.notify_all();
}

void TKestrelLink::onReaderLost(uint64_t generation) {
    // Only the reader of the port still open counts; a close or reopen since then wins.
    if (!portOpen || generation != readerGeneration)
        return;
    closeQuietly();
    hangUpOccurred();
}

// --- TRead ---------------------------------------------------------------------------------

TRead::TRead(TKestrelLink* owner, SerialPortInterface* port, uint64_t readerGeneration)
    : link(owner), PortHandle(port), generation(readerGeneration),
      WakeEvent(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TRead::~TRead() {
    if (WakeEvent >= 0)
        ::close(WakeEvent);
}

void TRead::Stop() {
    stopping = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(WakeEvent, &one, sizeof one);
}

void TRead::run() {
    const QString purgeFailed = QStringLiteral("Error clearing Buffers");
    const bool purged = PortHandle->purge();
    // Released before any hand-over: OpenPort waits for it on the main thread.
    purgeDone.release();
    if (!purged)
        link->handOver(TKestrelLink::HandOver::Message, 0, purgeFailed);
    bool lost = false;
    while (!stopping) {
        const SerialWaitResult result = PortHandle->waitForEvent(WakeEvent);
        if (result == SerialWaitResult::HangUp || result == SerialWaitResult::Failed) {
            lost = true;
            break;
        }
        if (result == SerialWaitResult::Woken) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(WakeEvent, &count, sizeof count);
            continue;
        }
        EventMask = EV_RXCHAR;
        link->handOver(TKestrelLink::HandOver::Event, EventMask, QString());
        if (PortHandle->hungUp()) {
            lost = true;
            break;
        }
    }
    // A device that hung up has nothing left to purge.
    if (!lost && !PortHandle->purge())
        link->handOver(TKestrelLink::HandOver::Message, 0, purgeFailed);
    link->readerFinished(generation, lost);
}
