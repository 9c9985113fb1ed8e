#pragma once
// One recording from the monitor's first values to the plot: the chosen channels and
// sensitivity, the wait for a value of every chosen channel, the recorder fed by the monitor's
// status updates, stop, the conversion and what became of the capture. The New Recording
// window and `zepctl monitor record` both drive it; neither touches the recorder itself.

#include "link/ZEP60.h"
#include "recording/Recorder.h"
#include "recording/RecordingChoice.h"
#include "recording/RecordingOutcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class RecordingSession : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Recording, Stopped };
    enum class Start {
        AtOnce,           // the values the monitor sent so far are the start values
        AfterFreshValues, // at the first status message after a value of every chosen channel
    };
    // Without a status message for this long the monitor counts as silent.
    static constexpr int SilenceMs = 3000;

    explicit RecordingSession(TZEP60& monitor, Recorder::FreeSpaceSource freeSpace = {});
    ~RecordingSession() override;

    void setChoice(const RecordingChoice& choice);
    void setSilenceInterval(int ms) { silence.setInterval(ms); }

    // Creates the capture and begins: Recording at once or Waiting, as start says. Throws
    // DataFileError when the capture cannot be created (the error says why; nothing that
    // was at the path is touched).
    void begin(const QString& capturePath, Start start);
    // The two halves of begin, for a front end that makes sure of the capture's place before
    // it opens the device: create throws as begin does; start listens to the monitor from now.
    void create(const QString& capturePath);
    void start(Start start);
    // Stop: the stop records at the current values, and the capture is closed. A recording
    // still waiting for its first values writes nothing. Returns false (with cause()) when the
    // stop records could not be written; what was captured before stays.
    bool stop();
    // After stop or a write error: converts the capture into plotFile (written beside it and
    // renamed into place) and hands it to take, which says whether it was taken (a graph
    // window opened it). Taken: the capture is deleted. Not taken, or the conversion failed:
    // the plot is removed and the capture kept for recovery. A write error that ended the
    // recording stays in cause(), not in the outcome.
    RecordingOutcome finish(const QString& plotFile,
                            const std::function<bool(const QString&)>& take = {});
    // Cancel: the capture is closed and deleted.
    RecordingOutcome cancel();
    // The close box: stops when still recording and keeps the capture unconverted.
    RecordingOutcome abandon();

    State state() const { return current; }
    const RecordingChoice& chosen() const { return choice; }
    bool recording() const { return current == State::Recording; }
    const Recorder& recorder() const { return rec; }
    const QString& capturePath() const { return rec.capturePath(); }
    // Why the recording ended by itself (a write error), or why stop failed.
    const QString& cause() const { return failure; }
    bool silent() const { return isSilent; }

signals:
    // The start records are written.
    void started();
    // One update step is written: the time and the counts changed.
    void stepped();
    // The records of the start, a step or the stop, once they are in the capture (in the
    // order written; a LiveConversion turns them into the plot's records as they come).
    void recorded(const QList<PlotRecord>& records);
    // A write error ended the recording; the capture holds every whole step before it.
    void failed(const QString& cause);
    // No status message for SilenceMs (true), or the first one after such a silence (false).
    void silenceChanged(bool silent);

private:
    void statusUpdated(const MonitorValues& values);
    void messageDecoded(MonitorAnswer answer);
    bool freshValuesComplete() const;
    void writeFailed(const DataFileError& error);
    void setSilent(bool silent);
    void detach();

    TZEP60& monitor;
    Recorder rec;
    RecordingChoice choice;
    State current = State::Idle;
    ChannelMask fresh = 0; // channels with a value since the session began
    QString failure;
    QTimer silence;
    bool isSilent = false;
    QMetaObject::Connection updates;
    QMetaObject::Connection messages;
};
