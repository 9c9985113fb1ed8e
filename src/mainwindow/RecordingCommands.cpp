#include "mainwindow/RecordingCommands.h"

#include "graph/GraphNames.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "platform/MessageBox.h"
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
                                         const std::function<bool(const QString&)>&)>& convert) {
    const QString working = NewWorkingFileName(*ctx.temporaryPath);
    const QString name = ctx.graphs->NewDocumentName();
    TGraph* graph = nullptr;
    const RecordingOutcome outcome = convert(working, [&](const QString& plot) {
        graph = ctx.graphs->OpenGraphWindow(name, plot);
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
    return openCapture(
        [&](const QString& working, const auto& take) { return session.finish(working, take); });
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
