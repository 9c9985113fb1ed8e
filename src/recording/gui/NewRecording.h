#pragma once
// The New Recording dialog: records the monitor from the moment it opens, through a
// RecordingSession. Stop ends the recording and hands the session over to convert the capture
// into a new graph window; Cancel throws it away; the close box stops without converting and
// leaves the capture for recovery. A drive that fills up ends the recording as Stop does, with
// what was captured so far.
//
// Beside its counts it can show a graph of what is being recorded (given by the program with
// its controls: this window knows it only as a widget). "Show graph" shows or hides it; with the
// graph the window can be resized and the graph takes the room it gains, without it the window
// keeps its small fixed size.

#include "link/ZEP60.h"
#include "recording/RecordingSession.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TNewRecording : public QDialog {
    Q_OBJECT
public:
    // Receives the stopped session after Stop, to convert its capture (finish).
    using StoppedHandler = std::function<void(RecordingSession& session)>;

    TNewRecording(TZEP60& monitor, QString capturePath, QWidget* parent = nullptr,
                  Recorder::FreeSpaceSource freeSpace = {});
    ~TNewRecording() override;

    void setChoice(const RecordingChoice& choice);
    void setStoppedHandler(StoppedHandler handler) { onStopped = std::move(handler); }

    // Opens the recording (FormShow) and shows the dialog modally; Rejected at once when the
    // capture cannot be created.
    int exec() override;
    // Opening: counters to 0, the capture created, start records written. False, with the
    // error shown, when the capture cannot be created or written.
    bool FormShow();
    // After each update step the session wrote: the label blinks and shows the new counts.
    void UpdateStep();
    void StopButtonClick();
    void CancelButtonClick();

    const Recorder& recorder() const { return Session.recorder(); }
    const RecordingSession& session() const { return Session; }
    bool recording() const { return Session.recording(); }
    const QString& capturePath() const { return capture; }

    // The graph and its controls (the window takes them over); shown while "Show graph" is
    // ticked.
    void setGraph(QWidget* graph, QWidget* controls);
    QWidget* graph() const { return Graph; }
    bool graphShown() const;
    // Ticks or clears "Show graph" as the program's setting says.
    void setShowGraph(bool show);

    QLabel* StatusLabel = nullptr;
    QLabel* TimeValue = nullptr;
    QLabel* CapturedValue = nullptr;
    QLabel* LeftValue = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QCheckBox* ShowGraphBox = nullptr;

signals:
    // A recording is about to begin (before its start records are written).
    void opening();
    // The person ticked or cleared "Show graph".
    void showGraphToggled(bool show);

public slots:
    // Esc: as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The close box: stops the recording; nothing is converted.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStatus(bool recordingNow, bool red);
    void refreshLabels();
    // Ends the recording after a write error: the capture holds what was written so far.
    void writeFailed(const QString& cause);
    void convertAndClose();
    // The graph shown or hidden: the window's size rule and the parts' places.
    void applyGraphShown();
    void layoutGraph();

    QString capture;
    RecordingSession Session;
    StoppedHandler onStopped;
    bool blinkRed = false;
    bool finished = false;
    QGroupBox* StatusGroup = nullptr;
    QWidget* Graph = nullptr;
    QWidget* GraphControls = nullptr;
    QSize graphWindowSize; // the size the person gave the window with the graph
};
