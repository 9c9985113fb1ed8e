/*
 * Checks that an output file takes its target's place only when the whole output is ready. The
 * tests commit or drop a PlotOutputFile, copy through copyPlotFile, or interrupt plotCopy in a
 * child process, then look at the target and list the folder. A file with ".~" in its name is a
 * part file, and none may be left behind. Some cases depend on the user: device nodes need the
 * right to create them, and the owner and group checks need root.
 */
#include "plot/PlotOutputFile.h"
#include "PlotFixtures.h"
#include "plot/EditPasses.h"
#include "plot/PlotFileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Hidden and System entries are listed too, so that a leftover part file shows up whatever its
// name or type.
QStringList allFiles(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

TEST(PlotOutputFile, ReplacesOnlyOnCommitAndKeepsPermissions) {
    QTemporaryDir dir;
    const QString target = dir.filePath("plot.zpf");
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_TRUE(
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back instead of using the flags set above, because Qt also reports what the current
    // user may do.
    const auto mode = QFile::permissions(target);
    for (bool sync : {false, true}) {
        const QByteArray before = readFile(target);
        {
            // The inner scope ends this object's life before the folder is listed, since its
            // destructor must clear away the part file.
            PlotOutputFile out(target);
            ASSERT_TRUE(out.open());
            out.device().write("half");
            EXPECT_EQ(readFile(target), before);
        } // dropped without commit
        EXPECT_EQ(allFiles(dir), QStringList({"plot.zpf"}));
        PlotOutputFile out(target);
        ASSERT_TRUE(out.open());
        // Each round writes different content, so the second commit cannot pass on what the first
        // one left.
        out.device().write(sync ? "synced" : "new");
        ASSERT_TRUE(out.commit(sync));
        EXPECT_EQ(readFile(target), sync ? "synced" : "new");
        EXPECT_EQ(QFile::permissions(target), mode);
        EXPECT_EQ(allFiles(dir), QStringList({"plot.zpf"}));
    }
}

TEST(PlotOutputFile, ThroughALinkTheFileIsReplacedAndUnwritableFoldersFail) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.zpf"), link = dir.filePath("link.zpf");
    ASSERT_TRUE(writeFile(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    ASSERT_TRUE(writeFile(dir.filePath("src"), "copied"));
    ASSERT_TRUE(copyPlotFile(dir.filePath("src"), link, &error)) << error.toStdString();
    // The link must survive as a link while the file it points to gets the new content.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "copied");

    EXPECT_FALSE(copyPlotFile(dir.filePath("src"), dir.filePath("none/x.zpf"), &error));
    // The message starts with the path that failed: the output here, the input in the next case.
    EXPECT_TRUE(error.startsWith(dir.filePath("none/x.zpf"))) << error.toStdString();
    EXPECT_FALSE(copyPlotFile(dir.filePath("missing"), real, &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("missing")));
    EXPECT_EQ(readFile(real), "copied");
}

namespace {

// A FIFO, and when the test may create device nodes, a copy of /dev/null's: what an output
// must never be renamed over. Each entry: name, path, the file type it must keep.
struct SpecialFile {
    const char* name;
    QString path;
    mode_t type;
};
// Kinds that cannot be created are left out of the list, so the caller's loop covers one, two or
// no files.
QList<SpecialFile> makeSpecialFiles(const QTemporaryDir& dir) {
    QList<SpecialFile> files;
    const QString fifo = dir.filePath("fifo.zpf");
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0)
        files.append({"fifo", fifo, S_IFIFO});
    const QString device = dir.filePath("device.zpf");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0)
        files.append({"character device", device, S_IFCHR});
    else
        std::printf("[ note ] no device node (mknod: %s): device cases skipped\n",
                    std::strerror(errno));
    return files;
}
// lstat looks at the path itself without following a link. A missing file gives 0, which matches
// none of the expected types.
mode_t fileType(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}
struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

TEST(PlotOutputFile, NeverReplacesAFileThatIsNotARegularOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("src"), "copied"));
    for (const SpecialFile& f : makeSpecialFiles(dir)) {
        SCOPED_TRACE(f.name);
        PlotOutputFile out(f.path);
        EXPECT_FALSE(out.open());
        EXPECT_TRUE(out.errorString().contains("not a regular file"))
            << out.errorString().toStdString();
        QString error;
        EXPECT_FALSE(copyPlotFile(dir.filePath("src"), f.path, &error));
        // Had either attempt renamed a part file over it, the type would now be that of a regular
        // file.
        EXPECT_EQ(fileType(f.path), f.type);
    }
    EXPECT_EQ(allFiles(dir).filter(".~"), QStringList());
}

TEST(PlotOutputFile, KeepsTheReplacedFilesModeOwnerAndGroupAndHonoursWriteProtection) {
    QTemporaryDir dir;
    const QString target = dir.filePath("plot.zpf");
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    if (::geteuid() != 0) {
        // The folder is writable, the file is not: a rename would bypass its protection.
        PlotOutputFile out(target);
        EXPECT_FALSE(out.open());
        EXPECT_TRUE(out.errorString().contains("permission denied"));
        EXPECT_EQ(readFile(target), "old");
        GTEST_SKIP() << "owner and group cases need root";
    }
    // Root may write anything; the new file still keeps 0444, and another user's owner.
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    // Root can open the target under each of these modes, so what is tested is that the new file
    // takes the mode over, with or without write permission.
    for (mode_t mode : {mode_t(0444), mode_t(0640), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        PlotOutputFile out(target);
        ASSERT_TRUE(out.open()) << out.errorString().toStdString();
        out.device().write("new");
        ASSERT_TRUE(out.commit(false)) << out.errorString().toStdString();
        const struct stat st = statOf(target);
        // The mask strips the file type but keeps the setuid, setgid and sticky bits, so an added
        // one would fail as well.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(readFile(target), "new");
    }
}

// A signal in the middle of a pass: the pass's input is a FIFO the test holds open without
// writing, so the child process is in the pass (its part file created) when the signal comes.
// SIGXFSZ: a file-size limit below the output, which the pass must report as a write error.
TEST(PlotOutputFile, SignalsDuringAPassLeaveNoPartFile) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(sig));
        QTemporaryDir dir;
        const QString input = dir.filePath("input.zpf"), clip = dir.filePath("Clipboard.tmp");
        ASSERT_TRUE(writeFile(clip, "old clipboard"));
        Records plot;
        for (qint32 t = 0; t < 5000; ++t)
            plot.push_back(rec(t, 0, 1200 + t % 7));
        if (sig == SIGXFSZ)
            ASSERT_TRUE(writePlot(input, plot));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
        // Flushed before the fork so that the child does not start with a copy of pending output.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed in the child only; the test process keeps its own signal handling.
            removePartFilesOnSignals();
            if (sig == SIGXFSZ) {
                // 20000 bytes are 4 for each of the 5000 records, less than a record's time,
                // channel, reserved byte and value need. SIGXFSZ would by default kill the child,
                // but here the write has to fail with EFBIG and the pass has to return.
                const rlimit limit{20000, 20000};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            const EditResult r = plotCopy(input, clip, {0, 4999, 4999, 0x01});
            // Reached only if the pass returns. The exit code carries the verdict to the parent,
            // and _exit skips destructors, so the child's copy of dir does not delete the folder
            // the parent still uses.
            const bool causeNamed = r.Error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
            ::_exit(!r.Done && causeNamed ? 0 : 1);
        }
        int writer = -1;
        if (sig != SIGXFSZ) {
            // Opening a FIFO for writing blocks until a reader opens it, so from here on the child
            // has its input open.
            writer = ::open(QFile::encodeName(input).constData(), O_WRONLY);
            ASSERT_GE(writer, 0);
            // Waits for the part file in steps of 10 ms, 5 seconds at most.
            for (int i = 0; i < 500 && allFiles(dir).filter(".~").isEmpty(); ++i)
                ::usleep(10000);
            EXPECT_EQ(allFiles(dir).filter(".~").size(), 1) << "the pass never started";
            ::kill(child, sig);
        }
        int status = 0;
        // The writer stays open until the child has ended; closing it earlier would give the pass
        // an end of input, and it could finish without the signal.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (writer >= 0)
            ::close(writer);
        if (sig == SIGXFSZ) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            // The child must die of the signal itself, so that its parent sees an interrupted
            // process and not a normal exit.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        }
        EXPECT_EQ(allFiles(dir).filter(".~"), QStringList());
        // An interrupted or failed copy must leave the earlier clipboard as it was.
        EXPECT_EQ(readFile(clip), "old clipboard");
    }
}
