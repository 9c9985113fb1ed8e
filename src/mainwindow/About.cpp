#include "mainwindow/About.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// The picture of the first page: a battery with its charge as an LCD bar.
QPixmap batteryPicture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(QColor(0x20, 0x28, 0x30));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(side * 0.18, side * 0.28, side * 0.64, side * 0.52);
    QLinearGradient shine(body.topLeft(), body.bottomLeft());
    shine.setColorAt(0, QColor(0x5a, 0x64, 0x6e));
    shine.setColorAt(1, QColor(0x2c, 0x32, 0x38));
    p.setPen(QPen(QColor(0xc8, 0xd0, 0xd8), 2));
    p.setBrush(shine);
    p.drawRoundedRect(body, 8, 8);
    // Terminals.
    p.setBrush(QColor(0xc8, 0xd0, 0xd8));
    p.drawRect(QRectF(side * 0.28, side * 0.21, side * 0.12, side * 0.07));
    p.drawRect(QRectF(side * 0.60, side * 0.21, side * 0.12, side * 0.07));
    // An LCD window with a charge bar in segments.
    const QRectF lcd = body.adjusted(side * 0.06, side * 0.08, -side * 0.06, -side * 0.20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x18, 0x10));
    p.drawRect(lcd);
    const int segments = 8;
    const qreal w = lcd.width() / segments;
    for (int i = 0; i < segments; ++i) {
        p.setBrush(i < 6 ? QColor(0x40, 0xe0, 0x50) : QColor(0x20, 0x40, 0x24));
        p.drawRect(QRectF(lcd.left() + i * w + 2, lcd.top() + 4, w - 4, lcd.height() - 8));
    }
    // Plus and minus signs.
    p.setPen(QPen(QColor(0xe8, 0xe8, 0xe8), 3));
    const qreal y = body.bottom() - side * 0.10;
    p.drawLine(QPointF(side * 0.30, y), QPointF(side * 0.38, y));
    p.drawLine(QPointF(side * 0.34, y - side * 0.04), QPointF(side * 0.34, y + side * 0.04));
    p.drawLine(QPointF(side * 0.62, y), QPointF(side * 0.70, y));
    return pixmap;
}

QFrame* line(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About ZEP-link");
    PageControl1 = new QTabWidget(this);

    auto* page = new QWidget;
    auto* panel = new QLabel(page);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedSize(185, 185);
    panel->setScaledContents(true);
    panel->setPixmap(batteryPicture(185));

    auto* zep = new QLabel("ZEP", page);
    QFont big("Arial Rounded MT Bold", 26, QFont::Bold);
    big.setStyleHint(QFont::SansSerif);
    zep->setFont(big);
    auto* link = new QLabel("link", page);
    QFont italic("Arial", 20, QFont::Bold, true);
    link->setFont(italic);
    auto* title = new QHBoxLayout;
    title->setSpacing(2);
    title->addWidget(zep);
    title->addWidget(link, 0, Qt::AlignBottom);
    title->addStretch();

    Label6 = new QLabel(page);
    Label6->setWordWrap(true);
    Label8 = new QLabel("?", page);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* slp = new QHBoxLayout;
    slp->addWidget(new QLabel("SLP number :", page));
    slp->addWidget(Label8, 1);

    auto* text = new QVBoxLayout;
    text->addLayout(title);
    text->addWidget(new QLabel("Version 2.00", page));
    text->addWidget(line(page));
    text->addWidget(Label6);
    text->addWidget(line(page));
    text->addLayout(slp);
    text->addStretch();
    text->addWidget(new QLabel("Kestrel Electronics", page));
    text->addWidget(new QLabel("Battery monitoring for boats, vehicles and solar systems", page));

    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(panel, 0, Qt::AlignTop);
    pageLayout->addLayout(text, 1);
    PageControl1->addTab(page, "ZEP-Link");

    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    PageControl1->addTab(Memo1, "Version history");

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setFixedSize(sizeHint().expandedTo(QSize(401, 245)));
}

void TAbout::setSystem(const QString& windowsVersion, const QString& windowsBuild) {
    version = windowsVersion;
    build = windowsBuild;
}

// The service desk recognises a monitor by this number: the super lock code mixed with the
// program's constant, so that the number shown is not the code itself.
QString TAbout::slpNumber(uint16_t code) {
    constexpr uint32_t programConstant = 0x5A3C;
    const uint32_t first = (code ^ programConstant) & 0xFFFF;
    const uint32_t second = (code * 40503u + programConstant) % 65521u;
    return QString("%1-%2-0").arg(first).arg(second);
}

void TAbout::showEvent(QShowEvent* event) {
    PageControl1->setCurrentIndex(0);
    Label6->setText(version + " (Build " + build + ")");
    Label8->setText(superLockCode ? slpNumber(*superLockCode) : QString("?"));
    Memo1->clear();
    QFile history(QDir(programFolder).filePath("Version history.txt"));
    if (history.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&history);
        Memo1->setPlainText(in.readAll());
    } else {
        Memo1->setPlainText("No version history available!");
    }
    Memo1->moveCursor(QTextCursor::Start);
    QDialog::showEvent(event);
}
