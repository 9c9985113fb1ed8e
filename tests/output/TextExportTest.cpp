/*
 * Checks the text export of a recorded plot on both levels: in-memory buffers for the exact bytes,
 * files in a temporary folder for replacement, failure and cancellation. Expected tables come from
 * two sources, hand-written rows and a slow reference that walks through time one unit after the
 * other and is compared with the exporter on random plots. Both go through the same line joiner,
 * so a difference in line ends shows up as well. The file tests put an old output in place first,
 * make the export fail or stop, and then compare the old content and the folder listing.
 */
#include "output/TextExport.h"

#include "FileSizeLimit.h"
#include "PlotFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The status check is not fatal: after a failed export the bytes written so far are still
// returned, and the caller's comparison then shows how far it got.
QByteArray exportBytes(const QByteArray& plot, char delimiter = '\t', int every = 1) {
    QBuffer in;
    in.setData(plot);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(exportPlotText(in, out, delimiter, every), StreamResult::Ok);
    return out.data();
}

// The last line is ended too, so {"a", "0"} becomes a CR LF 0 CR LF. An output without the final
// line break does not match.
QByteArray lines(const QStringList& l) {
    return (l.join("\r\n") + "\r\n").toLatin1();
}

// The export as the algorithm states it, one time unit after the other, without skipping.
QByteArray referenceExport(const Records& records, char delimiter, int every) {
    // The value that stands for "no reading" differs by channel: 32767 for channels 1 to 3, 65535
    // for the others. 0x8000 is an ordinary value and prints as -3276.8 on channel 2.
    const int absent[8] = {65535, 32767, 32767, 32767, 65535, 65535, 65535, 65535};
    int held[8];
    std::copy(absent, absent + 8, held);
    bool present[8] = {};
    QStringList out;
    size_t i = 0;
    const auto text = [&](int c) {
        const int v = held[c];
        // Time-to-go: minutes as hundredths of an hour, rounded half up.
        const int s = plotChannelSigned(c) ? qint16(v) : c == 5 ? int(std::lround(v / 0.6)) : v;
        if (c == 7)
            return QString::number(v);
        // Values are whole numbers scaled by 10 or 100; the point is only inserted into the
        // digits, so no floating-point formatting takes part. Channel 5 is already in hundredths
        // here: 345 minutes / 0.6 = 575, printed as 5.75.
        const int decimals = (c == 0 || c == 5 || c == 6) ? 2 : 1;
        // Padding to one digit more than the decimals guarantees a digit before the point: 5
        // becomes 005 and then 0.05. The sign is left out here and put in front afterwards, or the
        // zeros would land before the minus: -1 gives 01 and then -0.1.
        const QString digits = QString::number(std::abs(s)).rightJustified(decimals + 1, '0');
        return (s < 0 ? "-" : "") + digits.left(digits.size() - decimals) + "." +
               digits.right(decimals);
    };
    for (qint64 t = 0;; ++t) {
        // Records are taken strictly in stored order, and one with an earlier time than its
        // predecessor counts as due at once. With times 0, 3, 1, 4 the third record is applied at
        // t = 3, right after the second, and its value is the one printed there.
        while (i < records.size() && records[i].Time <= t) {
            if (records[i].Channel < 8)
                held[records[i].Channel] = records[i].Value;
            ++i;
        }
        if (t == 0) {
            QString title = "Time(Seconds)";
            const char* names[8] = {"Voltage",       "Current",         "Amphours",
                                    "KiloWatthours", "State-of-Charge", "Time-to-go(Hours)",
                                    "Temperature",   "Monitor status"};
            // Columns are fixed once, after the records due at time 0 are applied. A channel that
            // first appears later changes its held value but is never printed.
            for (int c = 0; c < 8; ++c)
                if ((present[c] = held[c] != absent[c]))
                    title += QString(delimiter) + names[c];
            out << title;
        }
        QString line = QString::number(t);
        for (int c = 0; c < 8; ++c)
            if (present[c])
                line += QString(delimiter) + text(c);
        // The held values move on at every time unit; compression only drops lines and averages
        // nothing.
        if (t % every == 0)
            out << line;
        // Tested after the line is written, so the time of the last record still gets its line,
        // and an empty plot yields the title and a single 0.
        if (i == records.size())
            break;
    }
    return lines(out);
}

} // namespace

TEST(TextExport, TableOfHandMadePlots) {
    struct Case {
        const char* what;
        Records plot;
        char delimiter;
        int every;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"empty plot", {}, '\t', 1, {"Time(Seconds)", "0"}},
        {"columns are the channels at time 0; a later channel never gets one",
         {rec(0, 0, 1234), rec(0, 1, 0xFFC8), rec(1, 2, 5), rec(2, 0, 1300)},
         ',',
         1,
         {"Time(Seconds),Voltage,Current", "0,12.34,-5.6", "1,12.34,-5.6", "2,13.00,-5.6"}},
        {"every channel's text",
         {rec(0, 0, 5), rec(0, 1, 7), rec(0, 2, 0x8000), rec(0, 3, 0xFFFF), rec(0, 4, 1000),
          rec(0, 5, 205), rec(0, 6, 2525), rec(0, 7, 65534)},
         ';',
         1,
         {"Time(Seconds);Voltage;Current;Amphours;KiloWatthours;State-of-Charge;"
          "Time-to-go(Hours);Temperature;Monitor status",
          "0;0.05;0.7;-3276.8;-0.1;100.0;3.42;25.25;65534"}},
        {"time-to-go as hours with two decimals of the hour, rounded",
         {rec(0, 5, 345), rec(1, 5, 0), rec(2, 5, 1), rec(3, 5, 60), rec(4, 5, 65534)},
         ',',
         1,
         {"Time(Seconds),Time-to-go(Hours)", "0,5.75", "1,0.00", "2,0.02", "3,1.00", "4,1092.23"}},
        {"compression 1 : 60 over a plot of length 125",
         {rec(0, 0, 1200), rec(125, 0, 1210)},
         '\t',
         60,
         {"Time(Seconds)\tVoltage", "0\t12.00", "60\t12.00", "120\t12.00"}},
        {"values hold over a gap and change where a record is",
         {rec(0, 4, 500), rec(3, 4, 490), rec(5, 4, 480)},
         '\t',
         1,
         {"Time(Seconds)\tState-of-Charge", "0\t50.0", "1\t50.0", "2\t50.0", "3\t49.0", "4\t49.0",
          "5\t48.0"}},
        {"absent markers at time 0 give no column",
         {rec(0, 0, 65535), rec(0, 1, 32767), rec(0, 2, 0x8000), rec(1, 0, 1200)},
         '\t',
         1,
         {"Time(Seconds)\tAmphours", "0\t-3276.8", "1\t-3276.8"}},
        {"a later record of a channel in one group wins; channel codes above 7 change nothing",
         {rec(0, 0, 1200), rec(0, 0, 1250), rec(0, 9, 1), rec(2, 12, 7)},
         '\t',
         1,
         {"Time(Seconds)\tVoltage", "0\t12.50", "1\t12.50", "2\t12.50"}},
        {"a time that goes backwards is taken late instead of never",
         {rec(0, 0, 1200), rec(3, 0, 1300), rec(1, 0, 1100), rec(4, 0, 1000)},
         '\t',
         1,
         {"Time(Seconds)\tVoltage", "0\t12.00", "1\t12.00", "2\t12.00", "3\t11.00", "4\t10.00"}},
        {"compression leaves out the last line when it is not a multiple",
         {rec(0, 6, 2000), rec(13, 6, 2100)},
         ',',
         6,
         {"Time(Seconds),Temperature", "0,20.00", "6,20.00", "12,20.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exportBytes(toBytes(c.plot), c.delimiter, c.every), lines(c.expected));
    }
    // A trailing part record is not a record.
    EXPECT_EQ(exportBytes(toBytes({rec(0, 0, 1200), rec(1, 0, 1300)}) + "\x02\0\0", '\t', 1),
              lines({"Time(Seconds)\tVoltage", "0\t12.00", "1\t13.00"}));
}

TEST(TextExport, SkippingOverGapsMatchesTheLineByLineAlgorithm) {
    // The fixed seed gives the same plots on each run, so a round number from a failure can be
    // reproduced. Adding or reordering draws below changes all plots after that point.
    QRandomGenerator rng(20261215);
    for (int round = 0; round < 300; ++round) {
        Records plot;
        qint32 t = 0;
        // Zero is possible, so empty plots are covered too.
        const int n = rng.bounded(40);
        for (int i = 0; i < n; ++i) {
            const int step = rng.bounded(10);
            // Now and then a jump, a step back or a stray channel code.
            t += step == 0 ? int(rng.bounded(2000)) : step < 8 ? step - 1 : -int(rng.bounded(5));
            const int channel = rng.bounded(10) == 0 ? 8 + rng.bounded(5) : rng.bounded(8);
            // The full 16-bit range includes the absent markers, and the time may have gone below
            // zero; the reference takes such records at time 0.
            plot.push_back(rec(t, channel, int(rng.bounded(65536))));
        }
        const int every = exportCompression(rng.bounded(6));
        const char delimiter = exportDelimiter(rng.bounded(3));
        SCOPED_TRACE(round);
        // Fatal, so the first differing round ends the test instead of flooding the output with
        // long tables.
        ASSERT_EQ(exportBytes(toBytes(plot), delimiter, every),
                  referenceExport(plot, delimiter, every));
    }
}

TEST(TextExport, FilesAreReplacedOnlyByACompleteExport) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("Temp001.tmp");
    const QString text = dir.filePath("out.txt");
    ASSERT_TRUE(writePlot(plot, {rec(0, 0, 1200), rec(100000, 0, 1300)}));
    ASSERT_TRUE(writeFile(text, "old text"));

    try {
        exportPlotTextFile(dir.filePath("missing.tmp"), text, '\t', 1);
        ADD_FAILURE() << "exported a missing file";
    } catch (const DataFileError& e) {
        // The error names the file at fault: the input here, the output in the failed write below.
        EXPECT_EQ(e.path(), dir.filePath("missing.tmp"));
    }
    {
        // At 13 bytes for most lines (five digits, tab, 13.00 style value, CR LF), 100001 lines
        // are far beyond the limit, so writing fails midway. The block ends the limit object's
        // life before the checks that follow.
        FileSizeLimit limit(4096); // the text runs to about 1.3 MB
        try {
            exportPlotTextFile(plot, text, '\t', 1);
            ADD_FAILURE() << "a failed write went unnoticed";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.path(), text);
        }
    }
    EXPECT_EQ(readFile(text), "old text");
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // QDir sorts without regard to case by default, which would put out.txt first; this plain sort
    // puts the capital T first, as expected below.
    files.sort();
    EXPECT_EQ(files, QStringList({"Temp001.tmp", "out.txt"}));

    // With this compression only the times 0 and 100000 are multiples, so a complete export that
    // replaces the old text stays two lines long.
    exportPlotTextFile(plot, text, '\t', 100000);
    EXPECT_EQ(readFile(text), lines({"Time(Seconds)\tVoltage", "0\t12.00", "100000\t13.00"}));
    EXPECT_THROW(exportPlotTextFile(plot, dir.filePath("no/such/folder/out.txt"), '\t', 1),
                 DataFileError);
}

TEST(TextExport, DialogItemsMapToDelimitersAndCompressions) {
    EXPECT_EQ(exportDelimiter(0), '\t');
    EXPECT_EQ(exportDelimiter(1), ',');
    EXPECT_EQ(exportDelimiter(2), ';');
    const int every[] = {1, 6, 10, 60, 100, 600};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(exportCompression(i), every[i]);
}

TEST(TextExportProgress, CancelledExportLeavesNoFileAndKeepsAnOldOne) {
    QTemporaryDir dir;
    const QString plot = dir.filePath("long.zpf");
    Records records;
    for (int t = 0; t < 20000; ++t)
        records.push_back(rec(t, ChVoltage, 1000 + t % 300));
    ASSERT_TRUE(writePlot(plot, records));
    const QString text = dir.filePath("long.txt");

    // Told the share done as it goes; the last report before the end is below 1.
    std::vector<double> reports;
    // The callback's result steers the export: true lets it go on, false ends it with
    // ExportCancelled.
    exportPlotTextFile(plot, text, ',', 1, [&](double done) {
        reports.push_back(done);
        return true;
    });
    // The cancelling callback further down relies on this: it refuses at its second call, so an
    // export with a single report would run to its end.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_LE(reports.back(), 1.0);
    const QByteArray full = readFile(text);
    EXPECT_EQ(full.count("\r\n"), 1 + 20000);

    // Cancelled half way: nothing new, the old file as it was; and no file where none was.
    int calls = 0;
    // Call 1 gives 1 < 2 and goes on, call 2 gives 2 < 2 and cancels. The counter lives outside
    // the callback and must be set back before each use, or the next export would be cancelled at
    // its first report.
    const auto cancelSecond = [&](double) { return ++calls < 2; };
    // The semicolon differs from the comma of the finished file, so even a partly replaced file
    // would fail the comparison.
    EXPECT_THROW(exportPlotTextFile(plot, text, ';', 1, cancelSecond), ExportCancelled);
    EXPECT_EQ(readFile(text), full);
    calls = 0;
    const QString fresh = dir.filePath("fresh.txt");
    EXPECT_THROW(exportPlotTextFile(plot, fresh, ';', 1, cancelSecond), ExportCancelled);
    EXPECT_FALSE(QFile::exists(fresh));
    // Hidden files are listed as well, so a leftover under a dot name would be counted beside the
    // plot and the old text.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no part file left either";

    // Cancelled at the very first report, before a line was written.
    EXPECT_THROW(exportPlotTextFile(plot, fresh, ';', 1, [](double) { return false; }),
                 ExportCancelled);
    EXPECT_THROW(exportPlotTextFile(plot, text, ';', 1, [](double) { return false; }),
                 ExportCancelled);
    EXPECT_EQ(readFile(text), full);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"long.txt", "long.zpf"}));
}
