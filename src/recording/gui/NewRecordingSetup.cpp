/*
 * Builds a fixed-size modal form of tick boxes and a slider and turns its state into a
 * RecordingChoice. A click on a box runs through a handler that keeps at least one box of its
 * group ticked, and the status channel's box decides whether the event boxes are enabled. The
 * widgets themselves hold the settings; nothing reaches the recording dialog until OK reads them.
 */
#include "recording/gui/NewRecordingSetup.h"

#include "recording/gui/NewRecording.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Ticks the clicked box again when it was the last one ticked of its group.
template <size_t N> void keepOneTicked(const std::array<QCheckBox*, N>& boxes, QCheckBox* clicked) {
    // The click has already flipped the box when this runs, so finding no ticked box means the
    // person just cleared the last one.
    for (QCheckBox* box : boxes)
        if (box->isChecked())
            return;
    clicked->setChecked(true);
}

} // namespace

TNewRecordingSetup::TNewRecordingSetup(TNewRecording& recording, QWidget* parent)
    : QDialog(parent), recording(recording) {
    setWindowTitle(QStringLiteral("New Recording"));
    setFixedSize(265, 345);
    setModal(true);

    RecordGroup = new QGroupBox(QStringLiteral("Record"), this);
    RecordGroup->setGeometry(8, 6, 249, 232);
    int y = 20;
    for (int c = 0; c < PlotChannelCount; ++c) {
        auto* box = new QCheckBox(plotChannelName(c), RecordGroup);
        box->setGeometry(12, y, 140, 20);
        box->setEnabled(recordableChannel(c));
        box->setChecked(c == ChVoltage);
        connect(box, &QCheckBox::clicked, this, [this, c] { ChannelBoxClick(c); });
        ChannelBoxes[size_t(c)] = box;
        y += 20;
    }
    // The event boxes sit beneath "Monitor status", indented under it.
    for (int i = 0; i < RecordingEventCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(RecordingEventNames[i]), RecordGroup);
        // Two columns, filled row by row from just below the last channel box: index 3 lands at x
        // 136, 20 pixels under index 1.
        box->setGeometry(32 + (i % 2) * 104, y + (i / 2) * 20, 104, 20);
        box->setChecked(i == 0);
        connect(box, &QCheckBox::clicked, this, [this, i] { EventBoxClick(i); });
        EventBoxes[size_t(i)] = box;
    }

    SensitivityGroup = new QGroupBox(QStringLiteral("Sensitivity"), this);
    SensitivityGroup->setGeometry(8, 244, 249, 62);
    TrackBar1 = new QSlider(Qt::Horizontal, SensitivityGroup);
    // The left end is the smallest value and is labelled High, so a smaller number means a more
    // sensitive recording.
    TrackBar1->setRange(RecordingChoice::MinSensitivity, RecordingChoice::MaxSensitivity);
    TrackBar1->setValue(RecordingChoice::MinSensitivity);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setGeometry(44, 18, 161, 32);
    auto* high = new QLabel(QStringLiteral("High"), SensitivityGroup);
    high->setGeometry(8, 22, 34, 20);
    auto* low = new QLabel(QStringLiteral("Low"), SensitivityGroup);
    low->setGeometry(209, 22, 34, 20);

    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setGeometry(48, 312, 75, 26);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setGeometry(142, 312, 75, 26);
    connect(OkButton, &QPushButton::clicked, this, &TNewRecordingSetup::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

RecordingChoice TNewRecordingSetup::choice() const {
    RecordingChoice c;
    for (int ch = 0; ch < PlotChannelCount; ++ch)
        c.Channels[size_t(ch)] = ChannelBoxes[size_t(ch)]->isChecked();
    c.Sensitivity = quint16(TrackBar1->value());
    // The event boxes set no bits: which status bits they stand for is not known, and the
    // Monitor status channel cannot be chosen.
    c.EventMask = 0;
    return c;
}

void TNewRecordingSetup::ChannelBoxClick(int channel) {
    keepOneTicked(ChannelBoxes, ChannelBoxes[size_t(channel)]);
    // Done after keepOneTicked, so a status box that was ticked again leaves the event boxes
    // enabled.
    if (channel == ChMonitorStatus)
        updateEventBoxes();
}

void TNewRecordingSetup::EventBoxClick(int index) {
    keepOneTicked(EventBoxes, EventBoxes[size_t(index)]);
}

void TNewRecordingSetup::OkButtonClick() {
    // Cancel skips this and leaves the recording dialog's choice alone, but the boxes keep what
    // was changed.
    recording.setChoice(choice());
    accept();
}

void TNewRecordingSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The constructor leaves the event boxes enabled, so they are matched to the status box here,
    // before the dialog is used.
    updateEventBoxes();
    // An owner at 100,100 sized 800 by 600 has its centre at 499,399; less this dialog's own
    // centre, 132,172, the corner goes to 367,227.
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

void TNewRecordingSetup::updateEventBoxes() {
    const bool on = ChannelBoxes[ChMonitorStatus]->isChecked();
    for (QCheckBox* box : EventBoxes)
        box->setEnabled(on);
}
