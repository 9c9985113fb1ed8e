#pragma once
// The New Recording setup dialog: which channels to record and how sensitive the recording
// is. Created once by the main window; its boxes and track bar keep their positions between
// uses. OK hands the choice to the recording dialog.

#include "plot/PlotStream.h"
#include "recording/RecordingChoice.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TNewRecording;

class TNewRecordingSetup : public QDialog {
    Q_OBJECT
public:
    explicit TNewRecordingSetup(TNewRecording& recording, QWidget* parent = nullptr);

    // The choice the boxes and the track bar show now.
    RecordingChoice choice() const;

    // A channel box was clicked: at least one channel stays ticked; the Monitor status box
    // enables the event boxes.
    void ChannelBoxClick(int channel);
    // An event box was clicked: at least one event stays ticked.
    void EventBoxClick(int index);
    // Copies the choice to the recording dialog and closes with OK.
    void OkButtonClick();

    QCheckBox* channelBox(int channel) const { return ChannelBoxes[size_t(channel)]; }
    QCheckBox* eventBox(int index) const { return EventBoxes[size_t(index)]; }
    QSlider* TrackBar1 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateEventBoxes();

    TNewRecording& recording;
    QGroupBox* RecordGroup = nullptr;
    QGroupBox* SensitivityGroup = nullptr;
    std::array<QCheckBox*, PlotChannelCount> ChannelBoxes{};
    std::array<QCheckBox*, RecordingEventCount> EventBoxes{};
};
