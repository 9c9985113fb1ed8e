// New recordings into graph windows: a recording of the simulated monitor ends in a new
// "Graph" + n window holding what was recorded; New without a monitor says so; a capture left
// by a killed recording is offered at start and opens in a graph window.

#include "../integration/SimHarness.h"
#include "FileSizeLimit.h"
#include "GraphFixture.h"
#include "RecordingCases.h"
#include "mainwindow/RecordingCommands.h"
#include "recording/gui/NewRecording.h"
#include "recording/gui/NewRecordingSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// The monitor component fed in-process: one second is the voltage, the current and the status.
void second(TZEP60& zep, int voltage) {
    const auto receive = [&](uint8_t code, int value) {
        TKestrelLinkMessage m;
        m.Code = code;
        m.Length = 3;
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
        second(zep, 1250);
        commands.setupDialog()->channelBox(ChCurrent)->setChecked(true);
        commands.setupDialog()->OkButtonClick();
        TNewRecording* dialog = commands.recordingDialog();
        ASSERT_TRUE(dialog->FormShow());
        dialog->show();
        for (int t = 1; t < RecordingCaseSteps; ++t)
            second(zep, 1250 + 10 * t);
        if (c.end == RecordingCase::End::SlotsFull) {
            for (int i = 0; !graphs.full(); ++i)
                ASSERT_TRUE(graphs.OpenPlotFile(plotFile(QString("small%1.zpf").arg(i), 20)));
        }
        const int graphsBefore = int(graphs.openGraphs().size());
        boxes.clear();
        if (c.end == RecordingCase::End::DiskFull) {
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
            QFile::remove(commands.capturePath());
            continue;
        }
        ASSERT_EQ(int(graphs.openGraphs().size()), graphsBefore + 1);
        TGraph* g = graphs.openGraphs().back();
        const bool stopped = c.end != RecordingCase::End::DiskFull;
        EXPECT_EQ(g->PlotLength(), stopped ? RecordingCaseSteps : RecordingCaseSteps - 1);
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
    EXPECT_EQ(readPlot(commands.capturePath()), left) << "the capture is kept as it was";
}

} // namespace
