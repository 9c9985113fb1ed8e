/*
 * Exercises the table of open graph windows, first on the fake host and then through the real main
 * window. Opening a plot claims a slot with its tag, makes a working file and adds a window list
 * entry; closing gives them back, and the tests count all of these after each step. The placement
 * tests add other windows and a small area to see where a new or restored window lands. The main
 * window tests replace the file choosers, trigger the menu handlers and look at titles, recent
 * files, saved files and message texts. The last ones pass files in from outside, directly and
 * from a second process.
 */
#include "../mainwindow/MainFixture.h"
#include "GraphFixture.h"
#include "graph/GraphNames.h"
#include "graph/gui/GraphDrawingArea.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/OpenedGraphs.h"
#include "platform/InstanceChannel.h"
#include "platform/SingleInstance.h"
#include "readings/ReadingWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <sys/stat.h>

namespace {

// ---- the table on its own ----

class GraphTable : public GraphFixture {
protected:
    // A recording's window: a working file of its own under the next "GraphN" name.
    TGraph* record() {
        // The file has to be written before the next recording asks for a name; until it exists
        // the same number would be handed out again.
        const QString working = NewWorkingFileName(host.temporaryFolder());
        EXPECT_TRUE(writePlot(working, {rec(0, ChVoltage, 1200), rec(60, ChVoltage, 1210)}));
        return graphs.OpenGraphWindow(graphs.NewDocumentName(), working);
    }
    void close(TGraph* g) {
        // The posted deferred deletes are carried out here, because no event loop runs in the
        // test. Otherwise the closed window could still hold its slot when the next one is opened.
        g->SetModified(false);
        boxes.answer(MsgResult::No); // a recording is not saved
        g->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The name counts the open windows, the tag follows the slot. After the first window closes one is
// left, so the third is again called "Graph2", the same as the second, but gets slot 0 and tag 10.
// Names are therefore not unique, and windows must be told apart by tag or slot.
TEST_F(GraphTable, RecordingsAreNamedAfterTheWindowsOpenAndCloseOnlyTheirOwnSlot) {
    TGraph* first = record();
    TGraph* second = record();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->DocumentName(), "Graph1");
    EXPECT_EQ(second->DocumentName(), "Graph2");
    EXPECT_EQ(first->Tag(), 10);
    EXPECT_EQ(second->Tag(), 11);
    close(first);
    TGraph* third = record();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->DocumentName(), "Graph2");
    EXPECT_EQ(third->Tag(), 10) << "the lowest free tag";
    EXPECT_EQ(third->Slot(), 0) << "the lowest free slot";
    // The second window keeps slot 1; closing a window does not move the others up.
    EXPECT_EQ(graphs.graph(1), second);
    close(second);
    ASSERT_EQ(graphs.openGraphs(), QList<TGraph*>({third}));
    EXPECT_EQ(host.windowList, QStringList({"Graph2=10"}));
}

// Two windows on one file would each save over the other's edits: the file opened again, by
// whatever path names it, brings its window forward.
TEST_F(GraphTable, AFileThatIsOpenBringsItsWindowForwardInsteadOfASecondWindow) {
    const QString path = plotFile("twice.zpf", 600);
    TGraph* a = open(path);
    TGraph* other = open(plotFile("other.zpf", 300));
    ASSERT_TRUE(a && other);
    // Minimized, so that coming forward has to include restoring the window.
    a->subWindow()->showMinimized();
    host.area.setActiveSubWindow(other->subWindow());
    ASSERT_EQ(graphs.activeGraph(), other);
    const QString previous = QDir::currentPath();
    // Makes the bare name "twice.zpf" point at the open file. The loop then tries the absolute
    // path, the relative one and one with a "." folder, which all have to be recognised as the
    // same file.
    ASSERT_TRUE(QDir::setCurrent(data.path()));
    for (const QString& name : {path, QString("twice.zpf"), data.path() + "/./twice.zpf"}) {
        EXPECT_EQ(graphs.OpenPlotFile(name), a) << name.toStdString();
        EXPECT_EQ(graphs.activeGraph(), a) << name.toStdString();
        EXPECT_FALSE(a->subWindow()->isMinimized()) << name.toStdString();
        // Gives the focus away again, or the next name would find the window active already and
        // prove nothing.
        host.area.setActiveSubWindow(other->subWindow());
    }
    // The current folder belongs to the whole process, so it is put back for the following tests.
    QDir::setCurrent(previous);
    EXPECT_EQ(graphs.openGraphs().size(), 2);
    // Two windows, two working files: the repeated opens must not leave a copy behind.
    EXPECT_EQ(workingFiles().size(), 2);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(host.windowList.size(), 2);
}

// The main window's area as a small screen leaves it (1004 x 536 less its menu, tool and
// status bars), with three other windows along its top as the readings lie.
class GraphPlacement : public GraphTable {
protected:
    // The three windows are 320 wide and start at 0, 330 and 660, so they cover nearly the whole
    // width down to y = 140 and leave no free strip at the top.
    void SetUp() override {
        GraphTable::SetUp();
        host.area.resize(1004, 440);
        for (int i = 0; i < 3; ++i) {
            QMdiSubWindow* other = host.area.addSubWindow(new QWidget);
            other->setGeometry(i * 330, 0, 320, 140);
            other->show();
        }
        QCoreApplication::processEvents();
    }
    // The bounds of a subwindow are relative to the viewport, so this rectangle starts at 0,0 and
    // can be compared with them directly.
    QRect viewport() const { return QRect(QPoint(), host.area.viewport()->size()); }
    // Pending resizes are handled first, so the view is fitted to the final size. repaint works at
    // once, where update would wait for the event loop.
    void paint(TGraph* g) {
        QCoreApplication::processEvents();
        g->drawingArea()->repaint(); // the first paint fits the view
    }
};

TEST_F(GraphPlacement, ANewWindowLiesInsideTheAreaWithItsRulersAndChannelBoxesInView) {
    // The list is built before the first pass, so all three windows are open when the first is
    // checked.
    for (TGraph* g : {record(), open(plotFile("a.zpf", 3000)), record()}) {
        ASSERT_TRUE(g);
        const QRect bounds = g->subWindow()->geometry();
        EXPECT_TRUE(viewport().contains(bounds))
            << bounds.x() << ',' << bounds.y() << ' ' << bounds.width() << 'x' << bounds.height();
        EXPECT_FALSE(g->subWindow()->isMaximized());
        EXPECT_GE(bounds.width(), 720) << "most of the area";
        // The drawing area and the channel boxes within the area's view.
        const QRect drawing(g->drawingArea()->mapTo(&host.area, QPoint()),
                            g->drawingArea()->size());
        EXPECT_TRUE(host.area.rect().contains(drawing));
        const QCheckBox* last = g->channelBox(PlotChannelCount - 1);
        EXPECT_TRUE(
            host.area.rect().contains(QRect(last->mapTo(&host.area, QPoint()), last->size())));
    }
}

TEST_F(GraphPlacement, ARestoredWindowIsFittedIntoTheArea) {
    // A window is shrunk to the area if it is larger, then moved just far enough. In the second
    // case 600 + 700 passes 1004, so left becomes 1004 - 700 = 304, and 200 + 400 passes 440, so
    // top becomes 40.
    struct Case {
        const char* what;
        QRect stored;
        QRect expected; // in a 1004 x 440 viewport
    } cases[] = {
        {"larger than the area, from a larger screen", {460, 280, 3000, 2000}, {0, 0, 1004, 440}},
        {"partly outside, moved in as little as needed", {600, 200, 700, 400}, {304, 40, 700, 400}},
        {"left of and above the area", {-50, -10, 500, 300}, {0, 0, 500, 300}},
        {"inside: kept as it was", {20, 30, 700, 380}, {20, 30, 700, 380}},
    };
    TGraph* g = open(plotFile("a.zpf", 3000));
    ASSERT_TRUE(g);
    // The expected numbers hold only for this viewport; a frame or scroll bar would change them,
    // so the test stops here first.
    ASSERT_EQ(viewport().size(), QSize(1004, 440));
    for (const Case& c : cases) {
        // Starts from the window's own entry, so the fields that are not set below hold valid
        // values. One window serves all cases, since each sets all four bounds.
        OpenedGraph entry = openedGraphOf(*g);
        entry.left = c.stored.x();
        entry.top = c.stored.y();
        entry.width = c.stored.width();
        entry.height = c.stored.height();
        entry.state = 0;
        applyOpenedGraph(*g, entry);
        EXPECT_EQ(g->subWindow()->geometry(), c.expected) << c.what;
    }
}

TEST_F(GraphPlacement, AWindowOpenedWhileAnotherIsMaximizedIsMaximizedAndFitted) {
    TGraph* first = open(plotFile("first.zpf", 4000));
    ASSERT_TRUE(first);
    // The area now has a maximized active window, and the next one has to take over that state.
    first->subWindow()->showMaximized();
    QCoreApplication::processEvents();
    TGraph* g = open(plotFile("second.zpf", 1100)); // voltage 1200..1239
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->subWindow()->isMaximized());
    EXPECT_EQ(g->subWindow()->geometry(), viewport());
    // The automatic scale waits for the first paint because the plot width is known only once the
    // window has its maximized size.
    paint(g);
    EXPECT_FALSE(g->AutoScalePending);
    const GraphView& v = g->view();
    EXPECT_EQ(v.PlotWidth, plotWidthFor(g->drawingArea()->width()));
    EXPECT_LE(timeToX(v, 1100), v.PlotWidth) << "the whole plot in view";
    // The plot must also take up more than half of the plot area, so a scale that is far too
    // coarse fails although everything would be in view.
    EXPECT_GT(2 * (timeToX(v, 1100) - v.PlotLeft), v.plotAreaWidth());
    EXPECT_GE(valueToY(v, ChVoltage, 1200), 0) << "the voltage line in view";
    EXPECT_LE(valueToY(v, ChVoltage, 1239), v.plotAreaHeight());
    // The data start at 1200, so an origin above 1000 shows that the axis no longer starts near
    // zero.
    EXPECT_GT(v.valueAxis(ChVoltage).Origin, 1000) << "auto-scaled about the data";
    // Restored, it takes a new window's bounds.
    g->subWindow()->showNormal();
    // A window that opens maximized still needs sensible normal bounds, which come to light only
    // now.
    const QRect normal = g->subWindow()->geometry();
    EXPECT_TRUE(viewport().contains(normal));
    EXPECT_GE(normal.width(), 720);
}

// Fills the table to its last slot. The next open returns nullptr without a message, so telling
// the user is left to the caller, and it has to be refused before a working file is made.
TEST_F(GraphTable, TheHundredAndFirstWindowIsNotOpened) {
    for (int i = 0; i < GraphSlotCount; ++i)
        ASSERT_TRUE(graphs.OpenPlotFile(plotFile(QString("small%1.zpf").arg(i), 20))) << i;
    boxes.clear();
    EXPECT_EQ(graphs.OpenPlotFile(plotFile("one-more.zpf", 20)), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(workingFiles().size(), GraphSlotCount) << "no working file for the refused one";
    EXPECT_EQ(graphs.openGraphs().size(), GraphSlotCount);
}

TEST_F(GraphTable, WindowListNamesLoseTheirEqualsSigns) {
    TGraph* g = open(plotFile("a=b=c.zpf", 100));
    ASSERT_TRUE(g);
    // Only the list entry loses the signs; the title keeps the file's real name.
    EXPECT_EQ(host.windowList, QStringList({"abc.zpf=10"}));
    EXPECT_EQ(g->windowTitle(), "a=b=c.zpf");
}

// ---- through the main window ----

class GraphMain : public StartedMainFixture {
protected:
    // Writes only voltage, every 10 seconds, so a window on such a plot shows exactly one channel.
    QString plotFile(const QString& name, qint32 length) {
        Records r;
        for (qint32 t = 0; t <= length; t += 10)
            r.push_back(rec(t, ChVoltage, 1200 + t % 70));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(writePlot(path, r));
        return path;
    }
    // Takes the place of the file dialog; the list is copied into the chooser and stays valid
    // after this call.
    void chooseOpen(const QStringList& files) {
        main->files()->setOpenChooser([files](const QString&) { return files; });
    }
    void chooseSave(const QString& file) {
        main->files()->setSaveChooser([file](const QString&) { return file; });
    }
    // Null while no graph window is active, so callers check it before use.
    TGraph* active() { return main->graphs()->activeGraph(); }
};

TEST_F(GraphMain, OpenOpensEachFileInOrderAndTheRecentFilesKeepEight) {
    QStringList files;
    for (int i = 0; i < 10; ++i)
        files << plotFile(QString("f%1.zpf").arg(i), 100);
    // Three files in one go: the windows open in the order given, and the last one opened heads
    // the recent files.
    chooseOpen(files.mid(0, 3));
    main->files()->Open1Click();
    const QList<TGraph*> open = main->graphs()->openGraphs();
    ASSERT_EQ(open.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(open[i]->DocumentName(), files[i]);
    EXPECT_EQ(main->recentFiles().first(), files[2]);

    // The other seven bring the count to ten, so the recent files are f9 down to f2; f0 and f1
    // have dropped out.
    chooseOpen(files.mid(3));
    main->files()->Open1Click();
    EXPECT_EQ(main->recentFiles().size(), 8);
    EXPECT_EQ(main->recentFiles().first(), files[9]);

    main->files()->File1Click();
    const QList<QAction*> items = main->files()->recentFileItems();
    // The items are built when the File menu opens, which is why File1Click comes first.
    ASSERT_EQ(items.size(), 9) << "eight files and the separator after them";
    EXPECT_TRUE(items[0]->text().startsWith("&1 "));
    EXPECT_TRUE(items[0]->text().endsWith("f9.zpf"));
    EXPECT_EQ(items[0]->toolTip(), files[9]);
    const auto* menu = qobject_cast<QMenu*>(items[0]->parent());
    ASSERT_TRUE(menu);
    // mid(3) skips "&1 ", the number with its underline mark, so only the shortened file name is
    // measured against the 200 pixels.
    EXPECT_LE(QFontMetrics(menu->font()).horizontalAdvance(items[0]->text().mid(3)), 200);

    // A recent file moves to the top; being open already, its window comes forward.
    items[4]->trigger();
    // Item 0 is f9, so item 4 is f5. It is already open, so the number of windows stays ten, and
    // as a known file it moves up without pushing another out.
    EXPECT_EQ(main->graphs()->openGraphs().size(), 10);
    EXPECT_EQ(main->graphs()->activeGraph()->DocumentName(), files[5]);
    EXPECT_EQ(main->recentFiles().first(), files[5]);
    EXPECT_EQ(main->recentFiles().size(), 8);
}

TEST_F(GraphMain, ShortenedNamesGiveWayFolderByFolder) {
    const QFontMetrics metrics(main->font());
    const QString path = "/home/someone/measurements/boat/winter/discharge.zpf";
    EXPECT_EQ(minimizeName(path, metrics, 10000), path);
    // One pixel too narrow is enough to replace the first folder, "home", by dots. Further folders
    // go only if the result is still too wide.
    const QString shorter = minimizeName(path, metrics, metrics.horizontalAdvance(path) - 1);
    EXPECT_EQ(shorter, "/.../someone/measurements/boat/winter/discharge.zpf");
    // The bare file name is the shortest form; it is returned even where it does not fit.
    EXPECT_EQ(minimizeName(path, metrics, 1), "discharge.zpf");
}

TEST_F(GraphMain, FileMenuEnablingAndSaving) {
    // A reading window is active but is no graph, so there is nothing to save.
    main->openReading(ReadingKind::Voltage);
    main->files()->File1Click();
    EXPECT_FALSE(main->files()->saveAction()->isEnabled());
    EXPECT_FALSE(main->files()->saveAsAction()->isEnabled());

    const QString path = plotFile("run.zpf", 300);
    chooseOpen({path});
    main->files()->Open1Click();
    TGraph* g = active();
    ASSERT_TRUE(g);
    main->files()->File1Click();
    EXPECT_TRUE(main->files()->saveAsAction()->isEnabled());
    EXPECT_FALSE(main->files()->saveAction()->isEnabled()) << "nothing to save yet";

    // Save writes the working file over the document and clears the mark.
    ASSERT_TRUE(writePlot(g->WorkingFile(), {rec(0, ChVoltage, 1111), rec(40, ChVoltage, 1)}));
    // The file was replaced directly and not by an edit command, so the mark has to be set by
    // hand; Save is enabled by the mark and not by the file's content.
    g->SetModified(true);
    main->files()->File1Click();
    EXPECT_TRUE(main->files()->saveAction()->isEnabled());
    main->files()->Save1Click();
    EXPECT_EQ(readPlot(path), Records({rec(0, ChVoltage, 1111), rec(40, ChVoltage, 1)}));
    EXPECT_EQ(g->subWindow()->windowTitle(), "run.zpf");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();

    // Save As: the caption and the Window menu entry take the new name.
    const QString other = folder.filePath("other.zpf");
    chooseSave(other);
    g->SetModified(true);
    main->files()->SaveAs1Click();
    EXPECT_EQ(g->DocumentName(), other);
    EXPECT_EQ(g->subWindow()->windowTitle(), "other.zpf");
    EXPECT_FALSE(g->Modified());
    // The entry is found by its tag, which stays the same while the name changes. The total of
    // two, the reading and the graph, shows that the old entry was renamed and not joined by a
    // second one.
    EXPECT_EQ(main->windows()->windowList().filter("=" + QString::number(g->Tag())),
              QStringList({"other.zpf=" + QString::number(g->Tag())}));
    EXPECT_EQ(main->windows()->windowList().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(other));

    // A target that cannot be written says so and keeps the name.
    chooseSave(folder.filePath("no/such/folder/x.zpf"));
    // A failed save returns false and must leave the document name alone, or the next Save would
    // go to a file that does not exist.
    EXPECT_FALSE(main->files()->SaveAs(*g));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].startsWith("Error saving the file ("))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(g->DocumentName(), other);

    // No working file, and an empty plot.
    boxes.clear();
    chooseSave(other);
    // Save As copies from the working file, so without it there is no source, even though the
    // target could be written.
    QFile::remove(g->WorkingFile());
    EXPECT_FALSE(main->files()->SaveAs(*g));
    EXPECT_EQ(boxes.texts(), QStringList({"Error saving the file (No temporary file available)!"}));
    boxes.clear();
    ASSERT_TRUE(writePlot(g->WorkingFile(), {rec(0, ChVoltage, 1200)}));
    const QString empty = folder.filePath("empty.zpf");
    ASSERT_TRUE(writePlot(empty, {rec(0, ChVoltage, 1200)}));
    chooseOpen({empty});
    main->files()->Open1Click();
    // A single record at second 0 makes a plot of length 0. The mark is set so that Save gets as
    // far as the check for an empty graph.
    ASSERT_EQ(active()->PlotLength(), 0);
    active()->SetModified(true);
    main->files()->Save1Click();
    EXPECT_EQ(boxes.texts(), QStringList({"You cannot save an empty graph!"}));
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
}

TEST_F(GraphMain, GraphWindowsAndTheirViewsComeBackAtTheNextStart) {
    const QString a = plotFile("a.zpf", 4000);
    const QString b = plotFile("b b.zpf", 900);
    chooseOpen({a, b});
    main->files()->Open1Click();
    ASSERT_EQ(main->graphs()->openGraphs().size(), 2);
    TGraph* ga = main->graphs()->openGraphs()[0];
    // Runs the automatic scale now; still pending, it would replace the axes set below at the
    // first paint.
    ga->applyPendingAutoScale();
    ga->subWindow()->setGeometry(20, 30, 700, 420);
    ga->setAxis(TimeAxis, 1000, 4);
    ga->setAxis(axisOfChannel(ChVoltage), 1150, 2);
    ga->setSelection(1200, 2500);
    const QString working = ga->WorkingFile();
    // An unsaved recording is not remembered.
    const QString recording = NewWorkingFileName(main->paths().TemporaryPath);
    ASSERT_TRUE(writePlot(recording, {rec(0, ChVoltage, 1200), rec(5, ChVoltage, 1201)}));
    ASSERT_TRUE(main->graphs()->OpenGraphWindow(main->graphs()->NewDocumentName(), recording));
    boxes.answer(MsgResult::No); // its close query at exit

    main->close();
    // Three graph windows were open, but only the two with a plot file of their own are written.
    EXPECT_EQ(iniLines().filter("Opened graph").size(), 2);
    // Closing writes the settings; destroying the main window then removes the graph windows and
    // their working files. The new start has to come after both.
    main.reset();
    EXPECT_FALSE(QFileInfo::exists(working)) << "working files go with their windows";

    boxes.clear();
    main = start();
    ASSERT_EQ(main->graphs()->openGraphs().size(), 2);
    TGraph* again = main->graphs()->openGraphs()[0];
    EXPECT_EQ(again->DocumentName(), a);
    EXPECT_EQ(main->graphs()->openGraphs()[1]->DocumentName(), b);
    // A restored view must not wait for the automatic scale, which would overwrite the origins and
    // scales read back.
    EXPECT_FALSE(again->AutoScalePending);
    EXPECT_EQ(again->subWindow()->geometry(), QRect(20, 30, 700, 420));
    EXPECT_EQ(again->view().timeAxis().Origin, 1000);
    EXPECT_EQ(again->view().timeAxis().Scale, 4);
    EXPECT_EQ(again->view().valueAxis(ChVoltage).Origin, 1150);
    EXPECT_EQ(again->view().valueAxis(ChVoltage).Scale, 2);
    EXPECT_EQ(again->SelectionStart(), 1200);
    EXPECT_EQ(again->SelectionEnd(), 2500);
    // The plot holds only voltage, so the shown channels come back as that single bit.
    EXPECT_EQ(again->shownChannels(), channelBit(ChVoltage));
    EXPECT_TRUE(main->recentFiles().contains(a));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
}

TEST_F(GraphMain, FilesHandedOverOpenAfterTheStartAndWithoutJoiningTheRecentFiles) {
    const QString path = plotFile("handed.zpf", 100);
    // Handed files open like chosen ones but skip the recent files, which Open1Click would have
    // extended.
    main->openHandedFiles({path});
    ASSERT_EQ(main->graphs()->openGraphs().size(), 1);
    EXPECT_EQ(main->graphs()->openGraphs()[0]->DocumentName(), path);
    EXPECT_TRUE(main->recentFiles().isEmpty());
}

// Files handed over while the message about earlier ones is shown (whose loop delivers the
// next hand-over) wait for it: one message per batch, never a box inside another box's loop.
// A pipe given as a plot is refused at once instead of waiting for a writer for ever.
TEST_F(GraphMain, HandedOverFailuresMakeOneMessageABatchWithoutNesting) {
    main = start();
    const QString fifo = folder.filePath("pipe.zpf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList texts;
    int depth = 0, deepest = 0;
    // depth rises on entry and falls on return, so a box opened from within another would push
    // deepest to 2. The handler passes on a new batch during the first message only; the missing
    // file fails as well, and doing it each time would never end.
    const MessageBoxHandler previous =
        setMessageBoxHandler([&](MsgIcon, MsgButtons, const QString& text) {
            deepest = std::max(deepest, ++depth);
            texts << text;
            if (texts.size() == 1)
                main->openHandedFiles({folder.filePath("later.zpf")}); // arrives meanwhile
            --depth;
            return MsgResult::Ok;
        });
    main->openHandedFiles({folder.filePath("missing.zpf"), fifo});
    // The handler refers to local variables of this test, so the previous one is put back before
    // an assertion can leave the function.
    setMessageBoxHandler(previous);
    EXPECT_EQ(deepest, 1);
    // The first batch has two failures and makes one message; the file that arrived meanwhile
    // makes the second.
    ASSERT_EQ(texts.size(), 2) << texts.join("\n---\n").toStdString();
    EXPECT_TRUE(texts[0].startsWith("These plot files could not be opened:"));
    EXPECT_TRUE(texts[0].contains(folder.filePath("missing.zpf") + ": "));
    EXPECT_TRUE(texts[0].contains(fifo + ": not a regular file"));
    EXPECT_TRUE(texts[1].contains(folder.filePath("later.zpf") + ": "));
    EXPECT_TRUE(main->graphs()->openGraphs().isEmpty());
}

// A second copy started with a file hands it over; started without one it ends silently.
TEST_F(GraphMain, ASecondCopyHandsItsFilesToTheRunningOne) {
    // Kept so that the variable can be put back at the end; it applies to the whole process.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", store.path().toLocal8Bit());
    // Plays the running copy in this process: first claims the name and channel listens under it,
    // so the program started below finds both in the same runtime folder.
    SingleInstance first("XYZ");
    ASSERT_TRUE(first.isFirst());
    QStringList received;
    InstanceChannel channel("XYZ");
    ASSERT_TRUE(channel.listen([&](const QStringList& files) { received << files; }));

    // After "--" a name that looks like an option (one of Qt's) is a file as well.
    const struct {
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {{"run.zpf"}, {"run.zpf"}},
        {{"--", "-reverse", "--"}, {"-reverse", "--"}},
    };
    for (const auto& c : cases) {
        // Emptied so that the wait below ends on this case's files and not on those of the one
        // before.
        received.clear();
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", store.path());
        // Lets the second copy start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        // The names are relative to the second copy's folder, so that copy has to make them
        // absolute before sending; this process has a different current folder.
        second.setWorkingDirectory(folder.path());
        second.start(QDir(programDir()).filePath("ZEPLink"), c.arguments);
        // No event loop runs during this wait, so the second copy has to finish its hand-over and
        // exit before the files are read here.
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(second.readAllStandardError().isEmpty());
        // Only now are events handled and the files taken from the channel.
        EXPECT_TRUE(waitFor([&] { return !received.isEmpty(); }));
        QStringList expected;
        for (const QString& file : c.files)
            expected << QDir(folder.path()).absoluteFilePath(file);
        EXPECT_EQ(received, expected);
    }
    // An empty value is treated as not set, so the variable is removed instead of being left
    // empty.
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
