// zepctl plot print, run as a program: a PDF page of the plot, and the exit codes.
#include "PlotFixtures.h"
#include "ZepctlRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ZepctlPlotPrint, WritesOnePdfPageAndRefusesBadArguments) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("plot.zpf");
    Records records;
    for (int t = 0; t <= 600; t += 10) {
        records.push_back(rec(t, ChVoltage, 1200 + t / 10));
        records.push_back(rec(t, ChCurrent, quint16(-50 + t / 20)));
    }
    ASSERT_TRUE(writePlot(plot, records));
    const QString pdf = dir.filePath("page.pdf");

    for (const QStringList& extra :
         {QStringList{}, QStringList{"--header", "--legend", "--landscape", "--border", "5"},
          QStringList{"--start", "30", "--end", "90", "--header"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        QFile::remove(pdf);
        const ZepctlRun r = zepctl(QStringList{"plot", "print", plot, "--pdf", pdf} + extra);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QByteArray bytes = readFile(pdf);
        EXPECT_TRUE(bytes.startsWith("%PDF")) << bytes.left(16).toStdString();
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
        EXPECT_TRUE(bytes.contains("/Type /Pages"));
    }

    QFile::remove(pdf);
    expectZepctlCases({
        {{"plot", "print", plot}, 2, "--pdf"},
        {{"plot", "print", plot, "--pdf", pdf, "--start", "30"}, 2, "go together"},
        {{"plot", "print", plot, "--pdf", pdf, "--start", "90", "--end", "30"}, 2, "range"},
        {{"plot", "print", plot, "--pdf", pdf, "--start", "0", "--end", "601"}, 2, "range"},
        {{"plot", "print", plot, "--pdf", pdf, "--colour"}, 2, "unknown option"},
        {{"plot", "print", plot, "--pdf", pdf, "--scheme", "No such scheme"}, 2, "no scheme"},
        {{"plot", "print", dir.filePath("missing.zpf"), "--pdf", pdf}, 3, "missing.zpf"},
        {{"plot", "print", plot, "--pdf", plot}, 1, "refused"},
    });
    EXPECT_FALSE(QFile::exists(pdf)); // no run above left a page behind
}

// The page goes where the other writers put theirs: into a pipe as a stream (the pipe stays a
// pipe and its reader gets the page), over a file keeping its mode; a folder given as the plot
// is named as such.
TEST(ZepctlPlotPrint, WritesLikeTheOtherWriters) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("plot.zpf");
    ASSERT_TRUE(writePlot(plot, {rec(0, ChVoltage, 1250), rec(60, ChVoltage, 1260)}));

    const QString fifo = dir.filePath("page.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start("cat", {fifo});
    ASSERT_TRUE(reader.waitForStarted());
    ZepctlRun r = zepctl({"plot", "print", plot, "--pdf", fifo});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_TRUE(reader.readAllStandardOutput().startsWith("%PDF"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "not replaced by a regular file";

    const QString pdf = dir.filePath("page.pdf");
    ASSERT_TRUE(writeFile(pdf, "an older page"));
    ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0640), 0);
    r = zepctl({"plot", "print", plot, "--pdf", pdf});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the mode it had";

    expectZepctlCases(
        {{{"plot", "print", dir.path(), "--pdf", pdf}, 3, dir.path() + ": not a regular file"}});

    // A damaged plot prints its readable part (as the graph window shows it), with a warning.
    ASSERT_TRUE(writePlot(plot, {rec(0, ChVoltage, 1250), rec(60, ChVoltage, 1260),
                                 rec(30, ChVoltage, 1270), rec(90, ChVoltage, 1280)}));
    QFile::remove(pdf);
    r = zepctl({"plot", "print", plot, "--pdf", pdf});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("warning: " + plot + ": damaged plot, cannot be edited: record 3"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("the 2 records before it")) << r.err.toStdString();
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
}

// zepctl hands printing to its companion program; without it the command says which file is
// missing instead of failing silently or printing nothing.
TEST(ZepctlPlotPrint, AMissingCompanionIsNamed) {
    QTemporaryDir dir;
    const QString lone = dir.filePath("zepctl");
    ASSERT_TRUE(QFile::copy(programDir() + "/zepctl", lone));
    QProcess p;
    p.start(lone, {"plot", "print", dir.filePath("plot.zpf"), "--pdf", dir.filePath("page.pdf")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError())
                    .contains(dir.filePath("zepctl-full") + ", which cannot be started"));
    EXPECT_FALSE(QFile::exists(dir.filePath("page.pdf")));
}
