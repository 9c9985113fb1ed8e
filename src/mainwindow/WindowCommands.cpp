/*
 * Builds the Window menu and keeps it in step with WindowList. Each change to that list ends in
 * Window1Click, which discards the numbered items, builds them anew and refreshes the check marks.
 * A click goes the other way: the item carries a tag, childrenWithTag looks it up among the
 * children that are not hidden, and FocusChild activates what it finds. The arrange commands leave
 * the list alone and move the MDI area's children directly.
 */
#include "mainwindow/WindowCommands.h"

#include "platform/gui/HelpWindow.h"
#include "readings/ReadingWindows.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <cmath>

namespace {

struct ReadingCommand {
    ReadingKind kind;
    const char* caption;
    Qt::Key key;
};

const ReadingCommand readingCommands[] = {
    {ReadingKind::Voltage, "Voltage...", Qt::Key_F1},
    {ReadingKind::Current, "Current...", Qt::Key_F2},
    {ReadingKind::Amphour, "Amphours...", Qt::Key_F3},
    {ReadingKind::StateOfCharge, "State-of-charge...", Qt::Key_F4},
    {ReadingKind::TimeToGo, "Time-to-go...", Qt::Key_F5},
    {ReadingKind::Temperature, "Temperature...", Qt::Key_F6},
};

} // namespace

// Converts what follows the last '=', so "Battery=12" gives 12. Without an '=' the whole line is
// converted; text that is no number gives 0.
int windowListTag(const QString& line) {
    return line.mid(line.lastIndexOf('=') + 1).toInt();
}

WindowCommands::WindowCommands(QMenu* windowMenu, Context context)
    : QObject(windowMenu), ctx(context), Window1(windowMenu) {
    NewReading1 = Window1->addMenu("New Reading");
    setHelpContext(NewReading1->menuAction(), 10201);
    for (const ReadingCommand& c : readingCommands) {
        QAction* action = NewReading1->addAction(c.caption);
        action->setShortcut(QKeySequence(Qt::SHIFT | c.key));
        action->setCheckable(true);
        setHelpContext(action, readingKindInfo(c.kind).helpContext);
        const ReadingKind kind = c.kind;
        // Qt has already toggled the checkable action when triggered arrives, so the mark is set
        // again from the window list, even if no window opened.
        connect(action, &QAction::triggered, this, [this, kind] {
            ctx.readings->open(kind);
            NewReading1Click(); // the mark stays with the window, not with the trigger
        });
        // The tag is the index, so a reading's tag must stay below 7, the size of the array;
        // readingAction relies on the same mapping.
        ReadingActions[size_t(readingTag(kind))] = action;
    }
    Window1->addSeparator();
    TileHorizontal1 =
        Window1->addAction("Tile &Horizontal", this, &WindowCommands::TileHorizontal1Click);
    TileVertical1 = Window1->addAction("Tile &Vertical", this, &WindowCommands::TileVertical1Click);
    Cascade1 = Window1->addAction("&Cascade", this, &WindowCommands::Cascade1Click);
    ArrangeIcons1 = Window1->addAction("&Arrange Icons", this, &WindowCommands::ArrangeIcons1Click);
    WindowSeparator = Window1->addSeparator();
    connect(ctx.area, &QMdiArea::subWindowActivated, this, &WindowCommands::showActive);
    // Comes last, since it uses the arrange actions, the separator and the reading actions created
    // above.
    Window1Click();
}

QAction* WindowCommands::readingAction(ReadingKind kind) const {
    return ReadingActions[size_t(readingTag(kind))];
}

// ---- the window list ----

void WindowCommands::addToWindowList(const QString& name, int tag) {
    WindowList << name + '=' + QString::number(tag);
    Window1Click();
}

void WindowCommands::setWindowListEntry(const QString& name, int tag) {
    for (QString& line : WindowList) {
        if (windowListTag(line) == tag) {
            line = name + '=' + QString::number(tag);
            Window1Click();
            return;
        }
    }
    addToWindowList(name, tag);
}

void WindowCommands::removeFromWindowList(int tag) {
    for (qsizetype i = 0; i < WindowList.size(); ++i) {
        if (windowListTag(WindowList[i]) == tag) {
            WindowList.removeAt(i);
            Window1Click();
            return;
        }
    }
}

// ---- child windows by tag ----

int WindowCommands::childTag(const QMdiSubWindow* window) {
    // The tag may sit on the subwindow or on the widget inside it; the subwindow's own wins. With
    // neither set the result is 0.
    const QVariant tag = window->property("tag");
    if (tag.isValid())
        return tag.toInt();
    return window->widget() ? window->widget()->property("tag").toInt() : 0;
}

QList<QMdiSubWindow*> WindowCommands::childrenWithTag(int tag) const {
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* sub : ctx.area->subWindowList())
        if (!sub->isHidden() && childTag(sub) == tag)
            found << sub;
    return found;
}

bool WindowCommands::MDIExist(int tag) const {
    if (auto kind = readingKindFromTag(tag))
        return ctx.readings->isOpen(*kind);
    return !childrenWithTag(tag).isEmpty();
}

bool WindowCommands::IsChildActive(int tag) const {
    QMdiSubWindow* active = ctx.area->activeSubWindow();
    return active && !active->isHidden() && childTag(active) == tag;
}

void WindowCommands::FocusChild(int tag) {
    // If several children share the tag, each is activated in turn and the last one stays active.
    // Without a match nothing changes.
    for (QMdiSubWindow* sub : childrenWithTag(tag)) {
        if (sub->isMinimized())
            sub->showNormal();
        ctx.area->setActiveSubWindow(sub);
        sub->setFocus();
    }
}

// ---- the menu ----

void WindowCommands::NewReading1Click() {
    for (const ReadingCommand& c : readingCommands) {
        const int tag = readingTag(c.kind);
        readingAction(c.kind)->setChecked(
            std::any_of(WindowList.begin(), WindowList.end(),
                        [tag](const QString& line) { return windowListTag(line) == tag; }));
    }
}

void WindowCommands::Window1Click() {
    // deleteLater keeps the old items alive until control returns to the event loop, so a rebuild
    // during an item's own triggered signal does not destroy the sender.
    for (QAction* item : items) {
        Window1->removeAction(item);
        item->deleteLater();
    }
    items.clear();
    const bool any = !WindowList.isEmpty();
    for (QAction* a : {TileHorizontal1, TileVertical1, Cascade1, ArrangeIcons1})
        a->setEnabled(any);
    WindowSeparator->setVisible(any);
    for (qsizetype i = 0; i < WindowList.size(); ++i) {
        const QString& line = WindowList[i];
        const int tag = windowListTag(line);
        // Numbering starts at 0: if "Battery=12" is the second line, its item reads "&1 Battery"
        // and holds 12 as its data.
        QAction* item =
            Window1->addAction(QString("&%1 %2").arg(i).arg(line.left(line.lastIndexOf('='))));
        item->setCheckable(true);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, item] { WindowItemClick(item); });
        items << item;
    }
    showActive();
    NewReading1Click();
}

// The check mark goes with the active window.
void WindowCommands::showActive() {
    for (QAction* item : items)
        item->setChecked(IsChildActive(item->data().toInt()));
}

void WindowCommands::WindowItemClick(QAction* item) {
    // The click toggled the item's mark. If its window was active already, no subWindowActivated
    // follows to set it right, hence the showActive here.
    FocusChild(item->data().toInt());
    showActive();
}

// ---- arranging ----

// Places the child windows that are not minimized in a grid: one above the other (horizontal)
// or side by side (vertical), more rows or columns when there are many. Fixed-size windows
// (the readings) keep their size and go to the top left corner of their cell.
void WindowCommands::tile(bool horizontal) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : ctx.area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const int n = int(windows.size());
    // across is the whole part of the square root of n, along is n / across rounded up, so each
    // window gets a cell. Seven windows give 2 and 4: four rows in two columns when horizontal,
    // two rows in four columns when vertical. Up to three windows form a single column or row.
    const int across = std::max(1, int(std::floor(std::sqrt(double(n)))));
    const int along = (n + across - 1) / across;
    const int columns = horizontal ? across : along;
    const int rows = horizontal ? along : across;
    const QRect area = ctx.area->viewport()->rect();
    const int w = area.width() / columns;
    const int h = area.height() / rows;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        // Horizontal fills column by column, vertical row by row. Of seven windows tiled
        // horizontally, index 5 lands in column 1, row 1.
        const int col = horizontal ? i / rows : i % columns;
        const int row = horizontal ? i % rows : i / columns;
        const QRect cell(col * w, row * h, w, h);
        if (sub->minimumSize() == sub->maximumSize())
            sub->move(cell.topLeft());
        else
            sub->setGeometry(cell);
    }
}

void WindowCommands::TileHorizontal1Click() {
    tile(true);
}
void WindowCommands::TileVertical1Click() {
    tile(false);
}

void WindowCommands::Cascade1Click() {
    // Remembered before the loop, because restoring and raising windows may change which one is
    // active.
    QMdiSubWindow* active = ctx.area->activeSubWindow();
    const int step = std::max(20, ctx.area->fontMetrics().height() + 8);
    const QRect area = ctx.area->viewport()->rect();
    QPoint at(0, 0);
    for (QMdiSubWindow* sub : ctx.area->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden() || sub->isMinimized())
            continue;
        if (sub->isMaximized())
            sub->showNormal();
        // A window that would stick out at the right or the bottom starts again at the top left
        // corner. The size is read after showNormal, so a maximized window counts with its
        // restored size.
        if (at.x() + sub->width() > area.width() || at.y() + sub->height() > area.height())
            at = QPoint(0, 0);
        sub->move(at);
        sub->raise();
        at += QPoint(step, step);
    }
    if (active)
        ctx.area->setActiveSubWindow(active);
}

void WindowCommands::ArrangeIcons1Click() {
    const QRect area = ctx.area->viewport()->rect();
    int x = 0;
    // y is the bottom pixel row of the current line of icons; lines stack upwards. In an area 600
    // high it starts at 599, and an icon 30 high is moved to 570, covering 570 to 599.
    int y = area.bottom();
    for (QMdiSubWindow* sub : ctx.area->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height() + 1);
        x += size.width();
    }
}
