#include "setup/InstallProgress.h"

#include "platform/MessageBox.h"
#include "platform/gui/PercentBar.h"
#include "setup/InstallThread.h"
#include "setup/SetupMain.h"
#include "setup/ShellLinks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Installer {

TInstallProgress::TInstallProgress(TMain* owner) : TWizardPage(owner, "Progress", false) {
    backButton()->hide();
    nextButton()->hide();
    nextButton()->setDefault(false);
    cancelButton()->setDefault(true);
    status = new QLabel(this);
    detail = new QLabel(this);
    // A long folder name must not widen the fixed page.
    detail->setMinimumWidth(1);
    percentBar = new PercentBar(QSize(332, 20), this);
    contents()->addStretch(1);
    contents()->addWidget(status);
    contents()->addWidget(detail);
    contents()->addSpacing(8);
    contents()->addWidget(percentBar, 0, Qt::AlignLeft);
    contents()->addStretch(2);
}

TInstallProgress::~TInstallProgress() {
    if (worker) {
        worker->requestStop();
        worker->wait();
    }
}

void TInstallProgress::FormShow() {
    status->clear();
    detail->clear();
    percentBar->setPercent(0);
    if (worker)
        return;
    worker = new TInstallThread(owner->state(), this);
    connect(worker, &TInstallThread::Status, status, &QLabel::setText);
    connect(worker, &TInstallThread::Detail, detail, [this](const QString& text) {
        detail->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, detail->width()));
    });
    connect(worker, &TInstallThread::Progress, percentBar, &PercentBar::setPercent);
    connect(worker, &QThread::finished, this, &TInstallProgress::WorkerTerminate);
    worker->start();
}

void TInstallProgress::CancelClick() {
    if (!worker)
        return;
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "ZEPLink installation is not complete. Are you sure you want to exit "
                       "Setup?") == MsgResult::Yes &&
        worker)
        worker->requestStop();
}

// The worker's end notification, on the main thread.
void TInstallProgress::WorkerTerminate() {
    const bool success = worker->success();
    const bool stopped = worker->stopped();
    // A failed or stopped installation gets no entry that starts a half-copied program, only
    // the uninstaller's (when it was copied) to remove what is there.
    createShellLinks(owner->state().ApplicationFolder,
                     success ? LinkSet::All : LinkSet::UninstallOnly);
    worker->deleteLater();
    worker = nullptr;
    // A stop the user asked for ends setup without the fatal error box.
    leave(success   ? owner->InstallWindow() + 1
          : stopped ? InstallWindowValue::End
                    : InstallWindowValue::FatalError);
    emit installEnded(success);
}

} // namespace Installer
