#pragma once
// The Edit menu: Undo, Redo, Cut, Copy, Paste, Delete and Crop run on the active graph window
// and show its enable states; Select All selects its whole plot. The items follow the active
// window's tool buttons, so that the shortcuts act as the buttons would.

#include <QObject>
#include <QPointer>
#include <array>

class GraphSlots;
class QAction;
class QMdiArea;
class QMenu;
class TGraph;

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(QMenu* editMenu, GraphSlots& graphs, QMdiArea& area);

    // The menu opens: enabling from the active graph window.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A graph window became active: the items take its states.
    void follow(TGraph* graph);
    void takeStates(TGraph& graph);

    GraphSlots& graphs;
    std::array<QAction*, ItemCount> Actions{};
    QPointer<TGraph> followed;
};
