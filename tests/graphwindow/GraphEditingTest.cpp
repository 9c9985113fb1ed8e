// Editing in a graph window: the edit commands through the undo list, the Paste checks and
// modes, a failed edit that changes nothing, and the Edit menu following the active window.

#include "graph/gui/GraphEditing.h"
#include "FileSizeLimit.h"
#include "GraphFixture.h"
#include "graph/gui/PasteProperties.h"
#include "mainwindow/EditCommands.h"
#include "plot/UndoList.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Fixture in which Paste asks the test instead of a dialog: pasteAnswer is the reply and
// pasteDialogs counts the questions. The tests mostly compare the bytes of the working file before
// and after a command, so a changed record shows even where the plot length stays the same.
class GraphEditing : public GraphFixture {
protected:
    // The chooser reads pasteAnswer at the time of the call, so a test can change the reply
    // between two pastes.
    void SetUp() override {
        GraphFixture::SetUp();
        setPasteChooser([this](TGraph&) {
            ++pasteDialogs;
            return pasteAnswer;
        });
    }
    // The chooser is set through a free function and holds this fixture's address. Left in place,
    // it would be called on a destroyed object by a later test that pastes.
    void TearDown() override { setPasteChooser({}); }

    static void select(TGraph* g, qint32 s, qint32 e) { g->setSelection(s, e); }
    // Reads the file again on each call, so a stored result is a snapshot that later edits do not
    // touch.
    QByteArray working(TGraph* g) const { return readFile(g->WorkingFile()); }
    bool enabled(TGraph* g, const char* hint) const { return g->toolButton(hint)->isEnabled(); }
    // Lies in the temporary folder of this fixture, so tests do not see each other's clipboard and
    // may write a plot there without a Copy.
    QString clipboard() const { return graphClipboardFile(host.temporaryFolder()); }

    // nullopt plays the cancelled dialog.
    std::optional<PasteMode> pasteAnswer = PasteMode::AfterEnd;
    int pasteDialogs = 0;
};

TEST_F(GraphEditing, UndoAndRedoWalkTheEditsAndANewEditDropsTheRedoStates) {
    TGraph* g = open(plotFile("day.zpf", 1000));
    ASSERT_TRUE(g);
    const QByteArray original = working(g);
    EXPECT_FALSE(enabled(g, "Undo"));

    // Both ends of the cut lie inside the plot, so two stretches are joined and the seam takes one
    // second: 1000 - 100 + 1 = 901. The old selection would point at removed data and becomes -1.
    select(g, 100, 200);
    g->Delete();
    EXPECT_EQ(g->PlotLength(), 901);
    EXPECT_TRUE(g->windowTitle().endsWith(" *"));
    EXPECT_EQ(g->SelectionStart(), -1);
    const QByteArray afterDelete = working(g);

    // Crop keeps the selected part, moves it to start at 0 and leaves it selected, so the length
    // is exactly 300 with no seam.
    select(g, 0, 300);
    g->Crop();
    EXPECT_EQ(g->PlotLength(), 300);
    EXPECT_EQ(g->SelectionStart(), 0);
    EXPECT_EQ(g->SelectionEnd(), 300);
    EXPECT_EQ(g->view().timeAxis().Origin, 0);
    const QByteArray afterCrop = working(g);
    EXPECT_TRUE(enabled(g, "Undo"));
    EXPECT_FALSE(enabled(g, "Redo"));

    // Undo restores the file together with the selection that was current when the command ran.
    // Here that is 0 to 300, not the -1 that Delete had left.
    g->EditUndo();
    EXPECT_EQ(working(g), afterDelete);
    EXPECT_EQ(g->PlotLength(), 901);
    EXPECT_EQ(g->SelectionStart(), 0) << "the selection when Crop was chosen";
    EXPECT_EQ(g->SelectionEnd(), 300);
    EXPECT_TRUE(enabled(g, "Redo"));
    g->EditRedo();
    EXPECT_EQ(working(g), afterCrop);
    EXPECT_FALSE(enabled(g, "Redo"));

    // The second undo reaches the state before Delete. The modified mark goes back too, since the
    // file again equals the opened one.
    g->EditUndo();
    g->EditUndo();
    EXPECT_EQ(working(g), original);
    EXPECT_FALSE(g->Modified()) << "as before the first edit";
    EXPECT_FALSE(enabled(g, "Undo"));

    // Two redo states are waiting at this point, and Cut has to drop both. The selection begins at
    // the start of the plot, so nothing is joined and the length is 1000 - 10 = 990.
    select(g, 0, 10);
    g->Cut();
    EXPECT_FALSE(enabled(g, "Redo")) << "a new edit discards the redo states";
    EXPECT_EQ(g->PlotLength(), 990);
    EXPECT_TRUE(enabled(g, "Paste"));
    g->EditRedo(); // disabled: nothing happens
    EXPECT_EQ(g->PlotLength(), 990);
}

TEST_F(GraphEditing, DisabledCommandsAndTheDeleteKeyWithoutSelectionDoNothing) {
    TGraph* g = open(plotFile("day.zpf", 1000));
    ASSERT_TRUE(g);
    const QByteArray before = working(g);
    // sendEvent does not take ownership, so one event on the stack serves both key presses.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &del);
    // Calls the commands directly, past their disabled buttons: each must check for itself that it
    // has something to work on.
    g->Cut();
    g->Crop();
    g->EditUndo();
    EXPECT_EQ(working(g), before);
    EXPECT_FALSE(g->Modified());

    select(g, 0, 1000); // the whole plot: Cut and Delete stay disabled
    EXPECT_FALSE(enabled(g, "Delete"));
    // This selection reaches the end and leaves 0 to 500. With one stretch left there is no seam
    // second, unlike a cut from the middle.
    select(g, 500, 1000);
    QCoreApplication::sendEvent(g, &del);
    EXPECT_EQ(g->PlotLength(), 500);
}

TEST_F(GraphEditing, PasteModesPlaceTheClipboardAndSelectIt) {
    TGraph* g = open(plotFile("day.zpf", 1000));
    ASSERT_TRUE(g);
    // Copy writes the selection as a plot of its own that begins at 0, so its length is 150 - 100
    // = 50.
    select(g, 100, 150);
    g->Copy();
    ASSERT_TRUE(QFileInfo::exists(clipboard()));
    EXPECT_EQ(readPlotLength(clipboard()), 50);

    // The pasted part starts one second after the old end: 1000 + 1 = 1001, and ends at 1001 + 50
    // = 1051. It becomes the selection.
    pasteAnswer = PasteMode::AfterEnd;
    g->Paste();
    EXPECT_EQ(g->PlotLength(), 1051);
    EXPECT_EQ(g->SelectionStart(), 1001);
    EXPECT_EQ(g->SelectionEnd(), 1051);

    pasteAnswer = std::nullopt; // the dialog cancelled
    const QByteArray before = working(g);
    g->Paste();
    EXPECT_EQ(working(g), before);

    // A plot of length 0 takes the clipboard whole, without the dialog.
    const QString empty = data.filePath("empty.zpf");
    // Both records lie at second 0, so the plot has channels but length 0.
    ASSERT_TRUE(writePlot(empty, {rec(0, ChVoltage, 1200), rec(0, ChCurrent, 5)}));
    TGraph* e = open(empty);
    ASSERT_TRUE(e);
    // The earlier pastes have already asked, so the count is compared with its present value and
    // not with 0.
    const int dialogs = pasteDialogs;
    e->Paste();
    EXPECT_EQ(pasteDialogs, dialogs);
    EXPECT_EQ(working(e), readFile(clipboard()));
    EXPECT_EQ(e->PlotLength(), 50);
}

TEST_F(GraphEditing, PasteChecksTheCommonChannels) {
    TGraph* g = open(plotFile("day.zpf", 1000)); // voltage and current
    ASSERT_TRUE(g);
    const QByteArray before = working(g);

    // No common channel: the error, nothing changed, no undo entry.
    ASSERT_TRUE(
        writePlot(clipboard(), {rec(0, ChTemperature, 2000), rec(20, ChTemperature, 2010)}));
    // The clipboard holds only temperature and the plot only voltage and current. The check comes
    // before the undo copy is registered, so Undo stays disabled.
    g->Paste();
    EXPECT_EQ(boxes.texts(), QStringList{NoCommonGraphlinesText});
    EXPECT_EQ(working(g), before);
    EXPECT_FALSE(enabled(g, "Undo"));

    // Some common: asked; No changes nothing, Yes drops the channels the plot lacks.
    ASSERT_TRUE(writePlot(clipboard(), {rec(0, ChVoltage, 1300), rec(0, ChTemperature, 2000),
                                        rec(20, ChVoltage, 1310), rec(20, ChTemperature, 2010)}));
    boxes.clear();
    boxes.answer(MsgResult::No);
    g->Paste();
    EXPECT_EQ(boxes.texts(), QStringList{NonCommonLostText});
    EXPECT_EQ(working(g), before);
    boxes.answer(MsgResult::Yes);
    g->Paste();
    // 1000 + 1 for the seam + 20 from the clipboard. Only voltage is in both plots, so the plot
    // loses its current and the clipboard its temperature, and the channel boxes follow the new
    // content.
    EXPECT_EQ(g->PlotLength(), 1021);
    EXPECT_EQ(ScanChannels(g->WorkingFile()), channelBit(ChVoltage));
    EXPECT_TRUE(g->channelBox(ChVoltage)->isEnabled());
    EXPECT_FALSE(g->channelBox(ChCurrent)->isEnabled());
    EXPECT_TRUE(enabled(g, "Undo"));
}

// One channel set inside the other still loses channels: a voltage-only clipboard pasted into
// a voltage and current plot leaves the plot without its current, and the other way round the
// clipboard's current is dropped. Both ask first; No changes nothing.
TEST_F(GraphEditing, PasteAsksWhenOneChannelSetLiesInsideTheOther) {
    const Records voltageOnly = {rec(0, ChVoltage, 1300), rec(20, ChVoltage, 1310)};
    const Records both = {rec(0, ChVoltage, 1300), rec(0, ChCurrent, 5), rec(20, ChVoltage, 1310),
                          rec(20, ChCurrent, 6)};
    // kept is the set of channels in the working file after the paste was confirmed; it is the
    // intersection of plot and clip.
    struct Case {
        const char* what;
        Records plot, clip;
        ChannelMask kept;
    };
    const Case cases[] = {
        {"voltage into voltage and current", both, voltageOnly, channelBit(ChVoltage)},
        {"voltage and current into voltage", voltageOnly, both, channelBit(ChVoltage)},
    };
    for (const Case& c : cases) {
        // The index in the name gives each case a file of its own; opening the same path twice
        // would bring back the first case's window.
        const QString path = data.filePath(QString("plot%1.zpf").arg(&c - cases));
        ASSERT_TRUE(writePlot(path, c.plot));
        TGraph* g = open(path);
        ASSERT_TRUE(g) << c.what;
        ASSERT_TRUE(writePlot(clipboard(), c.clip));
        const QByteArray before = working(g);
        // Cleared before each paste, so the list of texts proves that exactly one question was
        // asked by this paste.
        boxes.clear();
        boxes.answer(MsgResult::No);
        g->Paste();
        EXPECT_EQ(boxes.texts(), QStringList{NonCommonLostText}) << c.what;
        EXPECT_EQ(working(g), before) << c.what;
        EXPECT_FALSE(g->Modified()) << c.what;

        boxes.clear();
        boxes.answer(MsgResult::Yes);
        g->Paste();
        EXPECT_EQ(boxes.texts(), QStringList{NonCommonLostText}) << c.what;
        EXPECT_TRUE(g->Modified()) << c.what;
        EXPECT_EQ(ScanChannels(g->WorkingFile()), c.kept) << c.what;
    }
}

// "over selection" is offered only with a selection and is not remembered: the next paste
// without a selection comes back to the side chosen last.
TEST(PasteDialog, KeepsTheBeforeOrAfterChoiceAfterOverSelectionWasPicked) {
    // first is the side picked before over selection gets its turn.
    struct Case {
        const char* what;
        PasteMode first;
    };
    for (const Case& c :
         {Case{"after end", PasteMode::AfterEnd}, Case{"before start", PasteMode::BeforeStart}}) {
        TPasteProperties dialog;
        // The second argument tells whether the plot has a selection; without one the over
        // selection button is disabled.
        dialog.prepare(1000, false);
        EXPECT_FALSE(dialog.OverSelection->isEnabled()) << c.what;
        (c.first == PasteMode::AfterEnd ? dialog.AfterEnd : dialog.BeforeStart)->setChecked(true);
        dialog.OkButtonClick();

        // With a selection the dialog proposes over selection by itself. Confirming it must leave
        // the remembered side alone, which the third prepare checks.
        dialog.prepare(1000, true);
        EXPECT_TRUE(dialog.OverSelection->isEnabled()) << c.what;
        EXPECT_EQ(dialog.checkedMode(), PasteMode::OverSelection) << c.what;
        dialog.OkButtonClick();

        dialog.prepare(1000, false);
        EXPECT_FALSE(dialog.OverSelection->isChecked()) << c.what;
        EXPECT_EQ(dialog.checkedMode(), c.first) << c.what;
        // The caption shows the plot length: 1000 s are 16 minutes and 40 seconds.
        EXPECT_EQ(dialog.AfterEnd->text(), "after end (0:00:16:40)") << c.what;
    }
}

TEST_F(GraphEditing, AFailedEditChangesNeitherTheWorkingFileNorTheUndoList) {
    TGraph* g = open(plotFile("day.zpf", 1000));
    ASSERT_TRUE(g);
    select(g, 0, 500);
    g->Copy();
    const QByteArray before = working(g);
    const qint64 size = before.size();
    {
        // Room for the undo copy of the working file, not for the longer pasted plot.
        FileSizeLimit limit(rlim_t(size + 16));
        // The clipboard adds 500 seconds of records in two channels, far more than the 16 bytes to
        // spare, so the write fails after the undo copy was made. The block ends the limit before
        // the checks.
        g->Paste();
    }
    EXPECT_EQ(working(g), before);
    EXPECT_FALSE(enabled(g, "Undo"));
    EXPECT_FALSE(g->Modified());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Error);
    // The undo copy made for the failed paste has to be deleted as well, or it would stay behind
    // without an entry that refers to it.
    EXPECT_EQ(QDir(temp.path()).entryList({"*.undo"}, QDir::Files).size(), 0);
}

TEST_F(GraphEditing, TheEditMenuFollowsTheActiveWindowAndRunsItsCommands) {
    QMenu menu;
    EditCommands edit(&menu, graphs);
    // With no graph window open there is nothing to act on, so each item starts disabled.
    for (int i = 0; i < EditCommands::ItemCount; ++i)
        EXPECT_FALSE(edit.action(EditCommands::Item(i))->isEnabled()) << i;
    TGraph* g = open(plotFile("day.zpf", 1000));
    ASSERT_TRUE(g);
    // Activated explicitly, because the menu acts on the active window and not on the one opened
    // last.
    host.area.setActiveSubWindow(g->subWindow());
    ASSERT_EQ(graphs.activeGraph(), g);
    EXPECT_TRUE(edit.action(EditCommands::SelectAll)->isEnabled());
    EXPECT_FALSE(edit.action(EditCommands::Cut)->isEnabled());

    select(g, 100, 200); // as with the mouse: the items follow the buttons at once
    EXPECT_TRUE(edit.action(EditCommands::Cut)->isEnabled());
    EXPECT_TRUE(edit.action(EditCommands::Crop)->isEnabled());
    // Same sum as for Delete: 1000 - 100 + 1. Cut fills the clipboard, which enables Paste, and
    // clears the selection, which disables Cut again.
    edit.action(EditCommands::Cut)->trigger();
    EXPECT_EQ(g->PlotLength(), 901);
    EXPECT_TRUE(edit.action(EditCommands::Undo)->isEnabled());
    EXPECT_TRUE(edit.action(EditCommands::Paste)->isEnabled());
    EXPECT_FALSE(edit.action(EditCommands::Cut)->isEnabled());

    edit.action(EditCommands::SelectAll)->trigger();
    EXPECT_EQ(g->SelectionStart(), 0);
    EXPECT_EQ(g->SelectionEnd(), 901);
    edit.action(EditCommands::Undo)->trigger();
    EXPECT_EQ(g->PlotLength(), 1000);
    EXPECT_TRUE(edit.action(EditCommands::Redo)->isEnabled());

    // The file vanishes without a command being run, so the items learn of it only when the menu
    // is opened; Edit1Click stands for that.
    QFile::remove(clipboard());
    edit.Edit1Click();
    EXPECT_FALSE(edit.action(EditCommands::Paste)->isEnabled());
    EXPECT_FALSE(g->pasteEnabled());
}

} // namespace
