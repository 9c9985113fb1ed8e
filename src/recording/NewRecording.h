#pragma once
// The New Recording dialog: records the monitor from the moment it opens. Stop ends the
// recording and hands the capture over to be converted into a new graph window; Cancel
// throws it away; the close box stops without converting and leaves the capture for the next
// start to offer. A drive that fills up ends the recording as Stop does, with what was
// captured so far.

#include "link/ZEP60.h"
#include "recording/Recorder.h"
#include "recording/RecordingChoice.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

class TNewRecording : public QDialog {
    Q_OBJECT
public:
    // Receives the closed capture after Stop (the recording dialog keeps nothing of it).
    using StoppedHandler = std::function<void(const QString& capture)>;

    TNewRecording(TZEP60& monitor, QString capturePath, QWidget* parent = nullptr,
                  Recorder::FreeSpaceSource freeSpace = {});
    ~TNewRecording() override;

    void setChoice(const RecordingChoice& choice);
    void setStoppedHandler(StoppedHandler handler) { onStopped = std::move(handler); }

    // Opens the recording (FormShow) and shows the dialog modally; Rejected at once when the
    // capture cannot be created.
    int exec() override;
    // Opening: counters to 0, the capture created (or truncated), start records written.
    // False, with the error shown, when the capture cannot be written.
    bool FormShow();
    // One update of the monitor's values: the label blinks, the time goes on, the channels
    // that moved are written and the labels show the new counts.
    void UpdateStep();
    void StopButtonClick();
    void CancelButtonClick();

    const Recorder& recorder() const { return Rec; }
    bool recording() const { return Rec.isRecording(); }

    QLabel* StatusLabel = nullptr;
    QLabel* TimeValue = nullptr;
    QLabel* CapturedValue = nullptr;
    QLabel* LeftValue = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    // Esc: as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The close box: stops the recording; nothing is converted.
    void closeEvent(QCloseEvent* event) override;

private:
    void showStatus(bool recordingNow, bool red);
    void refreshLabels();
    void detach();
    // Ends the recording after a write error: the capture holds what was written so far.
    void writeFailed(const DataFileError& error);
    void convertAndClose();

    TZEP60& monitor;
    QString capture;
    Recorder Rec;
    StoppedHandler onStopped;
    bool blinkRed = false;
    bool finished = false;
    QGroupBox* StatusGroup = nullptr;
};
