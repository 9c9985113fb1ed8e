/*
 * Shows HTML help pages in one reusable window and decides which page an F1 press opens. A help
 * context is an integer kept as a dynamic property on an object; contextForF1 looks for one in the
 * open menu or up the widget chain, findContext turns it into a file URL with a fragment, and
 * showUrl loads that and brings the window forward. Without a context or a matching page the path
 * falls back to index.html. F1 is handled only after installF1Handler has made this window an
 * event filter of the application.
 */
#include "platform/gui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
const char* const contextProperty = "helpContext";
}

void setHelpContext(QObject* object, int context) {
    object->setProperty(contextProperty, context);
}

int helpContext(const QObject* object) {
    // An object without the property gives an invalid QVariant, whose toInt is 0, so 0 stands for
    // "no context" wherever this is called.
    return object ? object->property(contextProperty).toInt() : 0;
}

HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder(folder), browser(new QTextBrowser(this)) {
    setWindowTitle("ZEPLink Help");
    resize(640, 520);
    auto* contents = new QPushButton("&Contents", this);
    auto* back = new QPushButton("&Back", this);
    auto* forward = new QPushButton("&Forward", this);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    browser->setOpenExternalLinks(true);
    browser->setSearchPaths({folder});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser);
}

QUrl HelpWindow::findContext(const QString& folder, int context) {
    // The pattern includes both quotes, so looking for 110 does not stop at an anchor named
    // "11000".
    const QRegularExpression anchor(QString(R"((?:name|id)\s*=\s*"%1")").arg(context));
    const QDir dir(folder);
    // Pages are searched in name order and the first match wins; a page that cannot be opened is
    // passed over.
    for (const QString& name : dir.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly) &&
            anchor.match(QString::fromUtf8(file.readAll())).hasMatch()) {
            QUrl url = QUrl::fromLocalFile(dir.filePath(name));
            url.setFragment(QString::number(context));
            return url;
        }
    }
    return {};
}

bool HelpWindow::showUrl(const QUrl& url) {
    if (url.isEmpty())
        return false;
    browser->setSource(url);
    // A help window opened from a modal dialog must take input too.
    const bool modal =
        QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != this;
    // Qt ignores a change of modality while a window is visible, so it is hidden first, but only
    // when the modality really changes.
    if (isVisible() && modal != (windowModality() != Qt::NonModal))
        hide();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
    return true;
}

bool HelpWindow::showContents() {
    const QString index = QDir(folder).filePath("index.html");
    return QFile::exists(index) && showUrl(QUrl::fromLocalFile(index));
}

bool HelpWindow::showContext(int context) {
    const QUrl url = findContext(folder, context);
    return url.isEmpty() ? showContents() : showUrl(url);
}

QUrl HelpWindow::currentUrl() const {
    return browser->source();
}

int HelpWindow::contextForF1() {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        if (QAction* action = menu->activeAction()) {
            // A menu item without a context does not end the search; it goes on from the focused
            // widget.
            if (int c = helpContext(action))
                return c;
        }
    }
    QWidget* w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    for (; w; w = w->parentWidget()) {
        // On the way up, an MDI area first asks its active child window, then the widget inside
        // it, and only then its own context below.
        if (auto* area = qobject_cast<QMdiArea*>(w)) {
            if (QMdiSubWindow* sub = area->activeSubWindow()) {
                if (int c = helpContext(sub) ? helpContext(sub) : helpContext(sub->widget()))
                    return c;
            }
        }
        if (int c = helpContext(w))
            return c;
    }
    return 0;
}

void HelpWindow::installF1Handler() {
    qApp->installEventFilter(this);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // An application-wide filter also sees events sent to objects that are not widgets, so those
    // are left alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            // This must come before the popups are closed, because the active item of an open menu
            // is one of the sources.
            const int context = contextForF1();
            // Submenus are popups of their own, so closing goes on until none is left.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (context > 0)
                showContext(context);
            else
                showContents();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
