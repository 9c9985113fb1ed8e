// The zepctl plot info and edit commands, run as the program they are.
#include "PlotFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Result of one finished zepctl run. The exit code starts at -1, a value no program that exits by
// itself can return, so a run without a usable code cannot be mistaken for a 0, 1, 2 or 3 the
// tests expect.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// runAs: run as that user (through setpriv) when the test runs as root; childLimit: the file
// size limit of the child process, 0 for none.
CliRun zepctl(const QStringList& args, bool unprivileged = false, rlim_t childLimit = 0) {
    QProcess p;
    // The modifier runs in the child between fork and exec, so it has to be set before start() and
    // limits zepctl without limiting the test process. Going past RLIMIT_FSIZE also raises
    // SIGXFSZ, which by default ends a process, so a test that expects an ordinary exit code here
    // also shows that zepctl outlives the signal.
    if (childLimit > 0)
        p.setChildProcessModifier([childLimit] {
            const rlimit limit{childLimit, childLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    // Root passes the kernel's permission checks, so a "permission denied" case has to drop to
    // user 65534, with the supplementary groups cleared too. When the test is not root already,
    // the flag changes nothing and zepctl starts directly.
    if (unprivileged && ::geteuid() == 0)
        p.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                       programDir() + "/zepctl"} +
                               args);
    else
        p.start(programDir() + "/zepctl", args);
    p.waitForFinished(30000);
    // The exit code means something only after a normal exit. A child ended by a signal is
    // reported as -1, so a crash fails even those tests that expect a refusal.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Voltage 1250 -> 1300 at 150, current 1.0 -> -2.0 A at 401, temperature at 701; length 1000.
const Records Plot = {rec(0, 0, 1250),     rec(0, 1, 10),        rec(0, 6, 2000),
                      rec(149, 0, 1250),   rec(150, 0, 1300),    rec(400, 1, 10),
                      rec(401, 1, 0xFFEC), rec(700, 6, 2000),    rec(701, 6, 2100),
                      rec(1000, 0, 1300),  rec(1000, 1, 0xFFEC), rec(1000, 6, 2100)};
// Has the same three channels as Plot, so pasting it needs no --yes. Its length of 50 is the
// figure behind the expected paste results, such as 1000 + 1 + 50 = 1051.
const Records Clip50 = {rec(0, 0, 1200),  rec(0, 1, 5),  rec(0, 6, 2500),
                        rec(50, 0, 1210), rec(50, 1, 5), rec(50, 6, 2500)};

// Gives each test its own temporary folder with a valid plot and a valid clipboard. Tests that
// damage, protect or edit these files write them again themselves where a later step needs the
// originals.
class ZepctlPlot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(writePlot(file, Plot));
        ASSERT_TRUE(writePlot(clip, Clip50));
    }
    // Hidden files are included so that a dot-named temporary file left by an edit shows up. FIFOs
    // and device nodes do not: QDir lists those only with the System flag.
    QStringList filesInDir() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Declared before the two paths because members are initialised in this order and both paths
    // are built from it. Its destructor removes the folder with all that the test left in it.
    QTemporaryDir dir;
    const QString file = dir.filePath("plot.zpf");
    const QString clip = dir.filePath("Clipboard.tmp");
};

} // namespace

TEST_F(ZepctlPlot, InfoCountsRecordsChannelsAndLength) {
    // Adds a record on channel 9 at 1001 and three stray bytes, fewer than the eight of a whole
    // record. The channel 9 record counts among the records, 12 + 1 = 13, but does not move the
    // length from 1000 or appear among the channels. The stray bytes count for nothing.
    ASSERT_TRUE(writeFile(file, toBytes(Plot) + toBytes({rec(1001, 9, 0)}) + "\x01\x02\x03"));
    CliRun r = zepctl({"plot", "info", file, "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o["records"].toInt(), 13);
    EXPECT_EQ(o["length"].toInt(), 1000);
    // One bit per channel: channels 0, 1 and 6 give 0x01 + 0x02 + 0x40 = 0x43.
    EXPECT_EQ(o["mask"].toInt(), 0x43);
    EXPECT_EQ(o["channels"].toArray(), QJsonArray({0, 1, 6}));
    // The counts per channel add up to 12, not to the 13 of "records", because the channel 9
    // record is left out here.
    EXPECT_EQ(o["counts"].toObject(), QJsonObject({{"0", 4}, {"1", 4}, {"6", 4}}));

    r = zepctl({"plot", "info", file});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Voltage, Current, Temperature")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("length: 1000"));

    // An empty file is a plot with no records, not an error. The JSON still carries all five keys,
    // with zeros and empty containers, so a reader need not test for absent ones.
    ASSERT_TRUE(writeFile(file, {}));
    r = zepctl({"plot", "info", "--json", file});
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object(),
              QJsonObject({{"records", 0},
                           {"length", 0},
                           {"mask", 0},
                           {"channels", QJsonArray()},
                           {"counts", QJsonObject()}}));
}

TEST_F(ZepctlPlot, EditsPrintTheNewLengthAndSelection) {
    struct Case {
        QStringList args;
        QString line;
        qint32 lastTime; // of FILE afterwards
    };
    // Removing S to E takes out E - S but leaves a step of one second at the seam: 1000 - (200 -
    // 100) + 1 = 901. A removal from 0 has no seam: 1000 - 300 = 700. Crop keeps 450 - 120 = 330.
    // Paste before moves the old plot to 51, so the selection ends there and not at 50, and the
    // selection 5 to 9 has no effect on it. Paste over gives 1000 - 100 + 50 = 950.
    const Case cases[] = {
        {{"copy", file, "--start", "100", "--end", "200", "--clipboard", clip},
         "length=1000\n",
         1000},
        {{"cut", file, "--start", "100", "--end", "200", "--clipboard", clip}, "length=901\n", 901},
        {{"delete", file, "--start=0", "--end=300"}, "length=700\n", 700},
        {{"crop", file, "--end", "450", "--start", "120"}, "length=330 selection=0,330\n", 330},
        {{"paste", file, "--clipboard", clip, "--mode", "after"},
         "length=1051 selection=1001,1051\n",
         1051},
        {{"paste", file, "--clipboard", clip, "--mode", "before", "--start", "5", "--end", "9"},
         "length=1051 selection=0,51\n",
         1051},
        {{"paste", file, "--clipboard", clip, "--mode", "over", "--start", "100", "--end", "200"},
         "length=950 selection=100,150\n",
         950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The edits work in place, so both files are written anew for each case. Otherwise a case
        // would start from the length the one before it left.
        ASSERT_TRUE(writePlot(file, Plot));
        ASSERT_TRUE(writePlot(clip, Clip50));
        const CliRun r = zepctl(QStringList{"plot"} + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.line);
        const Records after = readPlot(file);
        ASSERT_FALSE(after.empty());
        // Ties the printed length to the file itself: the last record has to carry that time. For
        // copy it is still 1000, since only the clipboard is written.
        EXPECT_EQ(after.back().Time, c.lastTime);
        EXPECT_EQ(filesInDir(), QStringList({"Clipboard.tmp", "plot.zpf"})); // nothing left beside
    }
    // Copy and Cut leave the selection in the clipboard, from 0 to E - S.
    EXPECT_TRUE(zepctl({"plot", "copy", file, "--start", "10", "--end", "60", "--clipboard",
                        dir.filePath("new.tmp")})
                    .exitCode == 0);
    // The selection 10 to 60 is shifted to start at 0, so its last record is at 60 - 10 = 50. The
    // clipboard file did not exist before, so copy also has to create it.
    EXPECT_EQ(readPlot(dir.filePath("new.tmp")).back().Time, 50);
}

TEST_F(ZepctlPlot, PasteChecksChannelsAndAPlotOfLengthZeroTakesTheClipboard) {
    // No channel in common: refused, nothing written.
    ASSERT_TRUE(writePlot(clip, {rec(0, 4, 500), rec(10, 4, 500)}));
    // The clipboard holds only channel 4, which Plot lacks, so there is nothing to paste in any
    // mode. --yes is not offered for this case.
    CliRun r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "after"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), "Unable to paste! There are no common graphlines.");
    EXPECT_EQ(readPlot(file), Plot);

    // Some channels in common: asks, and goes ahead only with --yes, dropping the others.
    ASSERT_TRUE(
        writePlot(clip, {rec(0, 0, 1111), rec(0, 4, 500), rec(10, 0, 1111), rec(10, 4, 500)}));
    // Only channel 0 is shared. The question goes to stderr with exit code 1 and stdout stays
    // empty, so a script that reads the result line gets none until the command is repeated with
    // --yes.
    r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "before"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "All non-common graphlines will be lost. Do you wish to continue?\n"
                     "(repeat with --yes to continue)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readPlot(file), Plot);
    r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "before", "--yes"});
    EXPECT_EQ(r.exitCode, 0);
    // The clipboard is 10 long and the old plot follows one second later: 10 + 1 + 1000 = 1011,
    // with the selection ending where the old plot begins, at 11.
    EXPECT_EQ(r.out, "length=1011 selection=0,11\n");
    // The loss goes both ways: channel 4 of the clipboard is dropped, and so are channels 1 and 6
    // of the plot, leaving bit 0 alone.
    EXPECT_EQ(ScanChannels(file), 0x01);

    // Length 0: whatever the mode, the clipboard replaces the plot, and no selection is left.
    ASSERT_TRUE(writePlot(file, {rec(0, 0, 1300), rec(0, 1, 3), rec(0, 6, 2000)}));
    ASSERT_TRUE(writePlot(clip, Clip50));
    r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "after"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "length=50\n");
    // Compared byte for byte: the clipboard is taken over as it is, not merged with the records
    // the plot had at time 0.
    EXPECT_EQ(readFile(file), readFile(clip));
}

TEST_F(ZepctlPlot, UsageRefusalsAndFileErrorsWriteNothing) {
    const QString missing = dir.filePath("missing.zpf");
    const QString noFolder = dir.filePath("no/such/folder/clip.tmp");
    struct Case {
        QStringList args;
        int exitCode;
        QString inStderr;
    };
    // Exit code 2 is for wrong usage, 1 for a well-formed request that is refused, 3 for a file
    // that cannot be read or written. A selection needs 0 <= S < E <= length, so 200 to 200, -1
    // and 1001 fail with 2, while 0 to 1000 is a valid selection that cut and delete refuse with
    // 1. Paste checks a given selection even in mode "after", which does not use it.
    const Case cases[] = {
        {{"copy", file, "--start", "100", "--end", "200"}, 2, "--clipboard"},
        {{"crop", file, "--start", "100"}, 2, "--end"},
        {{"crop", file, "--start", "x", "--end", "200"}, 2, "'x'"},
        {{"crop", file, "--start", "10", "--end", "200", "--clipboard", clip}, 2, "unknown option"},
        {{"crop", file, file, "--start", "10", "--end", "200"}, 2, "FILE"},
        {{"crop", file, "--start", "200", "--end", "200"}, 2, "selection"},
        {{"crop", file, "--start", "-1", "--end", "200"}, 2, "selection"},
        {{"crop", file, "--start", "10", "--end", "1001"}, 2, "selection"},
        {{"paste", file, "--clipboard", clip, "--mode", "over"}, 2, "selection"},
        {{"paste", file, "--clipboard", clip, "--mode", "sideways"}, 2, "--mode"},
        {{"paste", file, "--clipboard", clip, "--mode", "after", "--start", "5"}, 2, "--end"},
        {{"paste", file, "--clipboard", clip, "--mode", "after", "--start", "5", "--end", "1005"},
         2,
         "selection"},
        {{"cut", file, "--start", "0", "--end", "1000", "--clipboard", clip}, 1, "whole plot"},
        {{"delete", file, "--start", "0", "--end", "1000"}, 1, "whole plot"},
        {{"cut", file, "--start", "1", "--end", "10", "--clipboard", file}, 1, "refused"},
        {{"copy", file, "--start", "1", "--end", "10", "--clipboard", file}, 1, "refused"},
        {{"crop", missing, "--start", "1", "--end", "10"}, 3, missing},
        {{"paste", file, "--clipboard", missing, "--mode", "after"}, 3, missing},
        {{"copy", file, "--start", "1", "--end", "10", "--clipboard", noFolder}, 3, noFolder},
        {{"cut", file, "--start", "1", "--end", "10", "--clipboard", noFolder}, 3, noFolder},
        {{"info", missing}, 3, missing},
        {{"info", file, "--csv"}, 2, "unknown option"},
    };
    // Taken once before the loop, and the files are not rewritten between cases, so a case that
    // changed even one byte fails here and in those after it. This matters most for the cut to a
    // missing folder: the plot must stay whole when its selection could not be stored.
    const QByteArray plotBytes = readFile(file), clipBytes = readFile(clip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = zepctl(QStringList{"plot"} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.inStderr)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(file), plotBytes);
        EXPECT_EQ(readFile(clip), clipBytes);
        EXPECT_EQ(filesInDir(), QStringList({"Clipboard.tmp", "plot.zpf"}));
    }
}

// Edits stop at a stream whose times are not credible and name the first bad record, while info
// still reads it. Each stream is tried first as the plot under all five edits, then as the
// clipboard of a paste.
TEST_F(ZepctlPlot, EditsRefuseDamagedStreamsAndChangeNothing) {
    Records late = Plot, backwards = Plot, huge = Plot;
    late[0].Time = 0x100;               // one flipped byte in the first record's time
    backwards[6].Time = 300;            // record 7 goes back from 400 to 300
    huge[9].Time = qint32(0xF0000000u); // a time of 2^31 s or more
    // The bytes come from a formula rather than a random generator, so a failure can be repeated
    // exactly.
    QByteArray random(4096, '\0');
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString inError;
    };
    // Records are numbered from 1 and are 8 bytes long, so record 7 starts at byte 6 * 8 = 48 and
    // record 10 at 9 * 8 = 72. The time 0xF0000000 is negative as a qint32, but the message has to
    // show it unsigned, as 4026531840.
    const Case streams[] = {
        {"first record late", toBytes(late), "record 1 (byte 0) is the first and has the time 256"},
        {"time going back", toBytes(backwards), "record 7 (byte 48) has the time 300 s, before"},
        {"time of 2^31 s or more", toBytes(huge), "record 10 (byte 72) has the time 4026531840"},
        {"random bytes", random, "damaged plot"},
    };
    const QStringList edits[] = {
        {"copy", file, "--start", "1", "--end", "10", "--clipboard", clip},
        {"cut", file, "--start", "1", "--end", "10", "--clipboard", clip},
        {"delete", file, "--start", "1", "--end", "10"},
        {"crop", file, "--start", "1", "--end", "10"},
        {"paste", file, "--clipboard", clip, "--mode", "after"},
    };
    for (const Case& c : streams) {
        for (const QStringList& edit : edits) {
            SCOPED_TRACE(std::string(c.name) + ": " + edit.first().toStdString());
            ASSERT_TRUE(writeFile(file, c.bytes));
            const CliRun r = zepctl(QStringList{"plot"} + edit);
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_TRUE(r.err.startsWith("zepctl: " + file + ": damaged plot"))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.inError)) << r.err.toStdString();
            // The whole report is a single line, even for random bytes where many records are bad.
            EXPECT_EQ(r.err.count('\n'), 1);
            EXPECT_EQ(readFile(file), c.bytes);
            EXPECT_EQ(readPlot(clip), Clip50);
            EXPECT_EQ(filesInDir(), QStringList({"Clipboard.tmp", "plot.zpf"}));
        }
        // A damaged clipboard is not pasted either; reading commands stay lenient.
        ASSERT_TRUE(writePlot(file, Plot));
        // The plot is valid again at this point, so the error can only come from the clipboard,
        // and the message has to name that file.
        ASSERT_TRUE(writeFile(clip, c.bytes));
        CliRun r = zepctl({"plot", "paste", file, "--clipboard", clip, "--mode", "after"});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.err.contains(clip + ": damaged plot")) << r.err.toStdString();
        EXPECT_EQ(readPlot(file), Plot);
        r = zepctl({"plot", "info", clip});
        EXPECT_EQ(r.exitCode, 0);
        // The next stream's edits expect an intact clipboard, both as the source of the paste and
        // for the comparison with Clip50.
        ASSERT_TRUE(writePlot(clip, Clip50));
    }
}

TEST_F(ZepctlPlot, EditsNeedRegularFilesTheCallerMayWrite) {
    // Opening a FIFO for reading normally blocks until a writer appears, so an edit has to look at
    // the file type before it opens the file. One that opened first would hang until the wait in
    // zepctl() ran out.
    const QString fifo = dir.filePath("fifo.zpf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString device = dir.filePath("device.zpf"); // a node of the null device
    // Making a device node needs a privilege that an ordinary user or a container may lack. The
    // device cases are then left out with a note, and the FIFO cases still run.
    const bool haveDevice =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!haveDevice)
        std::printf("[ note ] cannot make a device node here: device cases skipped\n");
    QStringList specials = {fifo};
    if (haveDevice)
        specials << device;
    for (const QString& special : specials) {
        const QStringList edits[] = {
            {"crop", special, "--start", "1", "--end", "10"},
            {"delete", special, "--start", "1", "--end", "10"},
            {"copy", file, "--start", "1", "--end", "10", "--clipboard", special},
            {"cut", file, "--start", "1", "--end", "10", "--clipboard", special},
            {"paste", special, "--clipboard", clip, "--mode", "after"},
            {"paste", file, "--clipboard", special, "--mode", "after"},
        };
        for (const QStringList& edit : edits) {
            SCOPED_TRACE(edit.join(' ').toStdString());
            const CliRun r = zepctl(QStringList{"plot"} + edit);
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, "zepctl: " + special +
                                 ": not a regular file (an edit needs a regular file)\n");
            EXPECT_EQ(readPlot(file), Plot);
            EXPECT_EQ(readPlot(clip), Clip50);
            // An edit that wrote a new file and renamed it into place would turn the FIFO or
            // device into a regular file, so its type is looked at again after each run.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(special).constData(), &st), 0);
            EXPECT_FALSE(S_ISREG(st.st_mode));
        }
    }

    // Write-protected files in a writable folder, edited by an ordinary user.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    // As root, the files are given to the user zepctl will run as. Mode 0444 is then the only
    // thing that forbids writing; files owned by root would be denied to that user even with mode
    // 0644. The open folder would let a rename replace them, so the edit has to respect the file's
    // own mode.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(clip).constData(), 65534, 65534), 0);
    }
    for (const QString& protectedFile : {file, clip}) {
        ASSERT_EQ(::chmod(QFile::encodeName(protectedFile).constData(), 0444), 0);
        const QStringList edits[] = {
            {"delete", file, "--start", "1", "--end", "10"},
            {"cut", file, "--start", "1", "--end", "10", "--clipboard", clip},
            {"paste", file, "--clipboard", clip, "--mode", "after"},
            {"copy", file, "--start", "1", "--end", "10", "--clipboard", clip},
        };
        for (const QStringList& edit : edits) {
            // Delete and paste write the plot, copy writes the clipboard, and cut writes both. An
            // edit that only reads the protected file would succeed and change the other one, so
            // it is skipped.
            const bool writesIt = protectedFile == clip
                                      ? edit.first() == "cut" || edit.first() == "copy"
                                      : edit.first() != "copy";
            if (!writesIt)
                continue;
            SCOPED_TRACE(edit.join(' ').toStdString());
            const CliRun r = zepctl(QStringList{"plot"} + edit, true);
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, "zepctl: " + protectedFile + ": permission denied\n");
            EXPECT_EQ(readPlot(file), Plot);
            EXPECT_EQ(readPlot(clip), Clip50);
        }
        // Only one file is protected at a time. In the clipboard's round the plot is writable, so
        // the refused cut shows that the plot is not shortened when the clipboard cannot be
        // written.
        ASSERT_EQ(::chmod(QFile::encodeName(protectedFile).constData(), 0644), 0);
    }
    QStringList expected = {"Clipboard.tmp", "fifo.zpf", "plot.zpf"};
    // The listing is sorted by name, which puts the device between "Clipboard.tmp" and "fifo.zpf",
    // at index 1.
    if (haveDevice)
        expected.insert(1, "device.zpf");
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name),
              expected);
}

TEST_F(ZepctlPlot, AnEditAsRootKeepsTheFilesModeOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: another user's file";
    // Root may write this file despite mode 0444, so the edit succeeds. A file newly created by
    // root would belong to root, so the old owner, group and mode have to be carried over. The
    // length is 1000 - 9 + 1 = 992.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const CliRun r = zepctl({"plot", "delete", file, "--start", "1", "--end", "10"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "length=992\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask removes the file type bits and keeps the permission, setuid, setgid and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST_F(ZepctlPlot, AFileSizeLimitIsAWriteErrorThatLeavesNoPartFile) {
    // 4001 records of 8 bytes make 32008 bytes. Under the limit of 20000 each edit below has to
    // fail while writing: delete and paste produce about 32 kB, and the copy of 0 to 3000 needs
    // 3001 * 8 = 24008. The plot has only channel 0, so the paste needs --yes to get as far as
    // writing.
    Records big;
    for (qint32 t = 0; t <= 4000; ++t)
        big.push_back(rec(t, 0, 1200 + t % 9));
    ASSERT_TRUE(writePlot(file, big));
    const QStringList edits[] = {
        {"delete", file, "--start", "1", "--end", "10"},
        {"copy", file, "--start", "0", "--end", "3000", "--clipboard", clip},
        {"paste", file, "--clipboard", clip, "--mode", "before", "--yes"},
    };
    for (const QStringList& edit : edits) {
        SCOPED_TRACE(edit.join(' ').toStdString());
        const CliRun r = zepctl(QStringList{"plot"} + edit, false, 20000);
        EXPECT_EQ(r.exitCode, 3);
        // The system's own text for the error must reach the user, so a full limit is not reported
        // as a general failure.
        EXPECT_TRUE(r.err.contains(QString::fromLocal8Bit(strerror(EFBIG)))) << r.err.toStdString();
        EXPECT_EQ(readPlot(file), big);
        EXPECT_EQ(readPlot(clip), Clip50);
        EXPECT_EQ(filesInDir(), QStringList({"Clipboard.tmp", "plot.zpf"}));
    }
}

TEST_F(ZepctlPlot, ThePlotGroupAloneShowsItsUsage) {
    for (const QStringList& args : {QStringList{"plot"}, QStringList{"plot", "frobnicate"}}) {
        const CliRun r = zepctl(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("zepctl plot crop FILE --start S --end E"))
            << r.err.toStdString();
        // The usage lines must carry the group name once, and a bare "plot" must not be called an
        // unknown command, since the group itself exists.
        EXPECT_FALSE(r.err.contains("zepctl plot plot"));
        EXPECT_FALSE(r.err.contains("unknown command 'plot'\n"));
    }
}

// In a shared sticky folder anyone may place a link under a name another user is expected to
// write. The writers follow links as people expect, except such a link of a third person's: it
// is refused and named, and the file it points at stays as it was.
TEST_F(ZepctlPlot, WritersRefuseALinkAnotherUserPlacedInASharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: a link of another user's cannot be made here";
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Set with chmod after the folder is made, because the umask would reduce a mode given at
    // creation. 01777 is the mode of a shared temporary folder: all may create files, and the
    // sticky bit keeps users from removing each other's.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = dir.filePath("victim");
    const struct {
        const char* what;
        QString target; // the file the link is named as
        QStringList args;
    } writers[] = {
        {"an edit of the plot",
         shared + "/plot.zpf",
         {"plot", "crop", shared + "/plot.zpf", "--start", "1", "--end", "10"}},
        {"a text export", shared + "/plot.txt", {"plot", "export", file, shared + "/plot.txt"}},
        {"a printed page",
         shared + "/plot.pdf",
         {"plot", "print", file, "--pdf", shared + "/plot.pdf"}},
    };
    for (const auto& w : writers) {
        for (const uid_t owner : {uid_t(65534), uid_t(0)}) {
            SCOPED_TRACE(std::string(w.what) + (owner ? ", another user's link" : ", our link"));
            // Written again for each round, because a link of our own is followed and the writer
            // then overwrites this file.
            ASSERT_TRUE(writePlot(victim, Plot));
            // Removes the link of the round before, not the file it points at. QFile::link() fails
            // when the name is already taken.
            QFile::remove(w.target);
            ASSERT_TRUE(QFile::link(victim, w.target));
            // lchown changes the owner of the link itself; chown would follow it and change the
            // victim instead.
            ASSERT_EQ(::lchown(QFile::encodeName(w.target).constData(), owner, owner), 0);
            const CliRun r = zepctl(w.args);
            if (owner) {
                EXPECT_NE(r.exitCode, 0);
                EXPECT_TRUE(r.err.contains(w.target +
                                           ": refused: a link another user placed in a shared "
                                           "folder"))
                    << r.err.toStdString();
                EXPECT_EQ(readPlot(victim), Plot) << "the file the link points at is unchanged";
            } else {
                EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
                EXPECT_NE(readFile(victim), toBytes(Plot)) << "a link of our own is followed";
            }
            // Holds for both owners: a refused link is left in place, and a followed one is
            // written through rather than replaced by a regular file.
            EXPECT_TRUE(QFileInfo(w.target).isSymLink());
        }
    }
}
