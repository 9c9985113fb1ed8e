#include "mainwindow/RecordingCommands.h"

#include "graph/GraphNames.h"
#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"
#include "recording/NewRecording.h"
#include "recording/NewRecordingSetup.h"
#include "recording/RecordingConversion.h"
#include "recording/RecordingRecovery.h"

#include <QAction>
#include <QFile>
#include <QMenu>

RecordingCommands::RecordingCommands(QMenu* fileMenu, Context context)
    : QObject(fileMenu), ctx(std::move(context)) {
    New1 = new QAction(QStringLiteral("&New..."), fileMenu);
    New1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    setHelpContext(New1, 10001);
    fileMenu->insertAction(fileMenu->actions().value(0), New1);
    connect(New1, &QAction::triggered, this, &RecordingCommands::New1Click);

    Recording = new TNewRecording(*ctx.monitor, capturePath(), ctx.owner);
    Recording->setStoppedHandler([this](const QString& capture) { RecordingStopped(capture); });
    Setup = new TNewRecordingSetup(*Recording, ctx.owner);
}

QString RecordingCommands::capturePath() const {
    return recordingCapturePath(ctx.captureFolder);
}

void RecordingCommands::New1Click() {
    if (Setup->exec() != QDialog::Accepted)
        return;
    if (!ctx.monitor->MonitorPresent) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, QStringLiteral("No ZEP60 found!"));
        return;
    }
    Recording->exec();
}

TGraph* RecordingCommands::RecordingStopped(const QString& capture) {
    const QString working = NewWorkingFileName(*ctx.temporaryPath);
    const QString name = ctx.graphs->NewDocumentName();
    try {
        convertRecordingFile(capture, working);
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        return nullptr;
    }
    TGraph* graph = ctx.graphs->OpenGraphWindow(name, working);
    if (!graph) {
        // No window for it (all graph windows in use): the capture stays for the next start.
        QFile::remove(working);
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       QStringLiteral("The recording cannot be opened now; it is offered again "
                                      "at the next start."));
        return nullptr;
    }
    QFile::remove(capture);
    return graph;
}

TGraph* RecordingCommands::offerRecovery() {
    const QString capture = capturePath();
    if (!unfinishedRecordingExists(capture))
        return nullptr;
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo, QString::fromLatin1(RecoverText)) !=
        MsgResult::Yes)
        return nullptr;
    return RecordingStopped(capture);
}
