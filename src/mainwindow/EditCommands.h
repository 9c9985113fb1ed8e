#pragma once
// The Edit menu: Undo, Redo, Cut, Copy, Paste, Delete and Crop run on the active graph window
// and show its document's enable states; Select All selects its whole plot. The items follow
// the active window's document whenever its states change (and when another window becomes
// active), so that the shortcuts act as the buttons would.

#include <QObject>
#include <array>

class GraphSlots;
class QAction;
class QMenu;
class TGraph;

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(QMenu* editMenu, GraphSlots& graphs);

    // Looks at the clipboard file again (the menu opens): Paste follows.
    void Edit1Click();
    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void Crop1Click();
    void SelectAll1Click();

    // The seven commands in the order of the menu, then Select All.
    enum Item { Undo, Redo, Cut, Copy, Paste, Delete, Crop, SelectAll, ItemCount };
    QAction* action(Item item) const { return Actions[item]; }

private:
    // The items take the active graph window's document states.
    void takeStates(TGraph* graph);

    GraphSlots& graphs;
    std::array<QAction*, ItemCount> Actions{};
};
