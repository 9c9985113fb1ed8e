// zepctl plot print, run as a program: a PDF page of the plot, and the exit codes.
#include "PlotFixtures.h"
#include "ZepctlRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
