/*
 * Paints the installer's backdrop and decides which wizard page is on view. The constructor reads
 * the state, builds the pages and picks the first window value. After that a page calls
 * SetInstallWindow, the timer fires once from the event loop, and Timer1Timer shows the page filed
 * under that value or ends the wizard.
 */
#include "setup/SetupMain.h"

#include "platform/MessageBox.h"
#include "setup/InstallProgress.h"
#include "setup/WizardPages.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace Installer {

namespace {

QLabel* titleLabel(QWidget* parent, const QColor& colour, QPoint at) {
    auto* label = new QLabel("ZEP-Link", parent);
    QFont font("Times New Roman");
    font.setPixelSize(32);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

TMain::TMain(const QString& setupFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint) {
    setWindowTitle("Install ZEPLink");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The black shadow first, so the white title lies on top of it.
    titleLabel(this, Qt::black, {28, 28});
    titleLabel(this, Qt::white, {24, 24});

    installState = readInstallState(setupFolder);
    using namespace InstallWindowValue;
    pages[Welcome1] = new TWelcome1(this);
    pages[Welcome2] = new TWelcome2(this);
    pages[UserInformation] = new TUserInformation(this);
    pages[ChooseDestination] = new TChooseDestination(this);
    pages[StartCopying] = new TStartCopying(this);
    pages[InstallProgress] = new TInstallProgress(this);
    pages[SetupComplete] = new TSetupComplete(this);
    pages[InstallDCOM] = new TInstallDCOM(this);
    pages[AlreadyInstalled] = new TAlreadyInstalled(this);

    timer.setSingleShot(true);
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &TMain::Timer1Timer);
    SetInstallWindow(firstInstallWindow(installState));
}

TMain::~TMain() = default;

// Starting the timer again drops a pending shot, so of two calls within 10 ms only the later value
// is acted on.
void TMain::SetInstallWindow(int value) {
    installWindow = value;
    timer.start();
}

void TMain::Timer1Timer() {
    timer.stop();
    using namespace InstallWindowValue;
    if (installWindow == FatalError) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Fatal Error! There was an error during the installation process.\n\r"
                       "Click Ok to exit Setup.");
        installWindow = End;
    }
    if (installWindow == End || installWindow == -1) {
        end();
        return;
    }
    if (TWizardPage* p = pages.value(installWindow))
        p->showPage();
}

void TMain::end() {
    if (hasEnded)
        return;
    // Set before the pages are hidden, so that closeEvent of a page accepts from here on without
    // asking; it also limits finished() to one emission.
    hasEnded = true;
    for (TWizardPage* p : pages)
        p->hide();
    hide();
    emit finished();
}

// At height 128, band 1 has a rest of 128 with y = 0, which is even, and stays at 0; band 3 gives
// 384, so y = 1 with the same rest and goes up to 2. Band 256 gives the height itself.
int TMain::bandEdge(int band, int height) {
    // round(band * height / 256), halves to even
    const int product = band * height;
    int y = product / 256;
    const int rest = product % 256;
    if (rest > 128 || (rest == 128 && y % 2 == 1))
        ++y;
    return y;
}

// Each band ends where the next one begins, so rounding leaves no gap and the whole area is
// covered, as WA_OpaquePaintEvent requires. Below 256 pixels some bands are empty.
void TMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = height();
    for (int i = 0; i < 256; ++i) {
        const int top = bandEdge(i, h);
        p.fillRect(0, top, width(), bandEdge(i + 1, h) - top, QColor(0, 0, 255 - i));
    }
}

void TMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMaximized() &&
        !isMinimized())
        showMaximized();
}

} // namespace Installer
