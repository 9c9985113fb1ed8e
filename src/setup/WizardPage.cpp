/*
 * Builds the common frame of the wizard's pages and controls how a page may close. The buttons
 * call virtual handlers, which by default move the owner's window value one down or up, or ask
 * before ending the wizard. A page that moves on goes through leave(), whose flag tells closeEvent
 * to let the window go; other attempts to close it are turned into a Cancel.
 */
#include "setup/WizardPage.h"

#include "platform/MessageBox.h"
#include "setup/SetupMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace Installer {

namespace {

// A text that hands the focus on when clicked.
class FocusLabel : public QLabel {
public:
    // The label knows nothing of the page's buttons; the callback decides what a click does.
    FocusLabel(const QString& text, std::function<void()> clicked, QWidget* parent)
        : QLabel(text, parent), clicked(std::move(clicked)) {}

protected:
    void mousePressEvent(QMouseEvent*) override { clicked(); }

private:
    std::function<void()> clicked;
};

} // namespace

SetupPicture::SetupPicture(const QString& caption, QWidget* parent)
    : QWidget(parent), caption(caption) {}

void SetupPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(0, 0, 255));
    ground.setColorAt(1, QColor(0, 0, 40));
    p.fillRect(rect(), ground);

    // A battery standing upright, three quarters charged, as on the monitor's display.
    const int w = std::min(width() / 2, 70);
    // In the 140 pixel panel w is 70, so the body starts at x = 35 and is 119 high.
    const QRectF body((width() - w) / 2.0, height() * 0.18, w, w * 1.7);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(body.center().x() - w / 6.0, body.top() - 8, w / 3.0, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 255, 80));
    const double inner = body.height() - 12;
    // Fills the lower three of four equal slots, from the bottom up. With a body 119 high, inner
    // is 107 and h is (107 - 12) / 4 = 23.75, the 12 being three gaps of 4; each segment sits
    // 27.75 above the one before, and the top slot stays empty.
    for (int seg = 0; seg < 3; ++seg) {
        const double h = (inner - 12) / 4;
        p.drawRect(QRectF(body.left() + 6, body.bottom() - 6 - (seg + 1) * (h + 4) + 4,
                          body.width() - 12, h));
    }

    QFont font("Times New Roman");
    font.setPixelSize(caption.isEmpty() ? 22 : 18);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF textArea(0, body.bottom() + 16, width(), height() - body.bottom() - 16);
    p.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               caption.isEmpty() ? QString("ZEP-Link") : "ZEP-Link\n" + caption);
}

TWizardPage::TWizardPage(TMain* owner, const QString& caption, bool withPicture)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner(owner) {
    setWindowTitle(caption);
    setFixedSize(472, 333);
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto* top = new QHBoxLayout;
    if (withPicture) {
        auto* picture = new SetupPicture(QString(), this);
        picture->setFixedWidth(140);
        top->addWidget(picture);
    }
    body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 0, 0);
    top->addLayout(body, 1);
    outer->addLayout(top, 1);

    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    outer->addWidget(bevel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    back = new QPushButton("< &Back", this);
    next = new QPushButton("&Next >", this);
    cancel = new QPushButton("&Cancel", this);
    next->setDefault(true);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addSpacing(10);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(next, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    hide();
}

// Page objects are reused when the user goes back and forth, so the flag from the last departure
// is cleared first; left set, it would let the close button shut the page without a question.
void TWizardPage::showPage() {
    leaving = false;
    FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

// Back and Next rely on neighbouring pages having consecutive window values; a page with another
// successor overrides the handler.
void TWizardPage::BackClick() {
    leave(owner->InstallWindow() - 1);
}

void TWizardPage::NextClick() {
    leave(owner->InstallWindow() + 1);
}

// On No nothing changes. On Yes the page is not closed here: TMain hides it with the others when
// the wizard ends.
void TWizardPage::CancelClick() {
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "ZEPLink installation is not complete. Are you sure you want to exit "
                       "Setup?") == MsgResult::Yes)
        owner->SetInstallWindow(0);
}

// The flag must be set before close(), or closeEvent would refuse and ask for confirmation. The
// next page cannot appear in between, as the owner's timer fires only from the event loop.
void TWizardPage::leave(int installWindow) {
    owner->SetInstallWindow(installWindow);
    leaving = true;
    close();
}

QLabel* TWizardPage::addText(const QString& text) {
    auto* label = new FocusLabel(
        text, [this] { defaultButton()->setFocus(); }, this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(label);
    return label;
}

// Escape and the window's close button count as Cancel; only the page itself closes it.
void TWizardPage::reject() {
    // QDialog's own reject() is not called, since it would dismiss the page before the question is
    // answered.
    CancelClick();
}

void TWizardPage::closeEvent(QCloseEvent* event) {
    if (leaving || owner->ended()) {
        event->accept();
        return;
    }
    event->ignore();
    CancelClick();
}

} // namespace Installer
