#pragma once
// The File menu's "&Print..." and "&Export To..." / "Text File": the active graph window
// printed (on a printer or into a PDF file) with the printing scheme and the print options,
// and its plot written as a delimited text table. The dialogs are reached through replaceable
// functions so that tests can answer them.

#include "mainwindow/MainContext.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPrinter;
class TExportProperties;
class TGraph;

class PrintExportCommands : public QObject {
    Q_OBJECT
public:
    // Shows the print dialog for printer; "Selection" is offered when selectionOffered and then
    // chosen first. False when cancelled; selection tells whether the range is the selection.
    using PrintChooser =
        std::function<bool(QPrinter& printer, bool selectionOffered, bool& selection)>;
    // Asks for the text file to export to (empty: cancelled).
    using ExportFileChooser = std::function<QString(const QString& folder)>;
    // Shows the options dialog; false when cancelled.
    using ExportOptionsChooser = std::function<bool(TExportProperties& dialog)>;

    // Adds the items to the File menu before `before`; they are enabled while a graph window
    // is active.
    PrintExportCommands(MainContext context, QMenu* fileMenu, QAction* before);

    void setPrintChooser(PrintChooser c) { choosePrint = std::move(c); }
    void setExportFileChooser(ExportFileChooser c) { chooseExportFile = std::move(c); }
    void setExportOptionsChooser(ExportOptionsChooser c) { chooseOptions = std::move(c); }

    void Print1Click();
    void TextFile1Click();
    // Prints one page of the graph on a printer that is set up (the part after the dialog).
    bool printGraph(TGraph& graph, QPrinter& printer, bool selection);

    QAction* printAction() const { return Print1; }
    QAction* textFileAction() const { return TextFile1; }
    QMenu* exportMenu() const { return ExportTo1; }

private:
    void updateEnabled(TGraph* graph);

    MainContext ctx;
    QAction* Print1 = nullptr;
    QMenu* ExportTo1 = nullptr;
    QAction* TextFile1 = nullptr;
    PrintChooser choosePrint;
    ExportFileChooser chooseExportFile;
    ExportOptionsChooser chooseOptions;
};
