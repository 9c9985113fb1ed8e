// Draws the installer's screenshots for the documentation: the first page of the wizard and
// the progress page while a real installation from the medium runs. Run it off screen with
// HOME, the XDG folders and ZEPLINK_REGISTRY pointing at a scratch folder
// (scripts/setup-screenshots.sh does that).
#include "platform/MessageBox.h"
#include "platform/gui/PercentBar.h"
#include "setup/InstallProgress.h"
#include "setup/SetupMain.h"
#include "setup/WizardPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <cstdio>

using namespace Installer;

namespace {

bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The background with the page on it, the page in a plain window frame with its caption as
// the desktop would draw it.
QImage compose(TMain& main, QWidget* page) {
    QImage screen = main.grab().toImage();
    const QImage dialog = page->grab().toImage();
    const int caption = 24;
    const QPoint at((screen.width() - dialog.width()) / 2,
                    (screen.height() - dialog.height() - caption) / 2 + caption);
    QPainter p(&screen);
    const QRect frame(at.x() - 1, at.y() - caption - 1, dialog.width() + 2,
                      dialog.height() + caption + 2);
    p.fillRect(frame, QColor(60, 60, 60));
    p.fillRect(QRect(at.x(), at.y() - caption, dialog.width(), caption), QColor(45, 45, 48));
    QFont font = page->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(at.x() + 8, at.y() - caption, dialog.width() - 16, caption),
               Qt::AlignVCenter | Qt::AlignLeft, page->windowTitle());
    p.drawImage(at, dialog);
    return screen;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: setup-screenshots MEDIUM FIRST.png PROGRESS.png\n");
        return 2;
    }
    // The wizard must not stop on a box nobody can answer.
    setMessageBoxHandler([](MsgIcon, MsgButtons, const QString& text) {
        std::fprintf(stderr, "setup-screenshots: %s\n", qPrintable(text));
        return MsgResult::No;
    });
    TMain main(QString::fromLocal8Bit(argv[1]));
    main.resize(900, 620);
    main.show();
    TWizardPage* first = main.page(InstallWindowValue::Welcome1);
    if (!waitFor([&] { return first->isVisible(); }))
        return 1;
    QApplication::processEvents();
    if (!compose(main, first).save(QString::fromLocal8Bit(argv[2])))
        return 1;

    first->hide();
    // Into the scratch home: as root the programs folder would be /opt.
    setDestination(main.state(), QDir::homePath() + "/ZEPLink");
    main.SetInstallWindow(InstallWindowValue::InstallProgress);
    auto* progress = static_cast<TInstallProgress*>(main.page(InstallWindowValue::InstallProgress));
    if (!waitFor([&] { return progress->isVisible() && progress->bar()->percent() >= 44; }))
        return 1;
    const QImage shot = compose(main, progress);
    if (!waitFor([&] { return main.page(InstallWindowValue::SetupComplete)->isVisible(); }))
        return 1;
    return shot.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
