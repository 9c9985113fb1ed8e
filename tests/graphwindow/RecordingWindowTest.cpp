// New recordings into graph windows: a recording of the simulated monitor ends in a new
// "Graph" + n window holding what was recorded; New without a monitor says so; a capture left
// by a killed recording is offered at start and opens in a graph window. The recording
// window's live graph: what it draws is what the graph window gets at Stop, and what it drew
// before a kill -9 is in the recovered plot.

#include "../integration/SimHarness.h"
#include "FileSizeLimit.h"
#include "GraphFixture.h"
#include "RecordingCases.h"
#include "graph/GraphViewMath.h"
#include "graph/LiveGraphData.h"
#include "graph/gui/LiveGraphWidget.h"
#include "mainwindow/RecordingCommands.h"
#include "platform/SettingsList.h"
#include "recording/gui/NewRecording.h"
#include "recording/gui/NewRecordingSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QWheelEvent>

namespace {

// These tests drive recordings through RecordingCommands, from OK in the setup dialog through
// FormShow to Stop, Cancel or a kill, and then check the graph windows, the message boxes and the
// capture file that remain. Readings come from a SimProcess over a real link or from second(),
// which hands encoded messages straight to a TZEP60. The fixture's graphs, boxes and program
// folder are shared by all steps of a test, so a test that goes through several endings closes
// windows and removes captures between them. The kill test runs another test of this program as a
// child process, and the two meet through environment variables and a folder that holds the
// capture and drawn.txt.
class RecordingWindow : public GraphFixture {
protected:
    // The program folder given here is where the capture file lives, so two RecordingCommands
    // built on the same folder see the same waiting recording. No settings are passed; the live
    // graph test puts its own into the context.
    RecordingCommands::Context context(TZEP60& zep) {
        return {nullptr, &zep, &graphs, program.path(), &temporary, nullptr, {}};
    }
    // A new folder for each test, as gtest builds a new fixture each time: a capture left by one
    // test cannot be offered in the next.
    QTemporaryDir program;
    // context() passes the address of this string, so it has to be a member, which outlives the
    // commands created in a test body.
    QString temporary = host.temporaryFolder();
    QMenu fileMenu;
};

TEST_F(RecordingWindow, ARecordingOfTheMonitorOpensAsANewGraph) {
    SimProcess sim({"--interval", "100", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    TZEP60 zep;
    zep.setDevicePath(sim.device);
    QString error;
    ASSERT_TRUE(zep.tryOpenLink(0, &error)) << qPrintable(error);
    RecordingCommands commands(&fileMenu, context(zep));
    // value(0) gives null for an empty menu, so a missing action fails the comparison instead of
    // reading past the end.
    EXPECT_EQ(fileMenu.actions().value(0), commands.newAction());

    QElapsedTimer clock;
    clock.start();
    while (!zep.MonitorPresent && clock.elapsed() < 3000)
        processEventsFor(20);
    ASSERT_TRUE(zep.MonitorPresent);

    // Just the current is clicked, yet voltage and current are both expected in the finished
    // graph: the voltage is ticked from the start. A click toggles, so this also relies on the
    // current starting unticked.
    commands.setupDialog()->channelBox(ChCurrent)->click();
    commands.setupDialog()->OkButtonClick();
    TNewRecording* dialog = commands.recordingDialog();
    // FormShow starts the recording and can refuse, so its result is checked before the window is
    // shown. show() returns at once, which leaves the test to run the event loop itself.
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    // The clock still counts from before the wait for the monitor. That wait ends within about 3
    // of the 8 seconds, so some 5 are left for the recording.
    while (dialog->recorder().recordedTime() < 5 && clock.elapsed() < 8000)
        processEventsFor(20);
    ASSERT_GE(dialog->recorder().recordedTime(), 5);
    dialog->StopButtonClick();
    // Read after Stop, because the graph must match the final length, which may be more than the 5
    // seconds waited for.
    const qint32 recorded = dialog->recorder().recordedTime();
    zep.CloseLink();

    ASSERT_EQ(graphs.openGraphs().size(), 1);
    TGraph* g = graphs.openGraphs().front();
    EXPECT_EQ(g->DocumentName(), "Graph1");
    EXPECT_EQ(g->PlotLength(), recorded);
    EXPECT_EQ(g->view().Present, channelBit(ChVoltage) | channelBit(ChCurrent));
    EXPECT_FALSE(QFile::exists(commands.capturePath()));
    // Never saved: closing asks.
    boxes.answer(MsgResult::No);
    EXPECT_TRUE(g->CloseQuery());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
}

// The monitor component on the simulator's device, once it is there.
bool openSimulated(TZEP60& zep, const SimProcess& sim) {
    zep.setDevicePath(sim.device);
    QString error;
    if (!zep.tryOpenLink(0, &error))
        return false;
    // An open link does not yet mean a monitor: the flag is set by messages that arrive while
    // waitUntil runs the event loop.
    return waitUntil([&] { return zep.MonitorPresent; }, 3000);
}

// Compares two plots by content: channels, length, points and value ranges. Callers pass the
// window's own data first and the data freshly loaded from its working file second, so a
// difference means that the two have drifted apart.
void expectSameData(const GraphPlotData& a, const GraphPlotData& b) {
    EXPECT_EQ(a.Present, b.Present);
    EXPECT_EQ(a.PlotLength, b.PlotLength);
    for (int c = 0; c < PlotChannelCount; ++c) {
        SCOPED_TRACE(c);
        // Both lines must exist or both be missing before the next step dereferences them, so a
        // mismatch leaves the helper here.
        ASSERT_EQ(bool(a.line(c)), bool(b.line(c)));
        if (a.line(c)) {
            EXPECT_EQ(pointsOf(*a.line(c)), pointsOf(*b.line(c)));
            qint32 lowA = 0, highA = 0, lowB = 0, highB = 0;
            EXPECT_EQ(a.ValueRange(c, lowA, highA), b.ValueRange(c, lowB, highB));
            EXPECT_EQ(std::pair(lowA, highA), std::pair(lowB, highB));
            // The pyramid is checked on the first plot, the one that was taken over or edited in
            // memory: it must cover as many points as its line, or it was not kept up with the
            // appended or cut data.
            EXPECT_EQ(a.pyramid(c)->PointCount(), a.line(c)->Count());
        }
    }
}

TEST_F(RecordingWindow, TheLiveGraphFollowsTheRecordingAndItsGraphWindowTakesWhatItDrew) {
    SimProcess sim({"--interval", "50", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    TZEP60 zep;
    ASSERT_TRUE(openSimulated(zep, sim));
    SettingsList settings;
    RecordingCommands::Context c = context(zep);
    // The list is declared before the commands that write to it on a click, so it is destroyed
    // after them.
    c.settings = &settings;
    RecordingCommands commands(&fileMenu, c);
    commands.setupDialog()->channelBox(ChCurrent)->click();
    commands.setupDialog()->OkButtonClick();
    TNewRecording* dialog = commands.recordingDialog();
    LiveGraphWidget* graph = commands.liveGraph();
    // The same reference is read again after the second FormShow near the end, where it must show
    // an emptied plot: the object is reused from one recording to the next.
    const LiveGraphData& live = commands.liveData();
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    dialog->activateWindow();

    // Shown at first, taking the room beside the counts.
    EXPECT_TRUE(dialog->graphShown());
    EXPECT_TRUE(graph->isVisible());
    EXPECT_GT(graph->width(), dialog->width() / 2);
    // A minute: enough for the view to zoom in and out in time.
    ASSERT_TRUE(waitUntil([&] { return dialog->recorder().recordedTime() >= 60; }, 10000));
    const GraphView& view = graph->live().view();
    EXPECT_TRUE(graph->live().following());
    EXPECT_TRUE(graph->followAction()->isChecked());
    // No events run between the end of the wait and these checks, so the recorder and the graph
    // stand still and can be compared for equality.
    EXPECT_EQ(graph->live().now(), dialog->recorder().recordedTime());
    EXPECT_GE(view.rightEdgeTime(), graph->live().now()) << "the newest second is in view";
    EXPECT_EQ(view.Ticked, channelBit(ChVoltage) | channelBit(ChCurrent));
    ASSERT_TRUE(live.data().line(ChVoltage));
    EXPECT_GT(live.data().line(ChVoltage)->Count(), 0);
    // The voltage line is painted.
    const QImage frame = graph->frame();
    // The scheme's packed colour is rebuilt with qRgb, which sets alpha to 255, so it can equal
    // what pixel() returns for an opaque frame. The match is exact: pixels blended with the
    // background do not count.
    const quint32 c0 = graph->scheme().LineColor[ChVoltage];
    const QRgb voltageColour = qRgb(colorRed(c0), colorGreen(c0), colorBlue(c0));
    int linePixels = 0;
    for (int y = GraphFrameMargin; y < GraphFrameMargin + view.plotAreaHeight(); ++y)
        for (int x = GraphFrameMargin + view.PlotLeft; x < GraphFrameMargin + view.PlotWidth; ++x)
            linePixels += frame.pixel(x, y) == voltageColour;
    EXPECT_GT(linePixels, 20);

    // A turn of the wheel zooms in time and the view stays; End follows again.
    QWheelEvent wheel(QPointF(graph->width() / 2, graph->height() / 2),
                      graph->mapToGlobal(QPointF(graph->width() / 2, graph->height() / 2)),
                      QPoint(), QPoint(0, WheelNotch), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the wheel turn before it returns, so the result can be checked on the
    // next line without running the event loop.
    QApplication::sendEvent(graph, &wheel);
    EXPECT_FALSE(graph->live().following());
    EXPECT_FALSE(graph->followAction()->isChecked());
    // view is a reference to the live view, so the origin is copied now. Three more recorded
    // seconds have to pass without moving it, which shows that new data no longer pulls the view
    // along.
    const qint64 origin = view.timeAxis().Origin;
    const qint32 zoomedAt = graph->live().now();
    ASSERT_TRUE(waitUntil([&] { return graph->live().now() >= zoomedAt + 3; }, 5000));
    EXPECT_EQ(view.timeAxis().Origin, origin);
    QTest::keyClick(dialog, Qt::Key_End);
    EXPECT_TRUE(graph->live().following());
    EXPECT_TRUE(graph->followAction()->isChecked());
    QTest::keyClick(dialog, Qt::Key_End);
    EXPECT_TRUE(graph->followAction()->isChecked()) << "End follows, it does not toggle";
    EXPECT_GE(view.rightEdgeTime(), graph->live().now());

    // Hidden: the small window, the data growing all the same, and the choice remembered.
    dialog->ShowGraphBox->click();
    EXPECT_FALSE(graph->isVisible());
    EXPECT_EQ(dialog->size(), QSize(265, 198));
    EXPECT_EQ(settings.value(RecordingCommands::RecordingGraphKey), "0");
    const qint32 hiddenAt = live.data().PlotLength;
    ASSERT_TRUE(waitUntil([&] { return live.data().PlotLength >= hiddenAt + 3; }, 5000));
    dialog->ShowGraphBox->click();
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(settings.value(RecordingCommands::RecordingGraphKey), "1");

    dialog->StopButtonClick();
    ASSERT_EQ(graphs.openGraphs().size(), 1);
    TGraph* g = graphs.openGraphs().front();
    // What the window took is what its working file holds.
    GraphPlotData loaded;
    ASSERT_TRUE(LoadGraphPlotData(g->WorkingFile(), loaded));
    expectSameData(g->plotData(), loaded);
    EXPECT_GE(loaded.PlotLength, 60);
    // An edit reloads only what it changed, going on from the data taken over.
    g->setSelection(30, 40);
    g->Cut();
    // Without this a cut that did nothing would go unnoticed, since the comparison below would
    // just repeat the one above.
    ASSERT_LT(g->PlotLength(), loaded.PlotLength);
    GraphPlotData afterCut;
    ASSERT_TRUE(LoadGraphPlotData(g->WorkingFile(), afterCut));
    expectSameData(g->plotData(), afterCut);
    // The answer is set beforehand because the question about the unsaved graph comes up inside
    // close().
    boxes.answer(MsgResult::No);
    g->subWindow()->close();

    // The next recording opens as the setting says.
    settings.setValue(RecordingCommands::RecordingGraphKey, "0");
    // The dialog was built long before the setting changed, so the choice has to be picked up when
    // the recording window is opened again, not at construction.
    ASSERT_TRUE(dialog->FormShow());
    EXPECT_FALSE(dialog->graphShown());
    EXPECT_EQ(live.data().Present, 0) << "a new recording starts an empty graph";
    dialog->CancelButtonClick();
    zep.CloseLink();
}

// Run by the kill test as a process of its own (disabled: not a test by itself): records the
// simulated monitor through the recording window and writes every point its live graph gets
// ("channel index time value" a line, each batch in one write) until it is killed.
TEST_F(RecordingWindow, DISABLED_KilledRecordingChild) {
    const QString folder = qEnvironmentVariable("ZEPLINK_KILLED_RECORDING");
    // Someone who runs the disabled tests by hand has no parent process to set the folder, so the
    // test is skipped instead of failing on a missing device.
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AKilledRecordingKeepsEveryRecordItsGraphDrew";
    TZEP60 zep;
    zep.setDevicePath(qEnvironmentVariable("ZEPLINK_KILLED_RECORDING_DEVICE"));
    QString error;
    ASSERT_TRUE(zep.tryOpenLink(0, &error)) << qPrintable(error);
    ASSERT_TRUE(waitUntil([&] { return zep.MonitorPresent; }, 3000));
    // The parent's folder takes the place of the fixture's program folder, so the capture lands
    // where the parent will look for it after the kill.
    RecordingCommands commands(&fileMenu,
                               {nullptr, &zep, &graphs, folder, &temporary, nullptr, {}});
    commands.setupDialog()->channelBox(ChCurrent)->click();
    commands.setupDialog()->OkButtonClick();
    QFile drawn(folder + "/drawn.txt");
    // Unbuffered, so a batch has reached the system when write() returns and survives the kill. A
    // buffered file would lose its last lines and the parent would check fewer points than were
    // drawn.
    ASSERT_TRUE(drawn.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // For each channel, the index of the first point not yet written. With 3 written and 5 in the
    // line, the next batch holds points 3 and 4 and the entry becomes 5.
    std::array<qsizetype, PlotChannelCount> written{};
    // The handler takes nothing from the signal and reads the live data instead, so the file lists
    // what the graph really held at that moment.
    QObject::connect(&commands.recordingDialog()->session(), &RecordingSession::recorded, [&] {
        QByteArray batch;
        for (int c = 0; c < PlotChannelCount; ++c) {
            const GraphPointList* line = commands.liveData().data().line(c);
            // A channel that is not recorded has no line; the null check ends the loop before
            // Count() is called.
            for (qsizetype i = written[size_t(c)]; line && i < line->Count(); ++i)
                batch += QString("%1 %2 %3 %4\n")
                             .arg(c)
                             .arg(i)
                             .arg((*line)[i].X)
                             .arg((*line)[i].Y)
                             .toLatin1();
            if (line)
                written[size_t(c)] = line->Count();
        }
        if (!batch.isEmpty())
            drawn.write(batch);
    });
    ASSERT_TRUE(commands.recordingDialog()->FormShow());
    commands.recordingDialog()->show();
    // The condition is never true, so this just keeps the event loop running. The limit ends the
    // child after 30 seconds if its parent is gone.
    waitUntil([] { return false; }, 30000); // until killed
}

TEST_F(RecordingWindow, AKilledRecordingKeepsEveryRecordItsGraphDrew) {
    SimProcess sim({"--interval", "50", "--speed", "600"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEPLINK_KILLED_RECORDING", folder.path());
    env.insert("ZEPLINK_KILLED_RECORDING_DEVICE", sim.device);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // The child is this same test program. The filter picks the one recording test, and the second
    // flag is needed because gtest passes over names that begin with DISABLED_.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=RecordingWindow.DISABLED_KilledRecordingChild",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    // The points drawn, as far as whole lines were written.
    struct Drawn {
        int channel;
        qsizetype index;
        TGraphPoint point;
    };
    const auto readDrawn = [&] {
        std::vector<Drawn> out;
        QByteArray all = readFile(folder.filePath("drawn.txt"));
        // The file may be read in the middle of a write, so an unfinished last line is cut off.
        // Without any newline lastIndexOf gives -1, the length becomes 0 and no points are
        // returned.
        all.truncate(all.lastIndexOf('\n') + 1);
        for (const QByteArray& line : all.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            // The text ends in a newline, so split gives an empty last piece; it has one field
            // instead of four and is passed over.
            if (f.size() == 4)
                out.push_back({f[0].toInt(), f[1].toLongLong(), {f[2].toInt(), f[3].toInt()}});
        }
        return out;
    };
    // Killed once the graph has drawn a good ten seconds.
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<Drawn> d = readDrawn();
            return !d.empty() && d.back().point.X >= 10;
        },
        15000))
        << child.readAllStandardOutput().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    // Read again after the child has ended: it may have drawn more between the last poll and the
    // kill, and those points must be recovered too.
    const std::vector<Drawn> drawn = readDrawn();

    // Recovered as at the next start.
    TZEP60 zep;
    RecordingCommands commands(&fileMenu,
                               {nullptr, &zep, &graphs, folder.path(), &temporary, nullptr, {}});
    boxes.answer(MsgResult::Yes);
    TGraph* g = commands.offerRecovery();
    ASSERT_TRUE(g);
    const GraphPlotData& data = g->plotData();
    for (const Drawn& d : drawn) {
        const GraphPointList* line = data.line(d.channel);
        ASSERT_TRUE(line) << d.channel;
        // The recovered line may be longer than what was drawn but not shorter. This holds when a
        // record reaches the capture file before the graph shows it.
        ASSERT_LT(d.index, line->Count()) << "channel " << d.channel;
        ASSERT_EQ((*line)[d.index], d.point) << "channel " << d.channel << " point " << d.index;
    }
    EXPECT_GE(g->PlotLength(), 10);
}

TEST_F(RecordingWindow, NewWithoutTheMonitorSaysSo) {
    TZEP60 zep;
    RecordingCommands commands(&fileMenu, context(zep));
    // trigger() does not come back until the setup dialog is closed, so the click on OK is queued
    // first and runs in the event loop inside that call.
    QTimer::singleShot(0, commands.setupDialog(), [&] { commands.setupDialog()->OkButtonClick(); });
    commands.newAction()->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{"No ZEP60 found!"});
    EXPECT_FALSE(QFile::exists(commands.capturePath()));
    EXPECT_TRUE(graphs.openGraphs().isEmpty());
}

TEST_F(RecordingWindow, AKilledRecordingIsOfferedAtStartAndOpens) {
    TZEP60 zep;
    RecordingCommands commands(&fileMenu, context(zep));
    EXPECT_EQ(commands.offerRecovery(), nullptr);
    EXPECT_TRUE(boxes.shown().empty()) << "nothing to recover, nothing asked";

    // What the recorder had flushed when the program was killed, part of a record at the end.
    QByteArray raw =
        toBytes({rec(0, ChVoltage, 1250), rec(40, ChVoltage, 1251), rec(100, ChVoltage, 1260)});
    // Three bytes of a fourth record. Recovery has to drop them, so the plot ends at 100 and not
    // at 101.
    raw.append(toBytes({rec(101, ChVoltage, 1261)}).left(3));
    ASSERT_TRUE(writeFile(commands.capturePath(), raw));

    boxes.answer(MsgResult::No);
    EXPECT_EQ(commands.offerRecovery(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{RecordingCommands::RecoverText});
    EXPECT_TRUE(QFile::exists(commands.capturePath())) << "kept until the next recording";

    boxes.answer(MsgResult::Yes);
    TGraph* g = commands.offerRecovery();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->DocumentName(), "Graph1");
    EXPECT_EQ(g->PlotLength(), 100);
    // The plot has one point more than the capture: at 99 the old value 1251 is held up to the
    // jump to 1260 at 100. The small step from 1250 to 1251 gets no such point.
    EXPECT_EQ(readPlot(g->WorkingFile()),
              (Records{rec(0, ChVoltage, 1250), rec(40, ChVoltage, 1251), rec(99, ChVoltage, 1251),
                       rec(100, ChVoltage, 1260)}));
    EXPECT_FALSE(QFile::exists(commands.capturePath()));
}

// The monitor component fed in-process: one second is the voltage, the current and the status.
void second(TZEP60& zep, int voltage) {
    const auto receive = [&](uint8_t code, int value) {
        TKestrelLinkMessage m;
        m.Code = code;
        m.Length = 3;
        // The 16-bit value is split into 2, 7 and 7 bits, highest first. 1250 is 9 * 128 + 98, so
        // the payload is 0, 9, 98.
        m.Payload[0] = uint8_t((value >> 14) & 3);
        m.Payload[1] = uint8_t((value >> 7) & 0x7F);
        m.Payload[2] = uint8_t(value & 0x7F);
        zep.DecodeMessage(&zep, m);
    };
    receive(0x60, voltage);
    receive(0x61, 150);
    receive(0x67, 0);
}

TEST_F(RecordingWindow, EveryWayOfEndingARecordingLeavesWhatItMust) {
    for (const RecordingCase& c : RecordingCases) {
        SCOPED_TRACE(c.name);
        TZEP60 zep;
        RecordingCommands commands(&fileMenu, context(zep));
        // One second of data makes the monitor present. Without it OK would end in "No ZEP60
        // found!" and no recording would start.
        second(zep, 1250);
        commands.setupDialog()->channelBox(ChCurrent)->setChecked(true);
        commands.setupDialog()->OkButtonClick();
        TNewRecording* dialog = commands.recordingDialog();
        ASSERT_TRUE(dialog->FormShow());
        dialog->show();
        for (int t = 1; t < RecordingCaseSteps; ++t)
            second(zep, 1250 + 10 * t);
        if (c.end == RecordingCase::End::SlotsFull) {
            // The windows are filled while the recording runs, so it could start normally and
            // finds no free one at Stop. A failed open ends the test here, or the loop would go on
            // forever.
            for (int i = 0; !graphs.full(); ++i)
                ASSERT_TRUE(graphs.OpenPlotFile(plotFile(QString("small%1.zpf").arg(i), 20)));
        }
        const int graphsBefore = int(graphs.openGraphs().size());
        // Forgets earlier boxes, so the texts and the count checked below belong to the end of
        // this recording.
        boxes.clear();
        if (c.end == RecordingCase::End::DiskFull) {
            // Four bytes above the capture's present size is too little for the records of the
            // next second, so writing them fails. The size is taken right before, as the earlier
            // seconds have already made the file grow.
            FileSizeLimit limit(rlim_t(QFileInfo(commands.capturePath()).size()) + 4);
            second(zep, 1250 + 10 * RecordingCaseSteps); // ends the recording by itself
        } else {
            // A monitor gone silent after the last second: the window waits as it is until
            // the person stops it.
            second(zep, 1250 + 10 * RecordingCaseSteps);
            dialog->StopButtonClick();
        }
        EXPECT_FALSE(dialog->isVisible());
        const QString shown = boxes.texts().join('\n');
        EXPECT_TRUE(shown.contains(c.cause)) << qPrintable(shown);
        if (c.outcome == RecordingOutcome::Kind::KeptForRecovery) {
            EXPECT_EQ(int(graphs.openGraphs().size()), graphsBefore);
            EXPECT_TRUE(QFile::exists(commands.capturePath()));
            EXPECT_EQ(boxes.shown().size(), 1u) << "told why the graph did not open";
            for (TGraph* g : graphs.openGraphs())
                g->subWindow()->close();
            // The next case uses the same program folder and has to start without a waiting
            // capture.
            QFile::remove(commands.capturePath());
            continue;
        }
        ASSERT_EQ(int(graphs.openGraphs().size()), graphsBefore + 1);
        TGraph* g = graphs.openGraphs().back();
        const bool stopped = c.end != RecordingCase::End::DiskFull;
        EXPECT_EQ(g->PlotLength(), stopped ? RecordingCaseSteps : RecordingCaseSteps - 1);
        // When stopped, the last record is the current of the final second, sent as 150 and stored
        // as 15. With the disk full that second is lost and the plot ends with the voltage of the
        // one before, 1250 + 10 * 2 = 1270.
        EXPECT_EQ(readPlot(g->WorkingFile()).back(),
                  stopped ? rec(RecordingCaseSteps, ChCurrent, 15)
                          : rec(RecordingCaseSteps - 1, ChVoltage, 1270));
        EXPECT_FALSE(QFile::exists(commands.capturePath()));
        g->subWindow()->close();
    }
}

TEST_F(RecordingWindow, NewOffersAWaitingCaptureBeforeRecordingOverIt) {
    TZEP60 zep;
    second(zep, 1250);
    RecordingCommands commands(&fileMenu, context(zep));
    const Records left = {rec(0, ChVoltage, 1250), rec(7, ChVoltage, 1251)};
    const auto plant = [&] { ASSERT_TRUE(writePlot(commands.capturePath(), left)); };
    // The dialogs that follow the offer are answered as a person would: OK, then Cancel.
    QTimer person;
    // The timer also fires inside the event loops that the dialogs run, which is what lets a
    // single trigger() pass through both. One dialog is handled per tick: OK in the setup dialog,
    // then Cancel in the recording window.
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (commands.setupDialog()->isVisible())
            commands.setupDialog()->OkButtonClick();
        else if (commands.recordingDialog()->isVisible())
            commands.recordingDialog()->CancelButtonClick();
    });
    person.start(10);
    const auto answerDialogs = [] {};

    // Yes: the waiting recording opens first, then the new one records.
    plant();
    boxes.answer(MsgResult::Yes);
    answerDialogs();
    commands.newAction()->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{RecordingCommands::RecoverText});
    ASSERT_EQ(graphs.openGraphs().size(), 1);
    EXPECT_EQ(readPlot(graphs.openGraphs().front()->WorkingFile()),
              (Records{rec(0, ChVoltage, 1250), rec(7, ChVoltage, 1251)}));
    EXPECT_FALSE(QFile::exists(commands.capturePath())) << "the new recording was cancelled";

    // No: the person lets the new recording replace it.
    plant();
    boxes.clear();
    boxes.answer(MsgResult::No);
    answerDialogs();
    commands.newAction()->trigger();
    EXPECT_EQ(boxes.texts(), QStringList{RecordingCommands::RecoverText});
    // Still the graph from the first round: neither the refused capture nor the cancelled
    // recording opened one.
    EXPECT_EQ(graphs.openGraphs().size(), 1);
    EXPECT_FALSE(QFile::exists(commands.capturePath()));

    // Yes, but no window is free: nothing is recorded over it.
    for (int i = 0; !graphs.full(); ++i)
        ASSERT_TRUE(graphs.OpenPlotFile(plotFile(QString("small%1.zpf").arg(i), 20)));
    plant();
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    commands.newAction()->trigger();
    EXPECT_EQ(boxes.shown().size(), 2u) << "the offer, then why it did not open";
    EXPECT_FALSE(commands.setupDialog()->isVisible());
    // Had the setup dialog come up, the timer would have pressed OK and then Cancel, which removes
    // the capture. Its unchanged records therefore show that New stopped after the failed
    // recovery.
    EXPECT_EQ(readPlot(commands.capturePath()), left) << "the capture is kept as it was";
}

} // namespace
