#pragma once
// The File menu's New command: the New Recording setup dialog, then the recording dialog
// while the monitor is there. A stopped recording is converted into a new graph window named
// "Graph" + number; a recording the program did not end is offered again at the next start.

#include <QObject>
#include <QString>

class GraphSlots;
class QAction;
class QMenu;
class QWidget;
class TGraph;
class TNewRecording;
class TNewRecordingSetup;
class TZEP60;

class RecordingCommands : public QObject {
    Q_OBJECT
public:
    struct Context {
        QWidget* owner; // parent of the dialogs
        TZEP60* monitor;
        GraphSlots* graphs;
        QString captureFolder;        // holds TemporaryRecording.tmp
        const QString* temporaryPath; // working files
    };
    // Puts "&New..." at the top of the File menu and creates the two dialogs.
    RecordingCommands(QMenu* fileMenu, Context context);

    void New1Click();
    // Converts the capture into a new working file and opens it in a new graph window; the
    // capture is deleted once the window is open, and kept (with the reason shown) otherwise.
    TGraph* RecordingStopped(const QString& capture);
    // At start: a capture left by a recording that never ended is offered for recovery.
    TGraph* offerRecovery();

    QString capturePath() const;
    QAction* newAction() const { return New1; }
    TNewRecordingSetup* setupDialog() const { return Setup; }
    TNewRecording* recordingDialog() const { return Recording; }

    static inline const char* const RecoverText =
        "The last recording was not finished (the program or the computer stopped during it). "
        "Do you want to open what was recorded?";

private:
    Context ctx;
    QAction* New1 = nullptr;
    TNewRecordingSetup* Setup = nullptr;
    TNewRecording* Recording = nullptr;
};
