#include "mainwindow/RecordingCommands.h"

#include "appearance/SchemeFile.h"
#include "graph/GraphNames.h"
#include "graph/GraphPlotData.h"
#include "graph/LiveGraphData.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/LiveGraphWidget.h"
#include "graph/gui/TGraph.h"
#include "platform/MessageBox.h"
#include "platform/SettingsList.h"
#include "platform/gui/HelpWindow.h"
#include "recording/RecordingRecovery.h"
#include "recording/RecordingSession.h"
#include "recording/gui/NewRecording.h"
#include "recording/gui/NewRecordingSetup.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

RecordingCommands::RecordingCommands(QMenu* fileMenu, Context context)
    : QObject(fileMenu), ctx(std::move(context)) {
    New1 = new QAction(QStringLiteral("&New..."), fileMenu);
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    setHelpContext(New1, 10001);
    fileMenu->insertAction(fileMenu->actions().value(0), New1);
    connect(New1, &QAction::triggered, this, &RecordingCommands::New1Click);

    Recording = new TNewRecording(*ctx.monitor, capturePath(), ctx.owner);
    Recording->setStoppedHandler([this](RecordingSession& session) { RecordingStopped(session); });
    Setup = new TNewRecordingSetup(*Recording, ctx.owner);

    Live = std::make_unique<LiveGraphData>();
    LiveGraph = new LiveGraphWidget(*Live);
    Recording->setGraph(LiveGraph, LiveGraph->controls());
    connect(Recording, &TNewRecording::showGraphToggled, this, [this](bool show) {
        if (ctx.settings)
            ctx.settings->setValue(RecordingGraphKey, show ? "1" : "0");
    });
    connect(Recording, &TNewRecording::opening, this, &RecordingCommands::recordingOpening);
    // The records go into the point data as they reach the capture; the clock runs on in
    // steps that write nothing.
    const RecordingSession& session = Recording->session();
    connect(&session, &RecordingSession::recorded, this, [this](const QList<PlotRecord>& records) {
        Live->put(records);
        LiveGraph->dataChanged(Recording->recorder().recordedTime());
    });
    connect(&session, &RecordingSession::stepped, this,
            [this] { LiveGraph->dataChanged(Recording->recorder().recordedTime()); });
}

// The recording window holds the live graph, which reads the data: it goes first (when the
// main window has not taken it down already).
RecordingCommands::~RecordingCommands() {
    delete Recording.data();
}

TNewRecording* RecordingCommands::recordingDialog() const {
    return Recording;
}

void RecordingCommands::recordingOpening() {
    // Read here: the settings are read after the menus are made.
    Recording->setShowGraph(!ctx.settings ||
                            ctx.settings->value(RecordingGraphKey).value_or("1").trimmed() != "0");
    Live->clear();
    LiveGraph->setScheme(viewingScheme(ctx.schemesFile));
    LiveGraph->reset();
}

QString RecordingCommands::capturePath() const {
    return recordingCapturePath(ctx.captureFolder);
}

void RecordingCommands::New1Click() {
    if (!makeRoomForRecording())
        return;
    if (Setup->exec() != QDialog::Accepted)
        return;
    if (!ctx.monitor->MonitorPresent) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, QStringLiteral("No ZEP60 found!"));
        return;
    }
    // What is left at the capture's place was declined above or holds no whole record: the
    // new recording replaces it. A link or anything else stays, and the recording says why.
    const QFileInfo leftover(capturePath());
    if (leftover.isFile() && !leftover.isSymLink())
        QFile::remove(capturePath());
    Recording->exec();
}

TGraph* RecordingCommands::openCapture(
    const std::function<RecordingOutcome(const QString&,
                                         const std::function<bool(const QString&)>&)>& convert,
    const std::function<GraphPlotData*(const QString& plot)>& loaded) {
    const QString working = NewWorkingFileName(*ctx.temporaryPath);
    const QString name = ctx.graphs->NewDocumentName();
    TGraph* graph = nullptr;
    const RecordingOutcome outcome = convert(working, [&](const QString& plot) {
        graph = ctx.graphs->OpenGraphWindow(name, plot, loaded ? loaded(plot) : nullptr);
        return graph != nullptr;
    });
    if (outcome.kind == RecordingOutcome::Kind::KeptForRecovery)
        // The conversion failed, or no window was free for it (all graph windows in use).
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       outcome.cause.isEmpty()
                           ? QStringLiteral("The recording cannot be opened now; it is offered "
                                            "again at the next start.")
                           : outcome.cause);
    else if (!outcome.cause.isEmpty())
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, outcome.cause);
    return graph;
}

TGraph* RecordingCommands::RecordingStopped(RecordingSession& session) {
    // The stop records are in: the last second is final.
    Live->finish();
    const qint64 converted = Live->records();
    std::optional<GraphPlotData> grown = Live->take();
    return openCapture(
        [&](const QString& working, const auto& take) { return session.finish(working, take); },
        [&](const QString& plot) -> GraphPlotData* {
            // The plot holds what was drawn, record for record: a plot of another length
            // (which nothing should make) is read from its file instead.
            if (!grown || QFileInfo(plot).size() != converted * PlotRecord::Size)
                return nullptr;
            return &*grown;
        });
}

TGraph* RecordingCommands::offerRecovery() {
    const QString capture = capturePath();
    if (!unfinishedRecordingExists(capture))
        return nullptr;
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo, QString::fromLatin1(RecoverText)) !=
        MsgResult::Yes)
        return nullptr;
    return openCapture([&](const QString& working, const auto& take) {
        return convertCapture(capture, working, take);
    });
}

bool RecordingCommands::makeRoomForRecording() {
    const QString capture = capturePath();
    if (!unfinishedRecordingExists(capture) ||
        showMessageBox(MsgIcon::Question, MsgButtons::YesNo, QString::fromLatin1(RecoverText)) !=
            MsgResult::Yes)
        return true;
    return openCapture([&](const QString& working, const auto& take) {
               return convertCapture(capture, working, take);
           }) != nullptr;
}
