// New recordings into graph windows: a recording of the simulated monitor ends in a new
// "Graph" + n window holding what was recorded; New without a monitor says so; a capture left
// by a killed recording is offered at start and opens in a graph window.

#include "../integration/SimHarness.h"
#include "GraphFixture.h"
#include "mainwindow/RecordingCommands.h"
#include "recording/NewRecording.h"
#include "recording/NewRecordingSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTimer>

namespace {

class RecordingWindow : public GraphFixture {
protected:
    RecordingCommands::Context context(TZEP60& zep) {
        return {nullptr, &zep, &graphs, program.path(), &temporary};
    }
    QTemporaryDir program;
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
    EXPECT_EQ(fileMenu.actions().value(0), commands.newAction());

    QElapsedTimer clock;
    clock.start();
    while (!zep.MonitorPresent && clock.elapsed() < 3000)
        processEventsFor(20);
    ASSERT_TRUE(zep.MonitorPresent);

    commands.setupDialog()->channelBox(ChCurrent)->click();
    commands.setupDialog()->OkButtonClick();
    TNewRecording* dialog = commands.recordingDialog();
    ASSERT_TRUE(dialog->FormShow());
    dialog->show();
    while (dialog->recorder().recordedTime() < 5 && clock.elapsed() < 8000)
        processEventsFor(20);
    ASSERT_GE(dialog->recorder().recordedTime(), 5);
    dialog->StopButtonClick();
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

TEST_F(RecordingWindow, NewWithoutTheMonitorSaysSo) {
    TZEP60 zep;
    RecordingCommands commands(&fileMenu, context(zep));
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
    EXPECT_EQ(readPlot(g->WorkingFile()),
              (Records{rec(0, ChVoltage, 1250), rec(40, ChVoltage, 1251), rec(99, ChVoltage, 1251),
                       rec(100, ChVoltage, 1260)}));
    EXPECT_FALSE(QFile::exists(commands.capturePath()));
}

} // namespace
