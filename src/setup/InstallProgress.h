#pragma once
// The progress page: starts the install worker when it shows, shows its status and detail
// texts and its percentage on the painted bar, and when the worker ends creates the menu
// entries and moves the wizard on (to the completion page, or to the fatal error).

#include "setup/WizardPage.h"

class PercentBar;

namespace Installer {

class TInstallThread;

class TInstallProgress : public TWizardPage {
    Q_OBJECT
public:
    explicit TInstallProgress(TMain* owner);
    ~TInstallProgress() override;

    QLabel* statusLabel() const { return status; }
    QLabel* detailLabel() const { return detail; }
    PercentBar* bar() const { return percentBar; }
    bool running() const { return worker != nullptr; }

signals:
    // The worker ended and the wizard moved on (for the tests and the screenshots).
    void installEnded(bool success);

protected:
    void FormShow() override;
    void CancelClick() override;

private:
    void WorkerTerminate();

    QLabel* status;
    QLabel* detail;
    PercentBar* percentBar;
    TInstallThread* worker = nullptr;
};

} // namespace Installer
