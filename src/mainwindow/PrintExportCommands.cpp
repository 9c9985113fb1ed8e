/*
 * Runs the print and text export commands on whichever graph window is active. Printing goes from
 * the chooser to printGraph, which draws one page through GraphPrinting. Exporting asks for the
 * file, then the options, stores both choices in the settings and writes the table from the
 * graph's working file while a progress dialog polls for Cancel. The choosers are set to the real
 * dialogs in the constructor and can be replaced afterwards.
 */
#include "mainwindow/PrintExportCommands.h"

#include "graph/GraphPrinting.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/ActiveGraph.h"
#include "output/TextExport.h"
#include "output/gui/ExportProperties.h"
#include "platform/MessageBox.h"
#include "platform/SettingsList.h"
#include "platform/gui/HelpWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace {

const char* const LastExportPath = "Last export path";
const char* const exportFilter = "Text Documents (*.txt);;All files (*)";

bool printDialog(QWidget* owner, QPrinter& printer, bool selectionOffered, bool& selection) {
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    // Preselects the selection, so accepting the dialog unchanged prints only the marked part.
    if (selectionOffered)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The printer's range counts only when a selection was offered; otherwise the whole plot is
    // printed.
    selection = selectionOffered && printer.printRange() == QPrinter::Selection;
    return true;
}

QString exportDialog(QWidget* owner, const QString& folder) {
    QFileDialog dialog(owner, "Export To");
    dialog.setDirectory(folder);
    dialog.selectFile(QString());
    dialog.setNameFilter(exportFilter);
    // A name typed without an extension gets this one: "plot" becomes "plot.txt".
    dialog.setDefaultSuffix("txt");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Cancelling gives an empty string, which TextFile1Click takes as the end of the command.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// The hourglass from here to the end of the scope.
struct BusyCursor {
    BusyCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets pending events run once, so the cursor can show before the work that follows holds
        // up the event loop.
        QCoreApplication::processEvents();
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

PrintExportCommands::PrintExportCommands(MainContext context, QMenu* fileMenu, QAction* before)
    : QObject(fileMenu), ctx(std::move(context)) {
    Print1 = new QAction("&Print...", fileMenu);
    Print1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    setHelpContext(Print1, 10004);
    connect(Print1, &QAction::triggered, this, &PrintExportCommands::Print1Click);
    ExportTo1 = new QMenu("&Export To...", fileMenu);
    setHelpContext(ExportTo1->menuAction(), 10003);
    TextFile1 = ExportTo1->addAction("Text File", this, &PrintExportCommands::TextFile1Click);
    setHelpContext(TextFile1, 10003);
    // Save As, separator, Export To, separator, Print, then `before` (the separator of the
    // recent files).
    fileMenu->insertSeparator(before);
    // Each insertion lands directly in front of `before`, so the order of these calls is the order
    // in the menu.
    fileMenu->insertMenu(before, ExportTo1);
    fileMenu->insertSeparator(before);
    fileMenu->insertAction(before, Print1);
    auto* active = new ActiveGraph(*ctx.graphs, this);
    connect(active, &ActiveGraph::changed, this, &PrintExportCommands::updateEnabled);
    // Sets the state for the graph active now; later changes come through the signal.
    updateEnabled(active->graph());

    QWidget* owner = ctx.owner;
    // The default choosers capture only the owner window, not this object.
    choosePrint = [owner](QPrinter& printer, bool offered, bool& selection) {
        return printDialog(owner, printer, offered, selection);
    };
    chooseExportFile = [owner](const QString& folder) { return exportDialog(owner, folder); };
    chooseOptions = [](TExportProperties& dialog) { return dialog.exec() == QDialog::Accepted; };
}

// Print and Export To while a graph window is active.
void PrintExportCommands::updateEnabled(TGraph* graph) {
    Print1->setEnabled(graph != nullptr);
    ExportTo1->setEnabled(graph != nullptr);
}

void PrintExportCommands::Print1Click() {
    TGraph* graph = ctx.graphs->activeGraph();
    if (!graph)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // A selection end of -1 means that nothing is selected.
    const bool offered = graph->SelectionEnd() != -1;
    bool selection = offered;
    if (!choosePrint(printer, offered, selection))
        return;
    printGraph(*graph, printer, selection);
}

bool PrintExportCommands::printGraph(TGraph& graph, QPrinter& printer, bool selection) {
    // Set before the painter begins, so that the page it opens is already landscape. This
    // overrides the orientation picked in the print dialog.
    if (ctx.printing->FixedLandscapePrinting)
        printer.setPageOrientation(QPageLayout::Landscape);
    QPainter canvas;
    if (!canvas.begin(&printer)) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Error printing the graph (the printer could not be started)!");
        return false;
    }
    const MetricPage page = beginMetricPage(canvas, printer);
    qint64 start = 0;
    qint64 end = graph.PlotLength();
    if (selection) {
        // The two ends are put in order, as the selection's start may lie after its end: 700 and
        // 300 print as 300 to 700.
        start = std::min(graph.SelectionStart(), graph.SelectionEnd());
        end = std::max(graph.SelectionStart(), graph.SelectionEnd());
    }
    // A recording that was never saved has no file and so no file date.
    const QFileInfo document(graph.DocumentName());
    const QDateTime fileDate = document.isAbsolute() ? document.lastModified() : QDateTime();
    // The header box prints the header and the legend box the legend.
    GraphPrinting(graph.view(), graph.plotData(), graph.DocumentName(), fileDate)
        .GetBitmap(canvas, page.W, ctx.printing->PrintHeader, ctx.printing->PrintLegend,
                   printingScheme(ctx.schemesFile()), end, start,
                   ctx.printing->PrintAreaBorder * 10, 3, page.H);
    // Ended by hand rather than by the destructor, because a failure to finish the page is told
    // only by this result.
    if (!canvas.end()) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Error printing the graph (the printer did not accept the page)!");
        return false;
    }
    return true;
}

void PrintExportCommands::TextFile1Click() {
    // The last export's folder, delimiter and compression become the starting values of the two
    // dialogs.
    ExportChoice choice = parseLastExportPath(ctx.settings->value(LastExportPath).value_or(""));
    TExportProperties dialog(ctx.owner);
    dialog.setItems(choice.Delimiter, choice.Compression);
    const QString fileName = chooseExportFile(choice.Folder);
    // The options dialog comes up only after a file was chosen; cancelling either one leaves the
    // stored choice untouched.
    if (fileName.isEmpty() || !chooseOptions(dialog))
        return;

    BusyCursor busy;
    choice = {QFileInfo(fileName).absolutePath(), dialog.delimiterItem(), dialog.compressionItem()};
    // Stored before the export runs, so the choice is remembered even when the export fails or is
    // cancelled. Only the folder of the file is kept, not its name.
    ctx.settings->setValue(LastExportPath, lastExportPathValue(choice));

    TGraph* graph = ctx.graphs->activeGraph();
    // The export reads the working file, not the graph in memory, so without that file there is
    // nothing to write.
    if (!graph || graph->WorkingFile().isEmpty() || !QFileInfo::exists(graph->WorkingFile())) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Error exporting file (no temporary file available)!");
        return;
    }

    // A long export shows its progress and can be cancelled; a cancelled one leaves no file.
    QProgressDialog progress("Exporting " + QFileInfo(fileName).fileName() + "...", "&Cancel", 0,
                             1000, ctx.owner);
    progress.setWindowTitle("Export To");
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    // Reaching the maximum of 1000 would otherwise reset the dialog while the export may still be
    // finishing.
    progress.setAutoReset(false);
    progress.setValue(0);
    try {
        exportPlotTextFile(graph->WorkingFile(), fileName, exportDelimiter(choice.Delimiter),
                           exportCompression(choice.Compression), [&progress](double done) {
                               // The fraction done is scaled to the dialog's range of 0 to 1000:
                               // 0.25 shows as 250.
                               progress.setValue(int(done * 1000));
                               QCoreApplication::processEvents();
                               // False asks the export to stop. The resulting ExportCancelled is
                               // caught below without a message, since the user asked for it.
                               return !progress.wasCanceled();
                           });
    } catch (const ExportCancelled&) {
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Error exporting file (" + e.message() + ")!");
    }
}
