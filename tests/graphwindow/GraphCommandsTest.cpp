// The main window's commands on graph windows: their shortcuts act on the state of the moment
// (no menu needs to have been opened), the Window menu and the graph table find a window by
// its identity, a file that is open is not opened twice, and the windows kept for the next
// start name their files wherever the program is started from.

#include "../mainwindow/MainFixture.h"
#include "../plot/PlotFixtures.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/EditCommands.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/OpenedGraphs.h"
#include "mainwindow/PrintExportCommands.h"
#include "mainwindow/WindowCommands.h"
#include "platform/gui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

namespace {

class GraphCommands : public StartedMainFixture {
protected:
    QString plotFile(const QString& name, qint32 length = 300) {
        Records r;
        for (qint32 t = 0; t <= length; t += 10)
            r.push_back(rec(t, ChVoltage, 1200 + t % 70));
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writePlot(path, r));
        return path;
    }
    TGraph* openThroughMenu(const QString& path) {
        main->files()->setOpenChooser([path](const QString&) { return QStringList{path}; });
        main->files()->Open1Click();
        return main->graphs()->activeGraph();
    }
    // The key as a person presses it, on the main window with the focus in the graph window.
    void press(const QKeySequence& keys) {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
        QTest::keySequence(target, keys);
        QCoreApplication::processEvents();
    }
    // Restarts the program on the configuration the last one wrote.
    void restart() {
        main->close();
        main.reset();
        boxes.clear();
        main = start();
    }
};

// Today's state, not the state when the File menu last opened: the shortcuts act right after
// an edit or an activation, and a reading window takes the graph commands away again.
TEST_F(GraphCommands, ShortcutsFollowTheActiveGraphAndItsDocumentWithoutAMenuOpened) {
    const QString path = plotFile("run.zpf", 600);
    TGraph* g = openThroughMenu(path);
    ASSERT_TRUE(g);
    QAction* save = main->files()->saveAction();
    QAction* saveAs = main->files()->saveAsAction();
    QAction* print = main->printExport()->printAction();
    QAction* exportTo = main->printExport()->exportMenu()->menuAction();
    struct Expect {
        const char* when;
        bool save, saveAs, print;
    };
    auto check = [&](const Expect& e) {
        EXPECT_EQ(save->isEnabled(), e.save) << e.when;
        EXPECT_EQ(saveAs->isEnabled(), e.saveAs) << e.when;
        EXPECT_EQ(print->isEnabled(), e.print) << e.when;
        EXPECT_EQ(exportTo->isEnabled(), e.print) << e.when;
    };
    check({"a graph opened", false, true, true});
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    g->setSelection(100, 200);
    main->edits()->action(EditCommands::Cut)->trigger();
    ASSERT_TRUE(g->Modified());
    check({"after an edit", true, true, true});

    // Ctrl+S straight after the edit writes the file.
    const QByteArray before = readFile(path);
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_NE(readFile(path), before);
    EXPECT_EQ(readFile(path), readFile(g->WorkingFile()));
    EXPECT_FALSE(g->Modified());
    check({"after saving", false, true, true});

    main->openReading(ReadingKind::Voltage);
    check({"a reading active", false, false, false});
    main->mdiArea()->setActiveSubWindow(g->subWindow());
    check({"the graph active again", false, true, true});
    g->subWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->mdiArea()->setActiveSubWindow(nullptr);
    check({"the graph closed", false, false, false});
}

TEST_F(GraphCommands, TheFileMenuInItsOrderWithHelpForOpenExportAndPrint) {
    QStringList shown;
    for (QAction* a : main->files()->menu()->actions())
        shown << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(shown, (QStringList{"&New...", "&Open...", "&Close", "-", "&Save", "Save &As...", "-",
                                  "&Export To...", "-", "&Print...", "-", "E&xit"}));
    const QAction* open = main->files()->menu()->actions()[1];
    EXPECT_EQ(helpContext(open), 10002);
    EXPECT_EQ(helpContext(main->printExport()->exportMenu()->menuAction()), 10003);
    EXPECT_EQ(helpContext(main->printExport()->printAction()), 10004);
}

// Names that contain each other, and two files of the same name in two folders: each item
// brings its own window forward.
TEST_F(GraphCommands, TheWindowMenuBringsForwardTheWindowOfItsItemWhateverTheNames) {
    const QStringList files{plotFile("one/a.zpf"), plotFile("two/a.zpf"), plotFile("aa.zpf")};
    QList<TGraph*> graphs;
    for (const QString& file : files)
        graphs << openThroughMenu(file);
    ASSERT_EQ(main->graphs()->openGraphs().size(), 3);
    const QList<QAction*> items = main->windows()->windowItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&0 a.zpf");
    EXPECT_EQ(items[1]->text(), "&1 a.zpf");
    EXPECT_EQ(items[2]->text(), "&2 aa.zpf");
    for (int order : {0, 2, 1, 0}) {
        items[order]->trigger();
        EXPECT_EQ(main->graphs()->activeGraph(), graphs[order]) << order;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->isChecked(), i == order) << order << ' ' << i;
    }
}

TEST_F(GraphCommands, OpeningAFileThatIsOpenBringsItsWindowForward) {
    const QString path = plotFile("run.zpf");
    TGraph* first = openThroughMenu(path);
    TGraph* other = openThroughMenu(plotFile("other.zpf"));
    ASSERT_TRUE(first && other && first != other);
    main->mdiArea()->setActiveSubWindow(first->subWindow());
    first->setSelection(10, 20);
    main->edits()->action(EditCommands::Delete)->trigger();
    ASSERT_TRUE(first->Modified());
    main->mdiArea()->setActiveSubWindow(other->subWindow());

    EXPECT_EQ(openThroughMenu(path), first);
    EXPECT_EQ(main->graphs()->openGraphs().size(), 2);
    EXPECT_TRUE(first->Modified()) << "its edits are still there";
    EXPECT_EQ(main->recentFiles().first(), path);
    EXPECT_TRUE(boxes.shown().empty());

    // Nor does Save As make a second window of a file that is open: it says so, writes nothing.
    const QByteArray otherBefore = readFile(other->DocumentName());
    const QByteArray runBefore = readFile(path);
    main->files()->setSaveChooser([path](const QString&) { return path; });
    EXPECT_FALSE(main->files()->SaveAs(*other));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("is open in another window"));
    EXPECT_EQ(other->DocumentName(), folder.filePath("other.zpf"));
    EXPECT_EQ(readFile(other->DocumentName()), otherBefore);
    EXPECT_EQ(readFile(path), runBefore);
}

// A file named on the command line relative to the folder the program was started in is kept
// under its whole name: the next start, from anywhere, opens that file.
TEST_F(GraphCommands, StoredWindowsNameTheirFilesWhereverTheNextStartIsMadeFrom) {
    const QString good = plotFile("p/good.zpf", 400);
    plotFile("q/good.zpf", 100); // the same name in the folder of the next start
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.filePath("p")));
    openPlotFiles(*main->graphs(), {"good.zpf"});
    ASSERT_EQ(main->graphs()->openGraphs().size(), 1);
    EXPECT_EQ(main->graphs()->openGraphs()[0]->DocumentName(), good);

    ASSERT_TRUE(QDir::setCurrent(folder.filePath("q")));
    restart();
    QDir::setCurrent(previous);
    EXPECT_EQ(iniLines().filter("Opened graph 0=<" + good + "> ").size(), 1);
    ASSERT_EQ(main->graphs()->openGraphs().size(), 1);
    EXPECT_EQ(main->graphs()->openGraphs()[0]->DocumentName(), good);
    EXPECT_EQ(main->graphs()->openGraphs()[0]->PlotLength(), 400);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
}

// Entries that cannot come back are told once, together; the lists keep their limits; a name
// that does not fit on one line is not kept.
TEST_F(GraphCommands, StoredWindowsThatCannotComeBackAreToldInOneMessage) {
    const QString good = plotFile("good.zpf");
    QStringList ini = baseIni();
    ini << "Opened graph 0=<" + good + "> 10 10 500 300 0 -1 -1";
    ini << "Opened graph 1=<good.zpf> 10 10 500 300 0 -1 -1"; // as older versions kept it
    for (int n = 2; n < 3000; ++n)
        ini << QString("Opened graph %1=<%2/gone%1.zpf> 0 0 400 300 0 -1 -1")
                   .arg(n)
                   .arg(folder.path());
    ini << "Opened last 0=<last0.zpf>"; // no folder: left out
    for (int n = 1; n < 3000; ++n)
        ini << QString("Opened last %1=<%2/last%1.zpf>").arg(n).arg(folder.path());
    main->close();
    main.reset();
    writeIni(ini);
    boxes.clear();
    main = start();

    ASSERT_EQ(main->graphs()->openGraphs().size(), 1);
    EXPECT_EQ(main->graphs()->openGraphs()[0]->DocumentName(), good);
    ASSERT_EQ(boxes.shown().size(), 1u) << "one message for all of them";
    const QString text = boxes.texts()[0];
    EXPECT_TRUE(text.contains("good.zpf: the name has no folder")) << text.toStdString();
    EXPECT_TRUE(text.contains("gone2.zpf")) << text.toStdString();
    EXPECT_TRUE(text.contains("more")) << text.toStdString();
    EXPECT_EQ(main->recentFiles().size(), 8);
    EXPECT_EQ(main->recentFiles().first(), folder.filePath("last1.zpf"));

    // A name with a line break would split its line: the window is not kept.
    const QString odd = plotFile("odd\nname.zpf");
    main->files()->setOpenChooser([odd](const QString&) { return QStringList{odd}; });
    main->files()->Open1Click();
    ASSERT_EQ(main->graphs()->openGraphs().size(), 2);
    main->close();
    const QStringList lines = iniLines();
    EXPECT_EQ(lines.filter("Opened graph").size(), 1);
    EXPECT_EQ(lines.filter("Opened last").size(), 7) << "the eight less the one not kept";
    EXPECT_TRUE(lines.filter("name.zpf").isEmpty());
    EXPECT_TRUE(lines.filter(QRegularExpression("^odd")).isEmpty());
}

// One flipped byte must not lock a person out of a long recording: the window shows what comes
// before the first bad record, read-only, says which record it is, saves that part under a new
// name and prints it.
TEST_F(GraphCommands, ADamagedPlotOpensForViewingUpToItsFirstBadRecord) {
    Records r;
    for (qint32 t = 0; t <= 900; t += 10)
        r.push_back(rec(t, ChVoltage, 1200 + t % 70));
    const qint64 good = qint64(r.size());
    r.push_back(rec(40, ChVoltage, 1)); // goes back in time
    for (qint32 t = 910; t <= 2000; t += 10)
        r.push_back(rec(t, ChVoltage, 1300));
    const QString path = folder.filePath("week.zpf");
    ASSERT_TRUE(writePlot(path, r));
    const Records readable(r.begin(), r.begin() + good);

    TGraph* g = openThroughMenu(path);
    ASSERT_TRUE(g);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(boxes.texts()[0].contains(QString("record %1 ").arg(good + 1)))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(g->document().readOnly());
    EXPECT_EQ(g->PlotLength(), 900);
    EXPECT_EQ(readPlot(g->WorkingFile()), readable);
    EXPECT_TRUE(g->subWindow()->windowTitle().contains("read-only"));

    // Editing is off, whatever is selected; the file itself stays as it was.
    g->setSelection(100, 200);
    for (int i = 0; i < EditCommands::SelectAll; ++i) {
        const bool copy = i == EditCommands::Copy; // what can be seen can be copied
        EXPECT_EQ(main->edits()->action(EditCommands::Item(i))->isEnabled(), copy) << i;
    }
    g->Cut();
    g->Crop();
    EXPECT_EQ(readPlot(g->WorkingFile()), readable);
    EXPECT_FALSE(main->files()->saveAction()->isEnabled());
    EXPECT_TRUE(main->files()->saveAsAction()->isEnabled());

    // Print draws the part shown.
    const QString pdf = folder.filePath("week.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(main->printExport()->printGraph(*g, printer, false));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(g->plotData().PlotLength, 900);

    // Save As writes the readable part, which may then be edited.
    const QString saved = folder.filePath("week-readable.zpf");
    main->files()->setSaveChooser([saved](const QString&) { return saved; });
    main->files()->SaveAs1Click();
    EXPECT_EQ(readPlot(saved), readable);
    EXPECT_EQ(readPlot(path), r) << "the damaged file is left as it was";
    EXPECT_EQ(g->DocumentName(), saved);
    EXPECT_FALSE(g->document().readOnly());
    EXPECT_TRUE(main->edits()->action(EditCommands::Cut)->isEnabled());
}

} // namespace
