/*
 * Exercises the serial link from opening a port to closing it, first against a fake port and then
 * over a pseudo-terminal. A reader thread takes bytes from the port and hands messages and
 * hang-ups to the main thread, where the handlers run when events are served or when ClosePort
 * takes a waiting hand-over. Tests that expect a handler to run therefore wait with waitUntil or
 * serveFor. FakeLink opens, feeds and closes the fake port, Pty plays the other end of a real
 * line, and Watchdog ends the program when a step blocks for good.
 */
#include "link/KestrelLink.h"
#include "FakeSerialPort.h"
#include "LinkTestSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Ends the test program if a step hangs, instead of letting the suite wait forever.
class Watchdog {
public:
    // Looks at done every 10 ms, so 10 seconds are 1000 rounds, and the join in the destructor
    // normally waits no longer than about one round.
    explicit Watchdog(int seconds)
        : thread([this, seconds] {
              for (int i = 0; i < seconds * 100 && !done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              if (!done) {
                  std::fprintf(stderr, "watchdog: the link hung\n");
                  // A blocked call cannot be made to return, so a failed expectation would never
                  // be reported; aborting ends the whole run.
                  std::abort();
              }
          }) {}
    // done has to be set before the join, or the join would last until the time ran out and the
    // program aborted.
    ~Watchdog() {
        done = true;
        thread.join();
    }

private:
    // Must stay declared before thread: members are initialized in this order, and the thread
    // reads done as soon as it starts.
    std::atomic<bool> done{false};
    std::thread thread;
};

// A link on the fake port, open, with its reader past the opening purge.
struct FakeLink {
    // Shared with the link; the test keeps its own pointer to inject bytes and failures and to see
    // what the link did to the port.
    std::shared_ptr<FakeSerialPort> port = std::make_shared<FakeSerialPort>();
    TKestrelLink link;
    std::vector<TKestrelLinkMessage> received;

    FakeLink() {
        link.setSerialPort(port);
        // The handler holds a pointer to this FakeLink, so the object must not be copied or moved.
        link.OnMessageReceive = [this](TKestrelLink*, TKestrelLinkMessage m) {
            received.push_back(m);
        };
    }
    void open() {
        // The check is against the count before opening, because a test may open the same port
        // more than once.
        const int purged = port->purgeCount();
        link.OpenPort();
        // The reader purges the port as it starts; OpenPort returns only after that, so a
        // command sent at once is never thrown away.
        EXPECT_EQ(port->purgeCount(), purged + 1);
    }
    // Closes while received still exists, since ClosePort can run the message handler. Forced
    // failures are cleared first: ClosePort raises on a failing step, and an exception leaving a
    // destructor ends the program.
    ~FakeLink() {
        if (link.isPortOpen()) {
            port->setFailing(FakeSerialPort::Step::Purge, false);
            port->setFailing(FakeSerialPort::Step::RestoreTimeouts, false);
            port->setFailing(FakeSerialPort::Step::Close, false);
            link.ClosePort();
        }
    }
    // Feeds bytes and waits until the reader has handed them over.
    void deliver(const QByteArray& bytes, SerialLineErrors errors = {}) {
        port->inject(bytes, errors);
        EXPECT_TRUE(waitUntil([&] { return port->queuedCount() == 0; }));
        // An empty queue only shows that the reader took the bytes; the extra 5 ms let the
        // hand-over to the main thread run.
        serveFor(5);
    }
};

SerialLineErrors parityError() {
    SerialLineErrors e;
    e.parity = true;
    return e;
}

// The master side plays the monitor and slave is the path the link opens. An empty slave tells a
// test that the setup failed.
struct Pty {
    int master = -1;
    QString slave;
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The slave side can be opened only once grantpt and unlockpt have succeeded.
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(::ptsname(master));
    }
    ~Pty() { closeMaster(); }
    // Setting master to -1 lets a test hang up early and the destructor call this again, without
    // closing a descriptor number that may by then belong to something else.
    void closeMaster() {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
    void write(const QByteArray& bytes) const {
        ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Collects until want bytes are there or the time is up, so the result can be longer or
    // shorter than want.
    QByteArray readSome(int want, int timeoutMs = 3000) const {
        QByteArray got;
        // Without O_NONBLOCK a read with nothing waiting would block, and the time limit would
        // never be looked at. The flag stays set on the master afterwards.
        const int flags = ::fcntl(master, F_GETFL);
        ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
        waitUntil(
            [&] {
                char buf[256];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
                return got.size() >= want;
            },
            timeoutMs);
        return got;
    }
};

} // namespace

// A baud rate goes up to the next one on offer: 3000 becomes 4800 and 19201 becomes 38400, while 0
// and 50000 are held to the ends, 1200 and 38400. Byte size is held to the range 5 to 8. Stop bits
// go up to 1, 1.5 or 2, and anything larger becomes 2.
TEST(KestrelLink, SettersSnapTheirValues) {
    TKestrelLink link;
    EXPECT_EQ(link.BaudRate(), 2400);
    EXPECT_EQ(link.Parity(), pcNone);
    for (const auto& [typed, stored] : std::vector<std::pair<int, int>>{{3000, 4800},
                                                                        {50000, 38400},
                                                                        {1200, 1200},
                                                                        {0, 1200},
                                                                        {19200, 19200},
                                                                        {19201, 38400}}) {
        link.setBaudRate(typed);
        EXPECT_EQ(link.BaudRate(), stored) << typed;
    }
    for (const auto& [typed, stored] : std::vector<std::pair<int, int>>{{9, 8}, {4, 5}, {7, 7}}) {
        link.setByteSize(typed);
        EXPECT_EQ(link.ByteSize(), stored) << typed;
    }
    for (const auto& [typed, stored] : std::vector<std::pair<double, double>>{
             {1.2, 1.5}, {0.5, 1.0}, {1.0, 1.0}, {1.5, 1.5}, {1.6, 2.0}, {3.0, 2.0}}) {
        link.setStopBits(typed);
        EXPECT_EQ(link.StopBits(), stored) << typed;
    }
}

TEST(KestrelLink, OpenPortSetsUpTheDeviceTheMapNames) {
    FakeLink f;
    f.link.setPort(spCOM3);
    f.link.setBaudRate(9600);
    f.link.setParity(pcMark);
    f.link.setByteSize(7);
    f.link.setStopBits(2);
    f.open();
    // No path has been set yet, so the device comes from the map entry for spCOM3.
    EXPECT_EQ(f.port->openedDevice(), "/dev/ttyS0");
    const SerialLineSettings s = f.port->lineSettings();
    EXPECT_EQ(s.baudRate, 9600);
    // The port receives parity as a number; pcMark arrives as 3.
    EXPECT_EQ(s.parity, 3);
    EXPECT_EQ(s.byteSize, 7);
    EXPECT_EQ(s.stopBits, 2.0);
    EXPECT_TRUE(f.port->rts());
    EXPECT_FALSE(f.port->dtr());
    f.link.ClosePort();

    // An explicit path wins over the port chosen with setPort, which is still spCOM3.
    f.link.setDevicePath("/dev/pts/77");
    f.open();
    EXPECT_EQ(f.port->openedDevice(), "/dev/pts/77");
}

TEST(KestrelLink, OpenPortFailuresCloseTheHandleAndSayWhichStepFailed) {
    const std::vector<std::pair<FakeSerialPort::Step, QString>> steps = {
        {FakeSerialPort::Step::SaveTimeouts, "Error retrieving communication time-out parameters!"},
        {FakeSerialPort::Step::SetTimeouts, "Error setting communication time-out parameters!"},
        {FakeSerialPort::Step::ReadSettings, "Error retrieving communication control settings!"},
        {FakeSerialPort::Step::WriteSettings, "Error setting communication control settings!"},
    };
    for (const auto& [step, text] : steps) {
        // A new link for each step, so that one forced failure does not affect the next.
        FakeLink f;
        f.port->setFailing(step);
        try {
            f.link.OpenPort();
            ADD_FAILURE() << "no exception for " << qPrintable(text);
        } catch (const EGeneralCommError& e) {
            EXPECT_EQ(e.message(), text);
        }
        // These steps work on a device that is already open, so OpenPort has to close it again
        // before the exception leaves. As the link is not open either, the FakeLink destructor
        // skips ClosePort.
        EXPECT_FALSE(f.port->isOpen()) << qPrintable(text);
        EXPECT_FALSE(f.link.isPortOpen());
    }

    FakeLink f;
    // A device that cannot be opened raises a different type, which carries the kind of failure
    // and a text for its cause.
    f.port->setOpenFailure(SerialOpenFailure::PermissionDenied);
    try {
        f.link.OpenPort();
        ADD_FAILURE() << "no exception";
    } catch (const EOpenCommError& e) {
        EXPECT_EQ(e.message(), "Error creating communication handle!");
        EXPECT_EQ(e.failure(), SerialOpenFailure::PermissionDenied);
        // No port was chosen here, so the text names the default device.
        EXPECT_TRUE(e.causeText().startsWith("/dev/ttyUSB0: permission denied"));
        // dialout is the group that owns serial devices on many Linux systems.
        EXPECT_TRUE(e.causeText().contains("dialout"));
    }
}

TEST(KestrelLink, ReceivesFramesWholeSplitAndSeveralPerRead) {
    FakeLink f;
    f.open();
    const QByteArray frame = monitorFrame(0x60, {1, 2, 3});
    f.deliver(frame);
    ASSERT_EQ(f.received.size(), 1u);
    EXPECT_EQ(f.received[0].Code, 0x60);
    EXPECT_EQ(f.received[0].Length, 3);
    // Start byte, two header bytes, code, three payload bytes and the end byte make 8.
    EXPECT_EQ(f.link.BytesReceived, 8);

    f.deliver(frame.left(2));
    f.deliver(frame.mid(2, 3));
    // Only five of the eight bytes are in, so there is no second message yet.
    EXPECT_EQ(f.received.size(), 1u);
    f.deliver(frame.mid(5));
    EXPECT_EQ(f.received.size(), 2u);

    f.deliver(monitorFrame(0x61) + monitorFrame(0x62, {7}));
    ASSERT_EQ(f.received.size(), 4u);
    EXPECT_EQ(f.received[2].Code, 0x61);
    EXPECT_EQ(f.received[3].Code, 0x62);
    // A frame without payload is 5 bytes and one with a single payload byte is 6, which gives 27
    // in all.
    EXPECT_EQ(f.link.BytesReceived, 8 + 8 + 5 + 6);
}

TEST(KestrelLink, LineErrorDiscardsTheQueueAndTheHalfFrame) {
    FakeLink f;
    f.open();
    const QByteArray frame = monitorFrame(0x60, {1, 2, 3});
    f.deliver(frame.left(5));
    EXPECT_EQ(f.link.FrameIndex(), 5);
    // These three bytes would have completed the frame. Arriving with a parity error, they are
    // thrown away together with the five already stored, and none of the eight shows in
    // BytesReceived.
    f.deliver(frame.mid(5), parityError());
    EXPECT_EQ(f.link.FrameIndex(), 0);
    EXPECT_TRUE(f.received.empty());
    EXPECT_EQ(f.link.BytesReceived, 0);

    // A hardware overrun alone does not count as a line error.
    SerialLineErrors overrun;
    overrun.overrun = true;
    f.deliver(frame, overrun);
    // The message also shows that the assembler starts afresh after the line error.
    EXPECT_EQ(f.received.size(), 1u);
}

TEST(KestrelLink, SendFramesTheMessageAndCountsWhatWasWritten) {
    FakeLink f;
    f.open();
    TKestrelLinkMessage m;
    // Head0 lacks the high bit of a start byte here; the frame still goes out with 0x80.
    m.Head0 = 0x00;
    m.Head2 = 0x7F;
    m.Code = 0x51;
    f.link.Send(m);
    const QByteArray sent = f.port->written();
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(uint8_t(sent[0]), 0x80);
    EXPECT_EQ(uint8_t(sent[4]), 0xFF);
    EXPECT_EQ(f.link.BytesSent, 5);

    // A write that times out counts as nothing written: BytesSent stays at 5 and WriteBytes
    // returns 0.
    f.port->setWriteTimesOut(true);
    f.link.Send(m);
    EXPECT_EQ(f.link.BytesSent, 5);
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(f.link.WriteBytes(bytes, 3), 0);
}

TEST(KestrelLink, ClosePortFailuresRaiseTheirTexts) {
    const std::vector<std::pair<FakeSerialPort::Step, QString>> steps = {
        {FakeSerialPort::Step::Purge, "Error clearing Buffers!"},
        {FakeSerialPort::Step::RestoreTimeouts, "Error setting timeouts!"},
        {FakeSerialPort::Step::Close, "Error closing communication handle!"},
    };
    for (const auto& [step, text] : steps) {
        // Declared before the FakeLink, so it still exists while the link is closed in that
        // destructor.
        MessageBoxRecorder rec;
        FakeLink f;
        f.open();
        // Set only after opening, because the reader also purges the port when it starts and a
        // purge failure would strike there.
        f.port->setFailing(step);
        try {
            f.link.ClosePort();
            ADD_FAILURE() << "no exception for " << qPrintable(text);
        } catch (const ECloseCommError& e) {
            EXPECT_EQ(e.message(), text);
        }
        // The reader's own purge on the way out reports through a message box.
        const QStringList expected = step == FakeSerialPort::Step::Purge
                                         ? QStringList{"Error clearing Buffers"}
                                         : QStringList{};
        // The box text has no exclamation mark, while the exception text for the same step has
        // one.
        EXPECT_EQ(rec.texts(), expected);
    }
}

TEST(KestrelLink, ClosePortServesAHandOverThatIsWaiting) {
    FakeLink f;
    f.open();
    // The reader hands the event over and waits; the main thread is not serving events.
    f.port->inject(monitorFrame(0x64, {0, 1, 2}));
    {
        // Waits for the hand-over without serving events, which would take it.
        Watchdog dog(10);
        while (!f.link.handOverWaiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        Watchdog dog(10);
        // The reader is blocked until the main thread takes its message, and ClosePort has to wait
        // for the reader to end. If ClosePort did not serve the hand-over itself, each would wait
        // for the other forever.
        f.link.ClosePort();
    }
    EXPECT_FALSE(f.link.isPortOpen());
    // The waiting message is delivered during the close, not dropped.
    ASSERT_EQ(f.received.size(), 1u);
    EXPECT_EQ(f.received[0].Code, 0x64);
}

// The handler runs on the main thread while the reader waits for the hand-over to finish, so a
// ClosePort that simply joined the reader from inside the handler would never return.
TEST(KestrelLink, ClosePortFromTheMessageHandlerDoesNotDeadlock) {
    FakeLink f;
    f.link.OnMessageReceive = [&](TKestrelLink* sender, TKestrelLinkMessage m) {
        f.received.push_back(m);
        sender->ClosePort();
    };
    f.open();
    Watchdog dog(10);
    f.port->inject(monitorFrame(0x60) + monitorFrame(0x61));
    EXPECT_TRUE(waitUntil([&] { return !f.link.isPortOpen(); }));
    // Both frames were injected together, but once the handler has closed the port the second one
    // is not delivered.
    EXPECT_EQ(f.received.size(), 1u);
}

TEST(KestrelLink, HangUpEndsTheReaderClosesThePortAndTellsTheOwner) {
    FakeLink f;
    int lost = 0;
    f.link.OnHangUp = [&](TKestrelLink*) { ++lost; };
    f.open();
    {
        Watchdog dog(10);
        f.port->hangUp();
        EXPECT_TRUE(waitUntil([&] { return lost == 1; }));
    }
    EXPECT_FALSE(f.link.isPortOpen());
    EXPECT_FALSE(f.port->isOpen());
    // Serves events a little longer, so that a second report would be noticed.
    serveFor(20);
    EXPECT_EQ(lost, 1);
    // The same device comes back.
    f.open();
    f.deliver(monitorFrame(0x60));
    EXPECT_EQ(f.received.size(), 1u);
}

TEST(KestrelLinkPty, ExchangesFramesOverAPseudoTerminal) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    TKestrelLink link;
    std::vector<TKestrelLinkMessage> received;
    link.OnMessageReceive = [&](TKestrelLink*, TKestrelLinkMessage m) { received.push_back(m); };
    link.setDevicePath(pty.slave);
    // Even parity with 7 bits is more than a pseudo-terminal can do; it opens all the same.
    link.setParity(pcEven);
    link.setByteSize(7);
    Watchdog dog(20);
    link.OpenPort();
    serveFor(20);
    // Bytes that a terminal would translate or swallow come through unchanged.
    pty.write(monitorFrame(0x60, {0x0D, 0x11, 0x13, 0x0A}));
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].Code, 0x60);
    // Length 4 shows that XON (0x11) and XOFF (0x13) were not swallowed as flow control; the
    // checks on 0x0D and 0x0A below show that line ends were not translated.
    ASSERT_EQ(received[0].Length, 4);
    EXPECT_EQ(received[0].Payload[0], 0x0D);
    EXPECT_EQ(received[0].Payload[1], 0x11);
    EXPECT_EQ(received[0].Payload[3], 0x0A);

    link.Send(monitorMessage(0x5F, {}));
    const QByteArray answer = pty.readSome(5);
    EXPECT_EQ(answer, monitorFrame(0x5F));
    EXPECT_EQ(link.BytesSent, 5);
    link.ClosePort();
}

TEST(KestrelLinkPty, WriteThatCannotFinishInTimeReturnsZero) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    TKestrelLink link;
    link.setDevicePath(pty.slave);
    link.OpenPort();
    // Nobody reads the other end: sooner or later the line is full.
    uint8_t block[128];
    std::fill(std::begin(block), std::end(block), 0x01);
    // Starts at 1 so that the loop is entered. The loop writes at most 20000 * 128 = 2,560,000
    // bytes before it gives up.
    int result = 1;
    for (int i = 0; i < 20000 && result != 0; ++i)
        result = link.WriteBytes(block, int(sizeof block));
    EXPECT_EQ(result, 0);
    // The line is full now, so Send must leave the count alone for a frame that did not go out.
    const int64_t before = link.BytesSent;
    link.Send(monitorMessage(0x5F, {}));
    EXPECT_EQ(link.BytesSent, before);
    link.ClosePort();
}

TEST(KestrelLinkPty, HangUpOfTheOtherEndIsReportedOnce) {
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    TKestrelLink link;
    int lost = 0;
    link.OnHangUp = [&](TKestrelLink*) { ++lost; };
    link.setDevicePath(pty.slave);
    link.OpenPort();
    serveFor(20);
    Watchdog dog(20);
    // Closing the master makes the slave side report a hang-up, as if the device had gone.
    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return lost > 0; }));
    // The reader has ended (the port could only close after joining it), so nothing spins.
    EXPECT_FALSE(link.isPortOpen());
    serveFor(50);
    EXPECT_EQ(lost, 1);
}

TEST(KestrelLinkPty, OpenFailuresAreClassified) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath("locked");
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // With no permission bits left, an ordinary user cannot open the file.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    Pty pty;
    // Keeps the pseudo-terminal open through all the cases, so that a second open of it is refused
    // as busy.
    TKestrelLink holder;
    holder.setDevicePath(pty.slave);
    holder.OpenPort();

    // /dev/null exists and can be opened but is not a terminal, which separates NotSerial from
    // Missing.
    std::vector<std::pair<QString, SerialOpenFailure>> cases = {
        {dir.filePath("no-such-device"), SerialOpenFailure::Missing},
        {"/dev/null", SerialOpenFailure::NotSerial},
    };
    if (::geteuid() != 0) { // root opens anything, also an exclusive terminal
        cases.push_back({locked, SerialOpenFailure::PermissionDenied});
        cases.push_back({pty.slave, SerialOpenFailure::Busy});
    }
    for (const auto& [device, failure] : cases) {
        TKestrelLink link;
        link.setDevicePath(device);
        try {
            link.OpenPort();
            ADD_FAILURE() << "opened " << qPrintable(device);
            link.ClosePort();
        } catch (const EOpenCommError& e) {
            EXPECT_EQ(e.failure(), failure) << qPrintable(device);
            EXPECT_TRUE(e.causeText().startsWith(device + ": ")) << qPrintable(e.causeText());
        }
    }
    holder.ClosePort();
}
