/*
 * Drives a recorder through simulated seconds and compares the capture on disk with the records
 * expected. A test selects channels, opens the capture and starts with a set of values; each
 * updateStep then counts as one second, and stop writes the closing records. The capture is read
 * back during a recording as well as after it, which shows that records reach the disk step by
 * step. Some captures are also converted to a plot, and the last tests cover a failing write and a
 * path that is already taken.
 */
#include "recording/Recorder.h"
#include "recording/RecordingConversion.h"

#include "FileSizeLimit.h"
#include "PlotFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class RecorderTest : public ::testing::Test {
protected:
    // The recorder gets a function for the free space, not a number, so a test can change
    // freeBytes in the middle of a recording.
    RecorderTest() : recorder([this](const QString&) { return freeBytes; }) {}
    QString capture() const { return dir.filePath("TemporaryRecording.tmp"); }
    // Records as they are on disk now, without closing the capture.
    Records onDisk() const { return readPlot(capture()); }
    void select(std::initializer_list<int> channels) {
        // Cleared first, so the channels are exactly those listed, whatever was selected before.
        recorder.selected.fill(false);
        for (int c : channels)
            recorder.selected[c] = true;
    }

    QTemporaryDir dir;
    qint64 freeBytes = 1 << 20;
    Recorder recorder;
    MonitorValues v;
};

} // namespace

// A value is compared with the last one written, not with the one a second earlier. At sensitivity
// 10, 1251, 1255 and 1259 stay within 9 of 1250 and are skipped; 1260 is 10 away and is written;
// 1249 is 11 from that and is written too; 1240 is then 9 away and appears only through stop. At
// sensitivity 1 the last value stands twice at second 6, once from the step and once from stop.
TEST_F(RecorderTest, SensitivityDecidesWhichChangesAreWritten) {
    // Voltages for the seconds 1..6 after a start at 1250.
    const int voltages[] = {1251, 1255, 1259, 1260, 1249, 1240};
    struct Case {
        quint16 sensitivity;
        Records expected;
    };
    const QList<Case> cases = {
        {1,
         {rec(0, 0, 1250), rec(1, 0, 1251), rec(2, 0, 1255), rec(3, 0, 1259), rec(4, 0, 1260),
          rec(5, 0, 1249), rec(6, 0, 1240), rec(6, 0, 1240)}},
        {10, {rec(0, 0, 1250), rec(4, 0, 1260), rec(5, 0, 1249), rec(6, 0, 1240)}},
        {20, {rec(0, 0, 1250), rec(6, 0, 1240)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        select({ChVoltage});
        recorder.setSensitivity(c.sensitivity);
        QFile::remove(capture()); // a capture is never replaced
        recorder.open(capture());
        v.Voltage = 1250;
        recorder.start(v);
        for (int volts : voltages) {
            v.Voltage = quint16(volts);
            recorder.updateStep(v);
        }
        recorder.stop(v);
        recorder.close();
        EXPECT_EQ(onDisk(), c.expected);
        // All six steps count as time, whether or not they wrote a record, and stop adds no
        // second.
        EXPECT_EQ(recorder.recordedTime(), 6);
        EXPECT_EQ(recorder.eventsCaptured(), qint32(c.expected.size()));
    }
}

// Current is compared after it has been rounded to whole amperes, amphours before they are cut to
// 16 bits. A step of one raw unit, 104 to 105, can thus give a record, and so can a change that
// leaves the stored word the same.
TEST_F(RecorderTest, EachChannelComparesItsOwnNewValue) {
    select({ChCurrent, ChAmphours, ChTemperature});
    recorder.open(capture());
    v.Current = 104;      // 10.4 A -> 10
    v.Amphours = 0x10005; // stored as its low 16 bits
    v.Temperature = 2000;
    recorder.start(v);

    v.Current = 105;      // 10.5 A rounds away from zero to 11: a change of one unit
    v.Amphours = 0x00005; // same low 16 bits, yet 65536 units apart
    v.Temperature = 1999;
    recorder.updateStep(v);
    v.Current = 114;    // 11.4 -> 11: no change
    v.Amphours = 32768; // past 3276.7 Ah: read back as negative
    recorder.updateStep(v);
    v.Current = -105; // -10.5 -> -11
    recorder.updateStep(v);
    EXPECT_EQ(onDisk(),
              Records({rec(0, 1, 10), rec(0, 2, 5), rec(0, 6, 2000), rec(1, 1, 11), rec(1, 2, 5),
                       rec(1, 6, 1999), rec(2, 2, 0x8000), rec(3, 1, quint16(-11))}));
    EXPECT_EQ(plotChannelValue(ChAmphours, 0x8000), -32768);
}

TEST_F(RecorderTest, MonitorStatusIsWrittenWhenTheMaskedWordChanges) {
    select({ChMonitorStatus});
    // Bits 6 and 11 give the mask 0x840. The first step changes bit 7 alone and the fourth changes
    // nothing, so neither leaves a record.
    recorder.eventMask = 1 << 6 | 1 << 11;
    recorder.open(capture());
    recorder.start(v);
    v.StatusBit7 = true; // not in the mask
    recorder.updateStep(v);
    v.StatusBit6 = true;
    recorder.updateStep(v);
    v.StatusBit11 = true;
    v.SuperLockActive = true;
    recorder.updateStep(v);
    recorder.updateStep(v);
    EXPECT_EQ(onDisk(), Records({rec(0, 7, 0), rec(2, 7, 0x40), rec(3, 7, 0x840)}));
    // The status word itself is not masked: 0x9C0 is bits 6, 7, 8 and 11. Bit 8 comes from
    // SuperLockActive, which the mask keeps out of the capture.
    EXPECT_EQ(Recorder::monitorStatusWord(v), 0x9C0);
}

TEST_F(RecorderTest, StartAndStopWriteEverySelectedChannelInOrder) {
    // Named out of order on purpose of the check below: records are written by channel number, 0,
    // 5, 6, not in the order of selection.
    select({ChTemperature, ChVoltage, ChTimeToGo});
    recorder.setSensitivity(10);
    recorder.open(capture());
    v.Voltage = 1300;
    v.TimeToGo = 205;
    v.Temperature = 2525;
    recorder.start(v);
    recorder.stop(v); // at once
    recorder.close();
    EXPECT_EQ(onDisk(), Records({rec(0, 0, 1300), rec(0, 5, 205), rec(0, 6, 2525), rec(0, 0, 1300),
                                 rec(0, 5, 205), rec(0, 6, 2525)}));
    recorder.updateStep(v); // stopped: nothing more
    EXPECT_EQ(recorder.recordedTime(), 0);

    // Converted, that is a plot of length 0 holding every selected channel.
    const QString plot = dir.filePath("Temp001.tmp");
    // Both groups stand at time 0. The conversion keeps the first record of each channel there, so
    // six records become three.
    convertRecordingFile(capture(), plot);
    EXPECT_EQ(readPlot(plot), Records({rec(0, 0, 1300), rec(0, 5, 205), rec(0, 6, 2525)}));
}

TEST_F(RecorderTest, EveryStepIsOnDiskBeforeTheNextOneAndTheCountersFollow) {
    select({ChVoltage, ChStateOfCharge});
    recorder.open(capture());
    EXPECT_EQ(recorder.recordedTimeText(), "0:00:00:00");
    EXPECT_EQ(recorder.eventsLeftText(), "0");
    v.Voltage = 1250;
    v.StateOfCharge = 900;
    recorder.start(v);
    EXPECT_EQ(onDisk().size(), 2u);
    struct Step {
        qint64 freeBytes;
        const char* eventsLeft;
    };
    // The text follows the free bytes divided by 7 and rounded down: 7000006 gives 1000000,
    // 7000007 gives one more and so passes the limit of the display, and 13 gives 1. A negative
    // figure shows as 0.
    const Step steps[] = {{7000007, "> 1000000"}, {7000006, "1000000"}, {-1, "0"}, {13, "1"}};
    for (const Step& s : steps) {
        freeBytes = s.freeBytes;
        // One channel changes in each of the four steps, so the two start records grow to six.
        ++v.Voltage;
        recorder.updateStep(v);
        EXPECT_EQ(onDisk().size(), size_t(recorder.eventsCaptured()));
        EXPECT_EQ(recorder.eventsLeftText(), s.eventsLeft);
    }
    EXPECT_EQ(recorder.eventsCapturedText(), "6");
    // Four seconds have already passed, so the total is 3725 seconds: 1 hour, 2 minutes and 5
    // seconds, shown behind a field for the days.
    for (int i = 0; i < 3725 - 4; ++i)
        recorder.updateStep(v);
    EXPECT_EQ(recorder.recordedTimeText(), "0:01:02:05");
    recorder.discard();
    EXPECT_FALSE(QFile::exists(capture()));
}

TEST_F(RecorderTest, ARecordingConvertsToTheHoldSteps) {
    select({ChVoltage});
    recorder.open(capture());
    v.Voltage = 1250;
    recorder.start(v);
    for (int t = 1; t <= 110; ++t) {
        // The blip at 40 is one unit up and one unit down, too small for a hold record. The jump
        // by 10 at 100 gets one at 99 with the old value.
        v.Voltage = t < 100 ? (t == 40 ? 1251 : 1250) : 1260;
        recorder.updateStep(v);
    }
    recorder.stop(v);
    recorder.close();
    const QString plot = dir.filePath("Temp001.tmp");
    convertRecordingFile(capture(), plot);
    EXPECT_EQ(readPlot(plot), Records({rec(0, 0, 1250), rec(40, 0, 1251), rec(41, 0, 1250),
                                       rec(99, 0, 1250), rec(100, 0, 1260), rec(110, 0, 1260)}));
}

TEST_F(RecorderTest, AFailedWriteNamesItsCauseAndLeavesWholeStepsOnly) {
    select({ChVoltage, ChStateOfCharge});
    recorder.open(capture());
    recorder.start(v); // 16 bytes
    {
        // Room for one more record, not for the step's two: the step goes as a whole.
        FileSizeLimit limit(3 * PlotRecord::Size);
        ++v.Voltage;
        ++v.StateOfCharge;
        try {
            recorder.updateStep(v);
            ADD_FAILURE() << "the write past the limit succeeded";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.cause(), "cannot be written (File too large)");
        }
    }
    // Still the 16 bytes of the start: the first record of the failed step would have fitted, but
    // must not stay behind alone.
    EXPECT_EQ(QFileInfo(capture()).size(), 2 * PlotRecord::Size);
    EXPECT_EQ(recorder.eventsCaptured(), 2);
}

TEST_F(RecorderTest, ACaptureIsNeverReplacedSharedOrWrittenThroughALink) {
    const QString elsewhere = dir.filePath("elsewhere");
    struct Case {
        const char* name;
        // Puts an obstacle at the capture path before the recorder tries to open it.
        std::function<void()> plant;
        const char* cause;
    };
    Recorder other;
    const Case cases[] = {
        {"an earlier capture", [&] { ASSERT_TRUE(writeFile(capture(), QByteArray(16, 'x'))); },
         "already exists (the capture of an earlier recording that was never converted)"},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(elsewhere, capture())); },
         "is a symbolic link; a capture is never written through one"},
        {"a recording running", [&] { other.open(capture()); },
         "is being written by another recording"},
    };
    select({ChVoltage});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        const QFileInfo before(capture());
        try {
            recorder.open(capture());
            ADD_FAILURE() << "opened";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.cause(), c.cause);
        }
        // The open failed, so this recorder owns nothing at the path and discard must leave the
        // obstacle where it is.
        recorder.discard(); // only what this recorder made goes
        // QFileInfo::exists follows links and is false for a dangling one, hence the separate
        // question about the link.
        EXPECT_TRUE(QFileInfo(capture()).isSymLink() || QFileInfo::exists(capture()));
        EXPECT_EQ(QFileInfo(capture()).size(), before.size());
        EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "nothing made through the link";
        other.close();
        // Clears the path for the next case. For a link this removes the link itself, not its
        // target.
        QFile::remove(capture());
    }
}
