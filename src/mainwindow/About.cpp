/*
 * Builds the About box once and refreshes its texts each time it is shown. The constructor lays
 * out a program page and a version history page; showEvent then fills in the system version, the
 * SLP number and the history file. The owner therefore has to provide setSystem's values,
 * superLockCode and programFolder before showing the box, and later changes appear at the next
 * showing.
 */
#include "mainwindow/About.h"

#include "mainwindow/ProgramIcon.h"
#include "platform/ProgramVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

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
    // Lets Qt choose another sans serif face where the named font is not installed.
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
    // Stands in until showEvent writes the number, and remains when no super lock code is known.
    Label8 = new QLabel("?", page);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* slp = new QHBoxLayout;
    slp->addWidget(new QLabel("SLP number :", page));
    slp->addWidget(Label8, 1);

    auto* text = new QVBoxLayout;
    text->addLayout(title);
    text->addWidget(new QLabel("Version " + programVersion(), page));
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

    // Created without a parent: addTab hands it to the tab widget, which then deletes it. The
    // first page is owned the same way.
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
    // A fixed dialog that fits its texts, at least as large as designed.
    PageControl1->setMinimumSize(401, 245);
    // The size follows the layout's hint and the user cannot change it, so longer texts enlarge
    // the box once a layout request is handled.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAbout::setSystem(const QString& windowsVersion, const QString& windowsBuild) {
    version = windowsVersion;
    build = windowsBuild;
}

// The service desk recognises a monitor by this number: the super lock code mixed with the
// program's constant, so that the number shown is not the code itself.
QString TAbout::slpNumber(uint16_t code) {
    // For code 1 the first part is 1 ^ 23100 = 23101 and the second (40503 + 23100) % 65521 =
    // 63603, shown as 23101-63603-0. The u suffix makes the product unsigned: for large codes it
    // would overflow an int, while 65535 * 40503 + 23100 still fits 32 bits.
    constexpr uint32_t programConstant = 0x5A3C;
    const uint32_t first = (code ^ programConstant) & 0xFFFF;
    const uint32_t second = (code * 40503u + programConstant) % 65521u;
    return QString("%1-%2-0").arg(first).arg(second);
}

// Every showing starts on the first page with fresh texts, whatever was left from the last one.
void TAbout::showEvent(QShowEvent* event) {
    PageControl1->setCurrentIndex(0);
    Label6->setText(version + " (Build " + build + ")");
    Label8->setText(superLockCode ? slpNumber(*superLockCode) : QString("?"));
    Memo1->clear();
    QFile history(QDir(programFolder).filePath("Version history.txt"));
    // The file is read anew each time, so a changed history shows without a restart. If it cannot
    // be opened, a short notice takes its place.
    if (history.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&history);
        Memo1->setPlainText(in.readAll());
    } else {
        Memo1->setPlainText("No version history available!");
    }
    // Makes the history open at its top.
    Memo1->moveCursor(QTextCursor::Start);
    // Fit the new texts before the box appears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The base handler runs last, once texts and size are settled.
    QDialog::showEvent(event);
}
