/*
 * Runs the uninstall dialog from the first question to the start of the clean-up script. FormShow
 * reads the state and arms a one-shot timer; once the event loop runs, the timer calls
 * removeInstallation, which reports back through the RemovalView methods of this window. That call
 * runs on the GUI thread, so pause handles events in between. The members state and removal carry
 * what was read and done on to OkClick.
 */
#include "uninstall/UninstallWindow.h"

#include "platform/MessageBox.h"
#include "platform/gui/PercentBar.h"
#include "uninstall/SelfRemoval.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

QPixmap checkMarkPicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{{3, 8.5}, {6.5, 12}, {13, 4}});
    return pixmap;
}

// The picture panel: the product's blue gradient with a waste basket.
class UninstallPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, 0, height());
        ground.setColorAt(0, QColor(0, 0, 255));
        ground.setColorAt(1, QColor(0, 0, 40));
        p.fillRect(rect(), ground);
        // The basket takes half the panel's width, at most 64. A panel 120 wide gives w = 60 and
        // left = 30, so the lid, 6 longer at each end, runs from 24 to 96.
        const double w = std::min(width() * 0.5, 64.0);
        const double left = (width() - w) / 2;
        const double top = height() * 0.3;
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(left - 6, top), QPointF(left + w + 6, top));
        p.drawRect(QRectF(left + w * 0.35, top - 8, w * 0.3, 8));
        p.drawPolygon(QPolygonF{{left, top + 6},
                                {left + w, top + 6},
                                {left + w * 0.88, top + w * 1.4},
                                {left + w * 0.12, top + w * 1.4}});
        // Three ribs at the quarters of the basket's width: x = 45, 60 and 75 in that example.
        for (int i = 1; i <= 3; ++i) {
            const double x = left + w * i / 4;
            p.drawLine(QPointF(x, top + 16), QPointF(x, top + w * 1.4 - 10));
        }
    }
};

} // namespace

TUninstall::TUninstall(const QString& uninstallerPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      uninstaller(uninstallerPath) {
    setWindowTitle("Remove Programs From Your Computer");
    setFixedSize(472, 333);

    auto* layout = new QGridLayout(this);
    auto* picture = new UninstallPicture(this);
    picture->setFixedWidth(120);
    layout->addWidget(picture, 0, 0, 9, 1);
    auto* text = new QLabel("This program will remove 'ZEPLink' from your computer. Please wait "
                            "while each of the following components is removed...",
                            this);
    text->setWordWrap(true);
    layout->addWidget(text, 0, 1, 1, 2);
    const char* const parts[] = {"Program files...", "Folder items...", "Program folders...",
                                 "Program registry entries..."};
    const QPixmap mark = checkMarkPicture();
    for (int i = 0; i < 4; ++i) {
        checks[i] = new QLabel(this);
        checks[i]->setPixmap(mark);
        checks[i]->setFixedSize(mark.size());
        // Hidden but still taking its place, so the lines do not move when it appears.
        QSizePolicy keep = checks[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        checks[i]->setSizePolicy(keep);
        checks[i]->hide();
        layout->addWidget(checks[i], 1 + i, 1);
        layout->addWidget(new QLabel(parts[i], this), 1 + i, 2);
    }
    status = new QLabel(this);
    // Lets the label be narrower than its text, so that a long path does not press on the layout.
    status->setMinimumWidth(1);
    layout->addWidget(status, 5, 1, 1, 2);
    percentBar = new PercentBar(QSize(300, 20), this);
    layout->addWidget(percentBar, 6, 1, 1, 2, Qt::AlignLeft);
    // Row 7 is empty and takes the spare height, which keeps the button at the bottom.
    layout->setRowStretch(7, 1);
    ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    layout->addWidget(ok, 8, 2, Qt::AlignRight);
    layout->setColumnStretch(2, 1);
    connect(ok, &QPushButton::clicked, this, &TUninstall::OkClick);

    // The delay gives the event loop a moment to show the window before removeInstallation takes
    // over the thread.
    timer.setSingleShot(true);
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &TUninstall::Timer1Timer);
}

// Must be called before the dialog's event loop starts, as the timer armed at the end fires only
// within that loop. When it returns false the timer was not started and nothing has been removed.
bool TUninstall::FormShow() {
    // Nothing installed is said before anything is asked.
    state = readUninstallState();
    if (!state.Installed) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Uninstall was unable to detect a properly installed version of "
                       "'ZEPLink' on your computer!");
        return false;
    }
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "Are you sure you want to completely remove 'ZEPLink' and all of its "
                       "components?") != MsgResult::Yes)
        return false;
    percentBar->setPercent(0);
    ok->setEnabled(false);
    // move takes the top left corner, so half the dialog's size comes off the centre. An available
    // area of 1920 by 1080 at the origin gives (959, 539) - (235, 166) = (724, 373).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    timer.start();
    return true;
}

void TUninstall::Timer1Timer() {
    timer.stop();
    removal = removeInstallation(state, *this, uninstaller);
    if (!removal.graphFolderRemoved)
        showMessageBox(MsgIcon::Information, MsgButtons::Ok,
                       "The folder '" + removal.graphFolder +
                           "' was not removed by Uninstall! Please remove this folder manually.");
    if (const QString kept = keptItemsText(removal.kept); !kept.isEmpty())
        showMessageBox(MsgIcon::Information, MsgButtons::Ok, kept);
    // Says that removeInstallation has returned, not that every step ran; removal.completed holds
    // that. It is set after the boxes above, so Escape has no effect on this window until they are
    // answered.
    removalDone = true;
    ok->setEnabled(true);
}

// Leaving happens once: the clean-up script is started once, and the close that ending the
// program brings does not come back here.
void TUninstall::OkClick() {
    if (leaving)
        return;
    leaving = true;
    // The script can start while this process is still running, because it waits for the process
    // id given here to vanish.
    if (removal.selfRemovalNeeded)
        startSelfRemoval(state.SystemRoot, uninstaller, QCoreApplication::applicationPid(),
                         state.Record.applicationFolderCreated);
    accept();
    emit ended();
}

// QDialog also comes here when the window is asked to close. The base reject() is not called, so
// before removalDone is set the request has no effect, and afterwards the dialog ends through
// accept().
void TUninstall::reject() {
    if (removalDone)
        OkClick();
}

// Cuts the middle out of a text that is too wide, so the start of a path and its file name stay
// readable. The width is the one the layout has given the label by now.
void TUninstall::setStatus(const QString& text) {
    status->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, status->width()));
}

void TUninstall::setPercent(int percent) {
    percentBar->setPercent(percent);
}

// line must be 0 to 3, in the order of the parts listed in the constructor.
void TUninstall::showCheckMark(int line) {
    checks[line]->show();
}

// processEvents returns as soon as no event is waiting, so the loop repeats until 25 ms have
// passed; after 10 ms it asks for at most 15 more. Clicks and keys are handled here too, in the
// middle of the removal, which is why Ok is disabled and reject() looks at removalDone.
void TUninstall::pause() {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 25)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25 - int(elapsed.elapsed()));
}
