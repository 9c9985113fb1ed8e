#pragma once
// The File menu: Open, Close, Save, Save As, the recently used plot files and Exit, acting on
// the active graph window through the graph table. The file dialogs are reached through two
// replaceable functions so that tests can answer them.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class GraphSlots;
class QAction;
class QFontMetrics;
class QMenu;
class QWidget;
class TGraph;

// The file name shortened to fit maxWidth pixels: leading folders give way to ".../" one by
// one, then the folder part goes altogether.
QString minimizeName(const QString& path, const QFontMetrics& metrics, int maxWidth);

class FileCommands : public QObject {
    Q_OBJECT
public:
    // Everything the commands reach in the main window.
    struct Context {
        QWidget* owner;           // parent of the dialogs
        GraphSlots* graphs;       // the graph table
        QStringList* recentFiles; // most recent first
        QString* graphPath;       // the dialogs' folder, with its separator
    };
    // Asks for plot files to open (empty: cancelled).
    using OpenChooser = std::function<QStringList(const QString& folder)>;
    // Asks for the name to save under (empty: cancelled).
    using SaveChooser = std::function<QString(const QString& folder)>;

    // Fills the menu: Open, Close, Save, Save As, the recent files and Exit (which runs exit).
    FileCommands(QMenu* fileMenu, Context context, std::function<void()> exit);

    void setOpenChooser(OpenChooser chooser) { chooseOpen = std::move(chooser); }
    void setSaveChooser(SaveChooser chooser) { chooseSave = std::move(chooser); }

    // The menu opens: the recent-file items. (Save and Save As follow the active graph
    // window's document all the time.)
    void File1Click();
    void Open1Click();
    void Close1Click();
    void Save1Click();
    void SaveAs1Click();
    // Save As for one graph window (the active one from the menu, any one from its close
    // query); true when it was saved.
    bool SaveAs(TGraph& graph);
    // A recent-file item: opens the file and moves it to the top of the list.
    void RecentFileClick(int index);

    QAction* saveAction() const { return Save1; }
    QAction* saveAsAction() const { return SaveAs1; }
    // The menu, and the separator before the recent files (more commands go before it).
    QMenu* menu() const { return File1; }
    QAction* recentSeparator() const { return RecentSeparator; }
    // The recent-file items as the menu shows them since it last opened.
    QList<QAction*> recentFileItems() const { return recentItems; }

private:
    void takeStates(TGraph* graph);

    QMenu* File1;
    Context ctx;
    QAction* Open1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* RecentSeparator = nullptr; // before the recent files
    QAction* Exit1 = nullptr;
    QList<QAction*> recentItems; // and the separator after them
    QAction* recentEndSeparator = nullptr;
    OpenChooser chooseOpen;
    SaveChooser chooseSave;
};
