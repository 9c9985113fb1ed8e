#pragma once
// The Window menu: New Reading with the six readings (Shift+F1 ... Shift+F6), the four
// arrange commands and the list of open child windows, and the window list behind it (one
// "name=tag" line per child window, in opening order). Every item refers to its window by the
// window's tag, never by its name: two windows may well show the same name. The items follow
// the list and the active window as they change, not when the menu opens.

#include "readings/ReadingKind.h"

#include <QObject>
#include <QStringList>
#include <array>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class ReadingWindows;

class WindowCommands : public QObject {
    Q_OBJECT
public:
    struct Context {
        QMdiArea* area;           // the frame's child windows
        ReadingWindows* readings; // opens the readings, tells which are open
    };
    // Fills the Window menu.
    WindowCommands(QMenu* windowMenu, Context context);

    // ---- the window list ----
    const QStringList& windowList() const { return WindowList; }
    void addToWindowList(const QString& name, int tag);
    // Sets the line of the window with that tag in place (a renamed document keeps its
    // place), else at the end.
    void setWindowListEntry(const QString& name, int tag);
    void removeFromWindowList(int tag);

    // ---- child windows by tag ----
    bool MDIExist(int tag) const;
    bool IsChildActive(int tag) const;
    void FocusChild(int tag);

    // ---- the commands ----
    void TileHorizontal1Click();
    void TileVertical1Click();
    void Cascade1Click();
    void ArrangeIcons1Click();
    // Brings the list items, the arrange commands' enabling and the reading check marks up to
    // date with the window list (run whenever it changes).
    void Window1Click();
    // The check marks of the New Reading commands: the readings in the window list.
    void NewReading1Click();
    // A list item: its window becomes the active one.
    void WindowItemClick(QAction* item);

    QMenu* menu() const { return Window1; }
    QMenu* newReadingMenu() const { return NewReading1; }
    QAction* readingAction(ReadingKind kind) const;
    // The list items as the menu shows them now.
    QList<QAction*> windowItems() const { return items; }

private:
    void tile(bool horizontal);
    void showActive();
    static int childTag(const QMdiSubWindow* window);
    QList<QMdiSubWindow*> childrenWithTag(int tag) const;

    Context ctx;
    QStringList WindowList;
    QMenu* Window1 = nullptr;
    QMenu* NewReading1 = nullptr;
    QAction* TileHorizontal1 = nullptr;
    QAction* TileVertical1 = nullptr;
    QAction* Cascade1 = nullptr;
    QAction* ArrangeIcons1 = nullptr;
    QAction* WindowSeparator = nullptr;
    std::array<QAction*, 7> ReadingActions{};
    QList<QAction*> items;
};

// The tag of a window list line ("name=tag"; names hold no '=').
int windowListTag(const QString& line);
