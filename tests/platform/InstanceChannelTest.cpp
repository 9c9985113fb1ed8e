// The single-instance lock and the hand-over channel where other users can reach: names that
// hold any character, a private folder nobody else can take, a listener of another user's.
#include "platform/InstanceChannel.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A message that contains a NUL is split at NULs alone, so a line feed stays part of its name; one
// without a NUL is split at line feeds. Empty pieces give no file. The lengths are passed
// explicitly because a QByteArray made from a plain literal would end at the first NUL: 18 is
// twice eight characters and a NUL.
TEST(HandOver, MessagesKeepEveryNameWhole) {
    const struct {
        const char* what;
        QByteArray message;
        QStringList files;
    } cases[] = {
        {"names ended by NUL", QByteArray("/a/b.zpf\0/c d.zpf\0", 18), {"/a/b.zpf", "/c d.zpf"}},
        {"a name with a line feed", QByteArray("/p/one\ntwo.zpf\0", 15), {"/p/one\ntwo.zpf"}},
        {"an earlier version's lines", "/a.zpf\n/b.zpf\n", {"/a.zpf", "/b.zpf"}},
        {"nothing", QByteArray(), {}},
        {"only separators", QByteArray("\0\0", 2), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHandOver(c.message), c.files) << c.what;
}

// Moves the place of the lock and the socket into a temporary folder of the test. The environment
// belongs to the whole process, and forked children inherit it, so parent and child work out the
// same paths.
class SharedPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR")};
        // No runtime folder: the shared temporary folder is where the lock would go.
        qunsetenv("XDG_RUNTIME_DIR");
        shared = dir.filePath("tmp");
        // The mode is set by a separate chmod because mkpath is subject to the umask. 01777 lets
        // everybody create entries, while the sticky bit keeps users from removing each other's.
        ASSERT_TRUE(QDir().mkpath(shared));
        ::chmod(QFile::encodeName(shared).constData(), 01777);
        qputenv("TMPDIR", QFile::encodeName(shared));
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", saved.first);
        qputenv("TMPDIR", saved.second);
    }
    QTemporaryDir dir;
    QString shared;
    QPair<QByteArray, QByteArray> saved;
};

TEST_F(SharedPlaces, TheLockLivesInAFolderOfTheUsersOwnAndANameWithALineFeedArrivesWhole) {
    const QString own = shared + "/ZEPLink-" + QString::number(::geteuid());
    EXPECT_EQ(SingleInstance::privateFolder(), own);
    // Masking out the owner's and the current user's bits leaves those of group and others, and
    // none of these may be set.
    EXPECT_EQ(QFileInfo(own).permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                    QFile::WriteUser | QFile::ExeUser),
              QFileDevice::Permissions());
    SingleInstance first("HandOverTest");
    ASSERT_TRUE(first.isFirst());
    EXPECT_EQ(QFileInfo(SingleInstance::lockPath("HandOverTest")).absolutePath(), own);
    // The first object still holds the lock here, so a second one is refused even within the same
    // process.
    SingleInstance second("HandOverTest");
    EXPECT_FALSE(second.isFirst());

    // Declared before the channel, whose callback writes into it by reference, so it outlives the
    // channel.
    QStringList received;
    InstanceChannel channel("HandOverTest");
    ASSERT_TRUE(channel.listen([&](const QStringList& files) { received = files; }));
    const QString awkward = dir.filePath("first line\nsecond line.zpf");
    ASSERT_TRUE(InstanceChannel::send("HandOverTest", {awkward}));
    QElapsedTimer clock;
    clock.start();
    // The callback runs from the event loop of this thread, so the loop has to be turned by hand;
    // after five seconds the test goes on and fails at the comparison instead of hanging.
    while (received.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, QStringList{awkward});
}

TEST_F(SharedPlaces, AFolderAnotherUserPlacedFirstLocksNobodyOut) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: a folder of another user's cannot be made here";
    // The very name that privateFolder() would use for this user, now taken by somebody else's
    // folder.
    const QString squatted = shared + "/ZEPLink-" + QString::number(::geteuid());
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    ::chmod(QFile::encodeName(squatted).constData(), 0777);
    // A lock of theirs in it would otherwise keep every copy from starting.
    QFile planted(squatted + "/HandOverTest.lock");
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("1\nZEPLink\nhost\n");
    planted.close();
    // An empty result means that no private folder can be had. The instance below then counts as
    // first, rather than obeying a lock file found in the foreign folder.
    EXPECT_EQ(SingleInstance::privateFolder(), QString());
    SingleInstance instance("HandOverTest");
    EXPECT_TRUE(instance.isFirst()) << "the copy starts";
    EXPECT_FALSE(InstanceChannel::send("HandOverTest", {"/secret/plan.zpf"}, 0))
        << "no listener of theirs is reached";
}

// A listener another user started where ours should be gets no names: the second copy checks
// who listens before it writes.
TEST_F(SharedPlaces, NoNamesGoToAListenerOfAnotherUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: no process of another user's can be started here";
    const QString socket = InstanceChannel::socketPath("HandOverTest");
    ASSERT_FALSE(socket.isEmpty());
    // The child writes one byte here once it is listening; without that, send could run before
    // there is a listener and fail for the wrong reason.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Bound as the owner of the folder, listening as another user: the credentials a peer
        // sees are the listener's.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed first, because the path is copied without its terminating NUL. The path has to be
        // shorter than sun_path.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // The order matters: bind needs the rights to the private folder, the group must change
        // while the process is still root, and listen comes last so that it is done as the other
        // user. The child leaves through _exit so that it does not run the exit handlers it
        // inherited from the test program.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 1) != 0)
            ::_exit(2);
        char ready = 1;
        (void)!::write(report[1], &ready, 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char buffer[256];
        // A peer that connects and closes without writing makes read return 0, which becomes exit
        // code 0; a single byte received makes it 1.
        const ssize_t n = peer >= 0 ? ::read(peer, buffer, sizeof buffer) : -1;
        ::_exit(n > 0 ? 1 : 0);
    }
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    EXPECT_FALSE(InstanceChannel::send("HandOverTest", {"/secret/plan.zpf"}, 0));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // Exit code 2 would mean that the child never got as far as listening.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the listener received nothing";
    ::close(report[0]);
    ::close(report[1]);
    ::unlink(QFile::encodeName(socket).constData());
}

// Ended by a signal (a closed terminal, a logout, kill), the program leaves no lock behind, as
// it leaves none when it ends by Exit.
TEST_F(SharedPlaces, TheLockGoesWhenASignalEndsTheProgram) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Lives until the signal comes: the loop below never ends, so the destructor is not
            // reached and the lock has to be removed on the way out through the signal.
            SingleInstance instance("SignalTest");
            char one = instance.isFirst() ? 1 : 0;
            (void)!::write(ready[1], &one, 1);
            for (;;)
                ::pause();
        }
        char first = 0;
        // Waits until the child has taken the lock; a signal sent earlier would prove nothing.
        ASSERT_EQ(::read(ready[0], &first, 1), 1);
        EXPECT_EQ(first, 1);
        const QString lock = SingleInstance::lockPath("SignalTest");
        // Checked before the signal, since otherwise a lock that was never made would pass as one
        // removed.
        EXPECT_TRUE(QFile::exists(lock));
        ::kill(child, sig);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The signal itself must end the process, not a normal exit after cleaning up, so that a
        // parent such as a shell sees the true cause.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ends as the signal would";
        EXPECT_FALSE(QFile::exists(lock));
        ::close(ready[0]);
        ::close(ready[1]);
    }
}

} // namespace
