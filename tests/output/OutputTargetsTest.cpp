// Where the plot writers' outputs go on a hostile system: a full disk or a file-size limit
// must be reported with its cause, and a pipe or a device must be written into (export,
// conversion) or refused (edits), never replaced by a regular file.
#include "FileSizeLimit.h"
#include "PlotFixtures.h"
#include "output/TextExport.h"
#include "plot/EditPasses.h"
#include "plot/PlotFileCopy.h"
#include "recording/RecordingConversion.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

QString causeText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// What a writer reports: its error text, empty when it succeeded.
using Writer = std::function<QString(const QString& out)>;

QString exportTo(const QString& plot, const QString& out) {
    try {
        exportPlotTextFile(plot, out, '\t', 1);
    } catch (const DataFileError& e) {
        return e.message();
    }
    return {};
}
QString convertTo(const QString& raw, const QString& out) {
    try {
        convertRecordingFile(raw, out);
    } catch (const DataFileError& e) {
        return e.message();
    }
    return {};
}

mode_t fileType(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Reads everything written into a FIFO while it lives. The test's own read-write handle keeps
// the reader from waiting for a writer that never comes; closing it ends the stream.
class FifoReader {
public:
    explicit FifoReader(const QString& path) {
        keepOpen = ::open(QFile::encodeName(path).constData(), O_RDWR);
        reader = std::thread([this, path] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            char buf[65536];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                data.append(buf, n);
            ::close(fd);
        });
    }
    QByteArray finish() {
        ::close(keepOpen);
        reader.join();
        return data;
    }

private:
    int keepOpen = -1;
    std::thread reader;
    QByteArray data;
};

class OutputTargets : public ::testing::Test {
protected:
    void SetUp() override {
        // 6000 s of voltage and current: a 96 KB stream and about 80 KB of text, more than the
        // limit below and not a whole number of any writer's blocks.
        Records records;
        for (qint32 t = 0; t < 6000; ++t) {
            records.push_back(rec(t, 0, 1200 + t % 50));
            records.push_back(rec(t, 1, t % 30));
        }
        ASSERT_TRUE(writePlot(plot, records));
        ASSERT_TRUE(
            writePlot(clip, {rec(0, 0, 1200), rec(0, 1, 3), rec(9, 0, 1210), rec(9, 1, 3)}));
    }
    EditRange all() const { return {0, 5999, 5999, 0x03}; }

    QTemporaryDir dir;
    const QString plot = dir.filePath("plot.zpf");
    const QString clip = dir.filePath("Clipboard.tmp");
};

} // namespace

TEST_F(OutputTargets, AWriteThatFailsNamesItsCause) {
    const struct {
        const char* name;
        Writer write;
    } writers[] = {
        {"export", [&](const QString& out) { return exportTo(plot, out); }},
        {"convert", [&](const QString& out) { return convertTo(plot, out); }},
        {"copy", [&](const QString& out) { return plotCopy(plot, out, all()).Error; }},
        {"cut",
         [&](const QString& out) {
             return plotCut(plot, out, clip, {0, 10, 5999, 3}).Error;
         }},
        {"paste after",
         [&](const QString& out) {
             return plotPaste(PasteMode::AfterEnd, plot, clip, out, all()).Error;
         }},
        {"paste replace",
         [&](const QString& out) {
             return plotPaste(PasteMode::Replace, clip, plot, out, {-1, -1, 0, 3}).Error;
         }},
        {"byte copy",
         [&](const QString& out) {
             QString error;
             copyPlotFile(plot, out, &error);
             return error;
         }},
    };
    const QString out = dir.filePath("out");
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        QString error;
        {
            FileSizeLimit limit(50000);
            error = w.write(out);
        }
        EXPECT_TRUE(error.startsWith(out)) << error.toStdString();
        EXPECT_TRUE(error.contains(causeText(EFBIG))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(OutputTargets, ExportAndConversionWriteIntoAFifoAndRefuseOtherSpecialFiles) {
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString text = dir.filePath("out.txt"), converted = dir.filePath("out.zpf");
    ASSERT_EQ(exportTo(plot, text), QString());
    ASSERT_EQ(convertTo(plot, converted), QString());

    FifoReader exported(fifo);
    EXPECT_EQ(exportTo(plot, fifo), QString());
    EXPECT_EQ(exported.finish(), readFile(text));
    FifoReader conversion(fifo);
    EXPECT_EQ(convertTo(plot, fifo), QString());
    EXPECT_EQ(conversion.finish(), readFile(converted));
    EXPECT_EQ(fileType(fifo), mode_t(S_IFIFO));

    // A socket is no stream to write into: refused, and left in place.
    const QString socketPath = dir.filePath("sock");
    ASSERT_EQ(::mknod(QFile::encodeName(socketPath).constData(), S_IFSOCK | 0644, 0), 0);
    EXPECT_TRUE(exportTo(plot, socketPath).contains("not a regular file"));
    EXPECT_EQ(fileType(socketPath), mode_t(S_IFSOCK));
}

TEST_F(OutputTargets, ACharacterDeviceIsWrittenIntoAndAFullOneSaysSo) {
    // Nodes of the null and the always-full device made here, so that nothing of the system's
    // /dev is at stake.
    const QString null = dir.filePath("null"), full = dir.filePath("full");
    if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
    EXPECT_EQ(exportTo(plot, null), QString());
    EXPECT_EQ(convertTo(plot, null), QString());
    for (const QString& error : {exportTo(plot, full), convertTo(plot, full)}) {
        EXPECT_TRUE(error.startsWith(full)) << error.toStdString();
        EXPECT_TRUE(error.contains(causeText(ENOSPC))) << error.toStdString();
    }
    EXPECT_EQ(fileType(null), mode_t(S_IFCHR));
    EXPECT_EQ(fileType(full), mode_t(S_IFCHR));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(".~"),
              QStringList());
}
