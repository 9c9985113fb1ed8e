#pragma once
// The uninstaller's window: asks once, then removes ZEPLink step by step with a check mark per
// part, a status line and the percentage bar; "&Ok" leaves and starts the clean-up script that
// removes the uninstaller itself.

#include "uninstall/Removal.h"
#include "uninstall/UninstallState.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class PercentBar;

class TUninstall : public QDialog, private RemovalView {
    Q_OBJECT
public:
    // uninstallerPath: the program's own file, removed by the clean-up script.
    explicit TUninstall(const QString& uninstallerPath, QWidget* parent = nullptr);

    // The confirmation and the registry check; false when the program ends at once.
    bool FormShow();

    QLabel* statusLabel() const { return status; }
    QLabel* checkMark(int line) const { return checks[line]; }
    PercentBar* bar() const { return percentBar; }
    QPushButton* okButton() const { return ok; }
    const RemovalResult& result() const { return removal; }
    // Whether the removal ran to its end (the Ok button is then enabled).
    bool finished() const { return removalDone; }

signals:
    // The user left with Ok (once): the clean-up script is started and the window closed.
    void ended();

protected:
    // Escape leaves only once the removal is over, as "&Ok" does.
    void reject() override;

private:
    void Timer1Timer();
    void OkClick();
    void setStatus(const QString& text) override;
    void setPercent(int percent) override;
    void showCheckMark(int line) override;
    void pause() override;

    QString uninstaller;
    UninstallState state;
    RemovalResult removal;
    bool removalDone = false;
    bool leaving = false;
    QTimer timer;
    QLabel* status;
    QLabel* checks[4];
    PercentBar* percentBar;
    QPushButton* ok;
};
