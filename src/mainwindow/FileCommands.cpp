/*
 * Fills the File menu and carries out its commands, mostly on the active graph window. Opening
 * goes from a chooser or a recent item to the graph table's OpenPlotFile and then to the recent
 * list. Saving goes through the graph's document, and the outcome through saved, which shows a
 * message on failure. Save and Save As are enabled through ActiveGraph's signal, while the recent
 * items are rebuilt each time the menu opens.
 */
#include "mainwindow/FileCommands.h"

#include "graph/GraphNames.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/ActiveGraph.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"
#include "plot/GraphDocument.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// On Linux "*" is the pattern that matches every file ("*.*" would want a dot in the name).
const char* const openFilter = "ZEPLink Plot File (*.zpf);;All files (*)";
const char* const saveFilter = "ZEPLink Plot Files (*.zpf);;All files (*)";

// Replaces the first real folder by ".../" and keeps a leading slash: "/data/run/" becomes
// "/.../run/", and that becomes "/.../".
QString cutFirstDirectory(QString dir) {
    const bool root = dir.startsWith('/');
    if (root)
        dir.remove(0, 1);
    // An ellipsis from an earlier cut is taken off first. Otherwise it would count as the first
    // folder, and ".../run/" would come back unchanged.
    if (dir.startsWith(".../"))
        dir.remove(0, 4);
    const qsizetype slash = dir.indexOf('/');
    dir = slash < 0 ? QString() : ".../" + dir.mid(slash + 1);
    return root ? '/' + dir : dir;
}

QStringList openDialog(QWidget* owner, const QString& folder) {
    QFileDialog dialog(owner);
    dialog.setDirectory(folder);
    dialog.setNameFilter(openFilter);
    dialog.setDefaultSuffix("zpf");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    // Cancelling gives an empty list, so Open1Click's loop has nothing to open.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString saveDialog(QWidget* owner, const QString& folder) {
    QFileDialog dialog(owner, "Save As");
    dialog.setDirectory(folder);
    dialog.selectFile(QString());
    dialog.setNameFilter(saveFilter);
    // QFileDialog adds this to a name typed without a suffix: "run1" comes back as "run1.zpf".
    dialog.setDefaultSuffix("zpf");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
    dialog.setSizeGripEnabled(true);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

// Tries shorter and shorter forms until one fits: "/data/run/a.zpf", "/.../run/a.zpf",
// "/.../a.zpf", ".../a.zpf" and at last "a.zpf". The file name itself is not cut, so a bare name
// wider than maxWidth is returned whole.
QString minimizeName(const QString& path, const QFontMetrics& metrics, int maxWidth) {
    const qsizetype slash = path.lastIndexOf('/');
    QString dir = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    QString result = path;
    while (!dir.isEmpty() && metrics.horizontalAdvance(result) > maxWidth) {
        if (dir == "/.../")
            dir = ".../";
        else if (dir == ".../")
            dir.clear();
        else
            dir = cutFirstDirectory(dir);
        result = dir + name;
    }
    return result;
}

FileCommands::FileCommands(QMenu* fileMenu, Context context, std::function<void()> exit)
    : QObject(fileMenu), File1(fileMenu), ctx(context) {
    // The real dialogs are the defaults; setOpenChooser and setSaveChooser replace them.
    chooseOpen = [this](const QString& folder) { return openDialog(ctx.owner, folder); };
    chooseSave = [this](const QString& folder) { return saveDialog(ctx.owner, folder); };

    Open1 = File1->addAction("&Open...", this, &FileCommands::Open1Click);
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    setHelpContext(Open1, 10002);
    Close1 = File1->addAction("&Close", this, &FileCommands::Close1Click);
    File1->addSeparator();
    Save1 = File1->addAction("&Save", this, &FileCommands::Save1Click);
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = File1->addAction("Save &As...", this, &FileCommands::SaveAs1Click);
    RecentSeparator = File1->addSeparator();
    Exit1 = File1->addAction("E&xit", this, std::move(exit));
    File1->setToolTipsVisible(true);
    connect(File1, &QMenu::aboutToShow, this, &FileCommands::File1Click);
    auto* active = new ActiveGraph(*ctx.graphs, this);
    connect(active, &ActiveGraph::changed, this, &FileCommands::takeStates);
    // Sets the two items for the window active right now; later changes arrive through the signal
    // above.
    takeStates(active->graph());
}

// Save As with a graph window active, Save when its plot was changed.
void FileCommands::takeStates(TGraph* graph) {
    SaveAs1->setEnabled(graph != nullptr);
    Save1->setEnabled(graph && graph->document().canSave());
}

// Takes out the items of the last opening, then builds new ones from the current list, so changes
// to the list show up the next time the menu opens.
void FileCommands::File1Click() {
    for (QAction* item : recentItems) {
        File1->removeAction(item);
        item->deleteLater();
    }
    recentItems.clear();
    // The menu's own font is measured, so that the 200 pixels below match the text as it is drawn.
    const QFontMetrics metrics(File1->font());
    for (int i = 0; i < ctx.recentFiles->size(); ++i) {
        const QString& path = ctx.recentFiles->at(i);
        auto* item =
            new QAction(QString("&%1 %2").arg(i + 1).arg(minimizeName(path, metrics, 200)), File1);
        item->setToolTip(path);
        item->setStatusTip(path);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { RecentFileClick(i); });
        // Inserting each item just before Exit keeps the list's order, with the most recent file
        // on top.
        File1->insertAction(Exit1, item);
        recentItems << item;
    }
    // The closing separator is kept in recentItems too, so the next opening removes it with the
    // rest. With no recent files it is left out, as RecentSeparator already stands before Exit.
    if (!recentItems.isEmpty()) {
        auto* separator = new QAction(File1);
        separator->setSeparator(true);
        File1->insertAction(Exit1, separator);
        recentItems << separator;
    }
}

void FileCommands::RecentFileClick(int index) {
    // A copy, because AddRecentFile below changes the list the path comes from. An index past the
    // end gives an empty path and nothing is opened.
    const QString path = ctx.recentFiles->value(index);
    if (path.isEmpty())
        return;
    ctx.graphs->OpenPlotFile(path);
    AddRecentFile(*ctx.recentFiles, path);
}

void FileCommands::Open1Click() {
    const QStringList files = chooseOpen(*ctx.graphPath);
    for (const QString& file : files) {
        ctx.graphs->OpenPlotFile(file);
        AddRecentFile(*ctx.recentFiles, file);
    }
}

void FileCommands::Close1Click() {
    if (TGraph* graph = ctx.graphs->activeGraph())
        graph->subWindow()->close();
}

namespace {
// Shows the result's text only when the save failed, as information or as an error, and passes the
// outcome on so that SaveAs can return it.
bool saved(const SaveResult& r) {
    if (!r.Saved)
        showMessageBox(r.Information ? MsgIcon::Information : MsgIcon::Error, MsgButtons::Ok,
                       r.Text);
    return r.Saved;
}
} // namespace

void FileCommands::Save1Click() {
    TGraph* graph = ctx.graphs->activeGraph();
    if (!graph)
        return;
    // A recording that was never saved has no file yet: Save asks for one.
    if (!QFileInfo(graph->DocumentName()).isAbsolute()) {
        SaveAs(*graph);
        return;
    }
    saved(graph->document().save());
}

void FileCommands::SaveAs1Click() {
    if (TGraph* graph = ctx.graphs->activeGraph())
        SaveAs(*graph);
}

// False covers a cancelled dialog, a file open in another window and a failed save. The first two
// return before saveAs is called, so nothing is written. Choosing the graph's own file is allowed,
// since the check then finds this same graph.
bool FileCommands::SaveAs(TGraph& graph) {
    const QString fileName = chooseSave(*ctx.graphPath);
    if (fileName.isEmpty())
        return false;
    // Two windows on one file would each save over the other's edits.
    if (TGraph* other = ctx.graphs->graphOfFile(fileName); other && other != &graph) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "'" + QFileInfo(fileName).absoluteFilePath() +
                           "' is open in another window. Close that window first, or choose "
                           "another name.");
        return false;
    }
    return saved(graph.document().saveAs(fileName));
}
