// The New Recording dialogs: the setup dialog's box rules and what OK hands over; the
// recording dialog's labels and blinking, and what Stop, Cancel, Esc, the close box and a full
// drive leave of the capture.

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "plot/PlotStream.h"
#include "recording/gui/NewRecording.h"
#include "recording/gui/NewRecordingSetup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the two dialogs in-process against a TZEP60 object, with the capture file in a temporary
// folder. The recording tests start with open(), advance the recording by feeding status messages
// to zep through step(), and then end it in one of several ways. What an ending leaves behind is
// judged from three places: the labels, the paths the stopped handler collected in stopped, and
// the capture file as read back by recordsOf(). That function returns an empty list when the file
// cannot be opened, so an expected record count also proves that the file is there.
std::vector<PlotRecord> recordsOf(const QString& path) {
    std::vector<PlotRecord> records;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return records;
    PlotChunkReader in(f);
    PlotRecord r;
    while (in.next(r))
        records.push_back(r);
    return records;
}

class NewRecordingTest : public ::testing::Test {
protected:
    NewRecordingTest() {
        recording.setStoppedHandler(
            [this](RecordingSession& session) { stopped << session.capturePath(); });
    }
    // The initializer of recording below calls this, so dir has to be declared, and thereby
    // constructed, before it.
    QString capture() const { return dir.filePath("TemporaryRecording.tmp"); }
    // The monitor's status message: one update step while a recording listens.
    void step() {
        // The message goes straight to the decoder, so a test decides when a step happens and
        // nothing has to be waited for. One step moves the recorded time on by one, from
        // 0:00:00:00 to 0:00:00:01.
        TKestrelLinkMessage status;
        status.Code = 0x67;
        status.Length = 3;
        zep.DecodeMessage(&zep, status);
    }
    // Whether the recording still follows the monitor: a step moves its time on.
    bool listening() {
        // The check is itself a step: while a recording is running it advances the time and may
        // add records, so it belongs after the ending under test.
        const qint32 before = recording.recorder().recordedTime();
        step();
        return recording.recorder().recordedTime() != before;
    }
    bool red() const {
        return recording.StatusLabel->palette().color(QPalette::Window) == QColor(Qt::red);
    }
    // Voltage and current chosen, sensitivity 1, and the recording opened.
    void open() {
        RecordingChoice choice;
        // Only current is set here; voltage is already ticked in a default RecordingChoice, which
        // is why an opened recording starts with two records.
        choice.Channels[ChCurrent] = true;
        recording.setChoice(choice);
        ASSERT_TRUE(recording.FormShow());
        recording.show();
    }

    QTemporaryDir dir;
    TZEP60 zep;
    // The lambda given to recording reads this member at each call, so a test can change the free
    // space while a recording runs.
    qint64 freeBytes = 7000007;
    TNewRecording recording{zep, capture(), nullptr, [this](const QString&) { return freeBytes; }};
    QStringList stopped;
    MessageBoxRecorder boxes;
};

TEST_F(NewRecordingTest, SetupBoxesKeepOneChannelAndEventTickedAndOkHandsTheChoiceOver) {
    TNewRecordingSetup setup(recording);
    setup.show();
    EXPECT_TRUE(setup.channelBox(ChVoltage)->isChecked());
    for (int c = 0; c < PlotChannelCount; ++c)
        EXPECT_EQ(setup.channelBox(c)->isEnabled(), c != ChKiloWatthours && c != ChMonitorStatus)
            << c;
    for (int i = 0; i < RecordingEventCount; ++i)
        EXPECT_FALSE(setup.eventBox(i)->isEnabled()) << "Monitor status is not ticked";
    EXPECT_EQ(setup.TrackBar1->minimum(), 1);
    EXPECT_EQ(setup.TrackBar1->maximum(), 10);

    // The last ticked channel cannot be unticked; another one ticked first, it can.
    setup.channelBox(ChVoltage)->click();
    // click() unticks the box first and the dialog's handler then ticks it again, so the box ends
    // as it began.
    EXPECT_TRUE(setup.channelBox(ChVoltage)->isChecked());
    setup.channelBox(ChTimeToGo)->click();
    setup.channelBox(ChVoltage)->click();
    EXPECT_FALSE(setup.channelBox(ChVoltage)->isChecked());
    EXPECT_TRUE(setup.channelBox(ChTimeToGo)->isChecked());

    // With Monitor status ticked the event boxes take part, keeping one ticked among them.
    setup.channelBox(ChMonitorStatus)->setChecked(true);
    // setChecked() does not emit clicked, so the handler that enables the event boxes is called by
    // hand, here and after the unticking below.
    setup.ChannelBoxClick(ChMonitorStatus);
    for (int i = 0; i < RecordingEventCount; ++i)
        EXPECT_TRUE(setup.eventBox(i)->isEnabled());
    EXPECT_TRUE(setup.eventBox(0)->isChecked());
    setup.eventBox(0)->click();
    EXPECT_TRUE(setup.eventBox(0)->isChecked());
    // Time to go is still ticked, so Monitor status is not the last channel and may be unticked.
    setup.channelBox(ChMonitorStatus)->setChecked(false);
    setup.ChannelBoxClick(ChMonitorStatus);
    EXPECT_FALSE(setup.eventBox(0)->isEnabled());

    setup.TrackBar1->setValue(10);
    setup.OkButton->click();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    // The choice is read from the recording's session, not from the setup dialog, which proves
    // that OK passed it on.
    const RecordingChoice& r = recording.session().chosen();
    EXPECT_EQ(r.Channels, (std::array<bool, PlotChannelCount>{false, false, false, false, false,
                                                              true, false, false}));
    EXPECT_EQ(r.Sensitivity, 10);
    // Event box 0 was ticked while it was enabled, yet no event enters the mask once Monitor
    // status is unticked.
    EXPECT_EQ(r.EventMask, 0);

    // The boxes and the track bar keep their positions for the next time.
    setup.show();
    EXPECT_TRUE(setup.channelBox(ChTimeToGo)->isChecked());
    EXPECT_FALSE(setup.channelBox(ChVoltage)->isChecked());
    EXPECT_EQ(setup.TrackBar1->value(), 10);
}

TEST_F(NewRecordingTest, LabelsCountAndTheStatusBlinksOnEachStep) {
    EXPECT_EQ(recording.StatusLabel->text(), "[ Stopped ]");
    // Set before opening, so that the start record holds 1250 and the 1251 below is a change of
    // exactly one, enough at sensitivity 1.
    zep.Voltage = 1250;
    open();
    EXPECT_EQ(recording.StatusLabel->text(), "[ Recording ]");
    EXPECT_TRUE(red());
    EXPECT_EQ(recording.TimeValue->text(), "0:00:00:00");
    EXPECT_EQ(recording.CapturedValue->text(), "2");
    // A record takes 7 bytes: 7000007 / 7 = 1000001 records would fit, just above the limit from
    // which the label shows only "> 1000000".
    EXPECT_EQ(recording.LeftValue->text(), "> 1000000");

    // The next step asks for the free space again: 700 / 7 = 100 records left.
    freeBytes = 700;
    zep.Voltage = 1251;
    step();
    EXPECT_FALSE(red());
    EXPECT_EQ(recording.TimeValue->text(), "0:00:00:01");
    EXPECT_EQ(recording.CapturedValue->text(), "3");
    EXPECT_EQ(recording.LeftValue->text(), "100");
    // The voltage has not changed since the last step, so the status blinks but no record is
    // added.
    step();
    EXPECT_TRUE(red());
    EXPECT_EQ(recording.CapturedValue->text(), "3");
    recording.CancelButtonClick();
}

TEST_F(NewRecordingTest, StopWritesStopRecordsAndHandsTheCaptureOver) {
    open();
    step();
    recording.StopButtonClick();
    EXPECT_FALSE(recording.isVisible());
    EXPECT_EQ(recording.result(), QDialog::Accepted);
    EXPECT_EQ(stopped, QStringList{capture()});
    EXPECT_EQ(recording.StatusLabel->text(), "[ Stopped ]");
    const auto records = recordsOf(capture());
    ASSERT_EQ(records.size(), 4u); // start and stop records of the two channels
    // The records at 0 and 1 are the start records; the stop records follow at the time reached
    // after one step.
    EXPECT_EQ(records[2].Time, 1);
    EXPECT_EQ(records[3].Channel, ChCurrent);
}

TEST_F(NewRecordingTest, CancelAndEscDiscardTheCapture) {
    // Both rounds use the same dialog, so the second also shows that a recording can be opened
    // again after its capture was discarded.
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        open();
        ASSERT_TRUE(QFile::exists(capture()));
        if (esc) {
            // sendEvent() delivers at once and does not take ownership, so the event can live on
            // the stack.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&recording, &escape);
        } else
            recording.CancelButton->click();
        EXPECT_FALSE(recording.isVisible());
        EXPECT_FALSE(QFile::exists(capture()));
        EXPECT_FALSE(listening());
        EXPECT_TRUE(stopped.isEmpty());
    }
}

TEST_F(NewRecordingTest, TheCloseBoxStopsWithoutConvertingAndKeepsTheCapture) {
    open();
    step();
    recording.close();
    EXPECT_FALSE(recording.isVisible());
    // Unlike Stop, closing the window does not call the stopped handler, though it writes the same
    // stop records.
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_FALSE(listening());
    EXPECT_EQ(recordsOf(capture()).size(), 4u) << "stop records written";
}

TEST_F(NewRecordingTest, AFullDriveEndsTheRecordingWithWhatWasCaptured) {
    open();
    {
        // The two start records already fill this limit, so the third record, which the changed
        // voltage calls for, cannot be written.
        FileSizeLimit limit(2 * PlotRecord::Size);
        zep.Voltage = 1300;
        step();
    }
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().icon, MsgIcon::Error);
    EXPECT_FALSE(recording.isVisible());
    EXPECT_FALSE(listening());
    // The handler gets the capture just as after Stop, so what was recorded before the drive
    // filled up is still handed over.
    EXPECT_EQ(stopped, QStringList{capture()});
    // Only the start records are there; the stop records found no room either.
    EXPECT_EQ(recordsOf(capture()).size(), 2u);
}

} // namespace
