#pragma once
// The File menu's New command: the New Recording setup dialog, then the recording dialog
// while the monitor is there. A stopped recording is converted into a new graph window named
// "Graph" + number; a recording the program did not end is offered again at the next start,
// and at the next New before anything is recorded over it.
//
// While recording, the recording window shows a live graph of the point data the recording's
// records grow (built whether the graph is shown or not); at Stop the new graph window takes
// that data instead of reading its working file again.

#include "recording/RecordingOutcome.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class GraphSlots;
class LiveGraphData;
class LiveGraphWidget;
class SettingsList;
struct GraphPlotData;
class QAction;
class QMenu;
class QWidget;
class TGraph;
class TNewRecording;
class TNewRecordingSetup;
class TZEP60;
class RecordingSession;

class RecordingCommands : public QObject {
    Q_OBJECT
public:
    struct Context {
        QWidget* owner; // parent of the dialogs
        TZEP60* monitor;
        GraphSlots* graphs;
        QString captureFolder;        // holds TemporaryRecording.tmp
        const QString* temporaryPath; // working files
        // ZEPLink.ini, which keeps "Recording graph" (shown: 1, hidden: 0); none: shown.
        SettingsList* settings = nullptr;
        QString schemesFile; // the live graph's colours; none: the delivered ones
    };
    // The key of ZEPLink.ini that keeps whether the recording window shows its graph.
    static inline const char* const RecordingGraphKey = "Recording graph";
    // Puts "&New..." at the top of the File menu and creates the two dialogs.
    RecordingCommands(QMenu* fileMenu, Context context);
    ~RecordingCommands() override;

    void New1Click();
    // Converts the stopped session's capture into a new working file and opens it in a new
    // graph window; the capture is deleted once the window is open, and kept (with the reason
    // shown) otherwise.
    TGraph* RecordingStopped(RecordingSession& session);
    // At start: a capture left by a recording that never ended is offered for recovery.
    TGraph* offerRecovery();
    // Before a recording: a capture still waiting is offered as at start (Yes: opened; No: the
    // person lets the new recording replace it). False when it could not be opened: nothing
    // is recorded over it then.
    bool makeRoomForRecording();

    QString capturePath() const;
    QAction* newAction() const { return New1; }
    TNewRecordingSetup* setupDialog() const { return Setup; }
    TNewRecording* recordingDialog() const;
    LiveGraphWidget* liveGraph() const { return LiveGraph; }
    const LiveGraphData& liveData() const { return *Live; }

    static inline const char* const RecoverText =
        "The last recording was not finished (the program or the computer stopped during it). "
        "Do you want to open what was recorded?";

private:
    // Converts a capture into a new graph window (the common end of Stop and recovery).
    TGraph* openCapture(
        const std::function<RecordingOutcome(const QString& working,
                                             const std::function<bool(const QString&)>&)>& convert,
        const std::function<GraphPlotData*(const QString& plot)>& loaded = {});
    void recordingOpening();
    Context ctx;
    std::unique_ptr<LiveGraphData> Live;
    LiveGraphWidget* LiveGraph = nullptr;
    QAction* New1 = nullptr;
    TNewRecordingSetup* Setup = nullptr;
    QPointer<TNewRecording> Recording;
};
