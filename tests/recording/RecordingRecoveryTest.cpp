// Recovery of a recording the program did not end: the capture as a kill left it (possibly
// ending in part of a record) becomes the working file and is deleted; a capture that cannot
// be converted stays for the next try.

#include "recording/RecordingRecovery.h"

#include "PlotFixtures.h"
#include "platform/DataFileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RecordingRecovery, AKilledRecordingBecomesTheWorkingFileAndItsCaptureGoes) {
    QTemporaryDir dir;
    const QString capture = recordingCapturePath(dir.path());
    EXPECT_EQ(capture, dir.filePath("TemporaryRecording.tmp"));
    EXPECT_FALSE(unfinishedRecordingExists(capture));
    ASSERT_TRUE(writeFile(capture, QByteArray(7, '\0')));
    EXPECT_FALSE(unfinishedRecordingExists(capture)) << "no whole record";

    // Start records at 0, a change at 40 and one at 100; the kill cut the last write short.
    QByteArray raw =
        toBytes({rec(0, 0, 1250), rec(0, 1, -20), rec(40, 0, 1251), rec(100, 0, 1260)});
    raw.append(toBytes({rec(101, 0, 1270)}).left(5));
    ASSERT_TRUE(writeFile(capture, raw));
    ASSERT_TRUE(unfinishedRecordingExists(capture));

    const QString working = dir.filePath("Temp000.tmp");
    const RecordingOutcome outcome = convertCapture(capture, working);
    EXPECT_EQ(outcome.kind, RecordingOutcome::Kind::Opened);
    EXPECT_EQ(outcome.plotFile, working);
    EXPECT_FALSE(QFile::exists(capture));
    EXPECT_EQ(readPlot(working), (Records{rec(0, 0, 1250), rec(0, 1, -20), rec(40, 0, 1251),
                                          rec(99, 0, 1251), rec(100, 0, 1260)}));
}

TEST(RecordingRecovery, AFailedConversionOrAPlotNotTakenKeepsTheCapture) {
    QTemporaryDir dir;
    const QString capture = recordingCapturePath(dir.path());
    ASSERT_TRUE(writeFile(capture, toBytes({rec(0, 0, 1250)})));
    RecordingOutcome outcome = convertCapture(capture, dir.filePath("missing/Temp000.tmp"));
    EXPECT_EQ(outcome.kind, RecordingOutcome::Kind::KeptForRecovery);
    EXPECT_EQ(outcome.capture, capture);
    EXPECT_TRUE(outcome.cause.contains("missing/Temp000.tmp")) << qPrintable(outcome.cause);
    EXPECT_TRUE(unfinishedRecordingExists(capture));

    // No window took the plot (all graph windows in use): the plot goes, the capture stays.
    const QString working = dir.filePath("Temp000.tmp");
    outcome = convertCapture(capture, working, [](const QString&) { return false; });
    EXPECT_EQ(outcome.kind, RecordingOutcome::Kind::KeptForRecovery);
    EXPECT_TRUE(outcome.cause.isEmpty());
    EXPECT_FALSE(QFile::exists(working));
    EXPECT_TRUE(unfinishedRecordingExists(capture));
}

} // namespace
