// The File menu's Print and Export To / Text File on a started main window with a graph open.
#include "../plot/PlotFixtures.h"
#include "MainFixture.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/PrintExportCommands.h"
#include "output/gui/ExportProperties.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QMenu>
#include <QPrinter>

namespace {

// Each test gets a fresh fixture, and so a fresh temporary folder for the plot file and for what
// is exported or printed; the folder goes with the fixture.
class PrintExport : public StartedMainFixture {
protected:
    // Writes 126 seconds of voltage rising from 1234 by one a second and a constant current, then
    // opens the file. It waits until the graph is the active one, because the menu items depend on
    // that. A failed wait is only recorded and the pointer still returned, so callers assert on
    // the pointer themselves.
    TGraph* openPlot() {
        const QString plot = plots.filePath("bank.zpf");
        Records records;
        for (int t = 0; t <= 125; ++t) {
            records.push_back(rec(t, ChVoltage, 1234 + t));
            // A record holds 16 bits without a sign: -56 goes in as 65480 and must come out of the
            // export as -5.6.
            records.push_back(rec(t, ChCurrent, quint16(-56)));
        }
        EXPECT_TRUE(writePlot(plot, records));
        TGraph* graph = main->graphs()->OpenPlotFile(plot);
        EXPECT_TRUE(waitFor([&] { return main->graphs()->activeGraph() == graph; }));
        return graph;
    }
    // Sends the signal the menu gives before it opens, so the items are brought up to date with no
    // menu on the screen.
    void openFileMenu() { emit main->files()->menu()->aboutToShow(); }

    QTemporaryDir plots;
};

} // namespace

TEST_F(PrintExport, ItemsAreEnabledWhileAGraphIsActive) {
    openFileMenu();
    EXPECT_FALSE(main->printExport()->printAction()->isEnabled());
    EXPECT_FALSE(main->printExport()->exportMenu()->isEnabled());
    ASSERT_TRUE(openPlot());
    openFileMenu();
    EXPECT_TRUE(main->printExport()->printAction()->isEnabled());
    EXPECT_TRUE(main->printExport()->exportMenu()->isEnabled());
}

TEST_F(PrintExport, ExportWritesTheTableAndPreselectsTheLastChoiceNextTime) {
    ASSERT_TRUE(openPlot());
    PrintExportCommands& commands = *main->printExport();
    const QString out = plots.filePath("out/bank.txt");
    // The chosen path lies in a subfolder, which filePath does not create.
    ASSERT_TRUE(QDir(plots.path()).mkdir("out"));
    QStringList folders;
    std::vector<std::pair<int, int>> preset;
    commands.setExportFileChooser([&](const QString& folder) {
        folders << folder;
        return out;
    });
    commands.setExportOptionsChooser([&](TExportProperties& dialog) {
        // The preset is noted before the buttons are changed, so it shows what the dialog was
        // opened with.
        preset.emplace_back(dialog.delimiterItem(), dialog.compressionItem());
        dialog.delimiterGroup()->button(2)->setChecked(true);   // Semicolon
        dialog.compressionGroup()->button(2)->setChecked(true); // 1 : 10
        return true;
    });
    commands.TextFile1Click();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
    const QByteArray text = readFile(out);
    // Stored 1234 becomes 12.34. At 1 : 10 the second row is second 10, with 1244 or 12.44.
    EXPECT_TRUE(
        text.startsWith("Time(Seconds);Voltage;Current\r\n0;12.34;-5.6\r\n10;12.44;-5.6\r\n"))
        << text.left(80).toStdString();
    // One header line, then every tenth of the seconds 0 to 125, which makes 13 rows.
    EXPECT_EQ(text.count("\r\n"), 1 + 13); // 0, 10 ... 120
    const QString folder = QFileInfo(out).absolutePath();
    // The value is the folder in angle brackets, then the delimiter item and the compression item.
    EXPECT_EQ(main->settings().value("Last export path"), "<" + folder + "> 2 2");

    // Next time: the folder and both items come back; cancelling the options writes nothing.
    QFile::remove(out);
    // Only the options chooser is replaced; the file chooser stays and adds a second entry to
    // folders.
    commands.setExportOptionsChooser([&](TExportProperties& dialog) {
        preset.emplace_back(dialog.delimiterItem(), dialog.compressionItem());
        return false;
    });
    commands.TextFile1Click();
    EXPECT_EQ(folders, QStringList({QString(), folder}));
    EXPECT_EQ(preset, (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}}));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(main->settings().value("Last export path"), "<" + folder + "> 2 2");
}

TEST_F(PrintExport, ExportWithoutAWorkingFileSaysSo) {
    TGraph* graph = openPlot();
    ASSERT_TRUE(graph);
    // The file goes while its graph is still open. Both choosers accept, so it is the missing file
    // that ends the export and not a cancelled dialog.
    ASSERT_TRUE(QFile::remove(graph->WorkingFile()));
    const QString out = plots.filePath("bank.txt");
    main->printExport()->setExportFileChooser([&](const QString&) { return out; });
    main->printExport()->setExportOptionsChooser([](TExportProperties&) { return true; });
    main->printExport()->TextFile1Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Error exporting file (no temporary file available)!"});
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(PrintExport, PrintOffersTheSelectionAndPrintsAPdfPage) {
    TGraph* graph = openPlot();
    ASSERT_TRUE(graph);
    const QString pdf = plots.filePath("page.pdf");
    std::vector<bool> offered;
    main->printExport()->setPrintChooser(
        [&](QPrinter& printer, bool selectionOffered, bool& selection) {
            offered.push_back(selectionOffered);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // The first run has no selection, so this returns false, which cancels, and no file
            // appears. After setSelection the same chooser returns true and the page is printed.
            return selection; // prints only when the selection is chosen first
        });
    main->printExport()->Print1Click();
    EXPECT_FALSE(QFile::exists(pdf));
    graph->setSelection(30, 90);
    main->printing().FixedLandscapePrinting = true;
    main->printExport()->Print1Click();
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    // A PDF file starts with the bytes %PDF, which is enough to tell a written page from an empty
    // or missing file.
    const QByteArray bytes = readFile(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(boxes.shown().empty());
}
