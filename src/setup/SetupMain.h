#pragma once
// The installer's background window: a full-screen blue-to-black gradient with the product's
// title. It holds the installer's state and shows one wizard page at a time: every page leaves
// by SetInstallWindow(value), and a 10 ms one-shot timer then acts on the value.

#include "setup/InstallState.h"

#include <QMap>
#include <QTimer>
#include <QWidget>

namespace Installer {

class TWizardPage;

class TMain : public QWidget {
    Q_OBJECT
public:
    // Reads the registry into the state and creates the pages; the first one shows once the
    // event loop runs.
    explicit TMain(const QString& setupFolder, QWidget* parent = nullptr);
    ~TMain() override;

    InstallState& state() { return installState; }
    int InstallWindow() const { return installWindow; }
    void SetInstallWindow(int value);

    // The page of an InstallWindow value (the progress window counts as a page).
    TWizardPage* page(int value) const { return pages.value(value); }
    bool ended() const { return hasEnded; }

    // Where band i (0..255) of the gradient begins on a client area h pixels high.
    static int bandEdge(int band, int height);

signals:
    // The wizard ended (finished, cancelled or failed); the program quits.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Timer1Timer();
    void end();

    InstallState installState;
    int installWindow = 0;
    bool hasEnded = false;
    QTimer timer;
    QMap<int, TWizardPage*> pages;
};

} // namespace Installer
