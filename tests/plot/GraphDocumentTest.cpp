// The graph document without any window: the selection rule and what it allows, one edit
// step through the undo list, a failed edit on a full disk, undo and redo putting back the
// view's place with the data, saving, and a damaged plot opened for viewing.

#include "plot/GraphDocument.h"
#include "FileSizeLimit.h"
#include "PlotFixtures.h"
#include "plot/PlotSummary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GraphDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid() && data.isValid());
        ASSERT_TRUE(writePlot(working, plot(1000)));
        doc.setWorkingFile(working);
        load();
    }

    // Voltage and current every 10 s up to length.
    static Records plot(qint32 length) {
        Records r;
        for (qint32 t = 0; t <= length; t += 10) {
            r.push_back(rec(t, ChVoltage, 1200 + t / 10 % 40));
            r.push_back(rec(t, ChCurrent, 100 + t / 10 % 7));
        }
        return r;
    }
    // What the window does after each step: it reads the working file and tells the document.
    void load() {
        QFile file(working);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const PlotSummary s = summarizePlot(file);
        doc.setLoaded(s.Length, s.Mask);
    }
    QStringList snapshots() const { return QDir(temp.path()).entryList({"*.undo"}, QDir::Files); }

    QTemporaryDir temp;
    QTemporaryDir data;
    const QString working = temp.filePath("Temp000.tmp");
    GraphDocument doc{temp.path()};
};

TEST_F(GraphDocumentTest, TheSelectionRuleAndWhatItAllows) {
    ASSERT_EQ(doc.plotLength(), 1000);
    struct Case {
        qint32 start, end;
        qint32 wantStart, wantEnd;
        bool cut, copy;
    };
    const Case cases[] = {
        {100, 200, 100, 200, true, true},
        {200, 100, 100, 200, true, true},   // ends in either order
        {100, 3700, 100, 1000, true, true}, // kept within the plot
        {0, 1000, 0, 1000, false, true},    // the whole plot: copied, never cut
        {300, 300, -1, -1, false, false},   // equal ends: none
        {-1, 500, -1, -1, false, false},    // no start: none
        {400, -1, 400, -1, false, false},   // a start alone, as while the mouse is down
    };
    for (const Case& c : cases) {
        doc.clearSelection();
        doc.setSelection(c.start, c.end);
        EXPECT_EQ(doc.selectionStart(), c.wantStart) << c.start << ' ' << c.end;
        EXPECT_EQ(doc.selectionEnd(), c.wantEnd) << c.start << ' ' << c.end;
        EXPECT_EQ(doc.canCut(), c.cut) << c.start << ' ' << c.end;
        EXPECT_EQ(doc.canDelete(), c.cut) << c.start << ' ' << c.end;
        EXPECT_EQ(doc.canCopy(), c.copy) << c.start << ' ' << c.end;
        EXPECT_EQ(doc.canCrop(), c.copy) << c.start << ' ' << c.end;
    }
    // A shorter plot keeps the selection within it.
    doc.setSelection(100, 900);
    doc.setLoaded(500, doc.present());
    EXPECT_EQ(doc.selectionEnd(), 500);
}

TEST_F(GraphDocumentTest, AnEditIsOneStepOfTheUndoListAndModifiesTheDocument) {
    QSignalSpy modified(&doc, &GraphDocument::modifiedChanged);
    QSignalSpy commands(&doc, &GraphDocument::commandsChanged);
    doc.setSelection(100, 200);
    EXPECT_FALSE(doc.canUndo());
    const EditResult r = doc.cut(TimePlace{64, 4});
    ASSERT_TRUE(r.Done) << r.Error.toStdString();
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(modified.size(), 1);
    EXPECT_GE(commands.size(), 1);
    EXPECT_TRUE(doc.canUndo());
    EXPECT_TRUE(QFileInfo::exists(doc.clipboardFile()));
    EXPECT_TRUE(doc.canPaste());
    ASSERT_EQ(doc.undoSteps()->entries().size(), 1u);
    const UndoEntry& step = doc.undoSteps()->entries()[0];
    EXPECT_EQ(step.Name, "Cut");
    EXPECT_EQ(step.State, (UndoViewState{false, 64, 4, 100, 200}));
    EXPECT_EQ(readPlot(step.Path), plot(1000)) << "the snapshot is the plot before the edit";
    load();
    EXPECT_EQ(doc.plotLength(), 901) << "(100, 200] taken out, the values held at 200 kept";
}

// A full disk: the pass cannot write the new working file (the undo snapshot is the old one,
// renamed, and needs no room). Wherever the pass stops, the document, its working file and its
// undo list stay as they were.
TEST_F(GraphDocumentTest, AFailedEditOnAFullDiskLeavesDocumentAndUndoListAsTheyWere) {
    const QByteArray before = readFile(working);
    const qint64 size = before.size();
    doc.setSelection(0, 500);
    ASSERT_TRUE(doc.copy().Done);
    struct Case {
        const char* what;
        rlim_t limit;
    };
    const Case cases[] = {{"room for half the plot", rlim_t(size / 2)},
                          {"no room for the pasted plot", rlim_t(size + 16)}};
    for (const Case& c : cases) {
        doc.setSelection(100, 200);
        QSignalSpy modified(&doc, &GraphDocument::modifiedChanged);
        EditResult r;
        {
            FileSizeLimit limit(c.limit);
            r = doc.paste(PasteMode::AfterEnd, ChannelMask(doc.present()), TimePlace{8, 2});
        }
        EXPECT_FALSE(r.Done) << c.what;
        EXPECT_FALSE(r.Error.isEmpty()) << c.what;
        EXPECT_EQ(readFile(working), before) << c.what;
        EXPECT_FALSE(doc.modified()) << c.what;
        EXPECT_TRUE(modified.isEmpty()) << c.what;
        EXPECT_TRUE(doc.undoSteps()->entries().empty()) << c.what;
        EXPECT_EQ(doc.undoSteps()->undoPosition(), 0) << c.what;
        EXPECT_FALSE(doc.canUndo()) << c.what;
        EXPECT_TRUE(snapshots().isEmpty()) << c.what;
        EXPECT_EQ(doc.selectionStart(), 100) << c.what;
        EXPECT_EQ(doc.selectionEnd(), 200) << c.what;
    }
}

TEST_F(GraphDocumentTest, UndoAndRedoPutBackTheViewPlaceTheSelectionAndTheData) {
    const QByteArray original = readFile(working);
    doc.setSelection(100, 300);
    ASSERT_TRUE(doc.crop(TimePlace{64, 4}).Done);
    load();
    doc.setSelection(0, 200);
    const QByteArray cropped = readFile(working);
    ASSERT_NE(cropped, original);

    // The view moved on after the edit: undo hands back where it was when Crop was chosen.
    const auto back = doc.undo(TimePlace{0, 16});
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (TimePlace{64, 4}));
    load();
    EXPECT_EQ(readFile(working), original);
    EXPECT_EQ(doc.plotLength(), 1000);
    EXPECT_EQ(doc.selectionStart(), 100);
    EXPECT_EQ(doc.selectionEnd(), 300);
    EXPECT_FALSE(doc.modified());
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.canRedo());

    // Redo returns to the newest state, with the place and selection it had at the undo.
    const auto forward = doc.redo();
    ASSERT_TRUE(forward);
    EXPECT_EQ(*forward, (TimePlace{0, 16}));
    load();
    EXPECT_EQ(readFile(working), cropped);
    EXPECT_EQ(doc.plotLength(), 200);
    EXPECT_EQ(doc.selectionStart(), 0);
    EXPECT_EQ(doc.selectionEnd(), 200);
    EXPECT_TRUE(doc.modified());
    EXPECT_FALSE(doc.redo()) << "nothing further to redo";
}

TEST_F(GraphDocumentTest, SaveWritesTheWorkingFileAndSaveAsTakesTheNewName) {
    const QString file = data.filePath("day.zpf");
    ASSERT_TRUE(writePlot(file, plot(1000)));
    doc.setName(file);
    doc.setSelection(100, 200);
    ASSERT_TRUE(doc.deleteSelection(TimePlace{}).Done);
    load();
    EXPECT_TRUE(doc.canSave());
    const SaveResult saved = doc.save();
    EXPECT_TRUE(saved.Saved) << saved.Text.toStdString();
    EXPECT_EQ(readFile(file), readFile(working));
    EXPECT_FALSE(doc.modified());
    EXPECT_FALSE(doc.canSave());

    // Save As: a relative name becomes absolute, the document takes it.
    QSignalSpy named(&doc, &GraphDocument::nameChanged);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(data.path()));
    const SaveResult as = doc.saveAs("copy.zpf");
    QDir::setCurrent(previous);
    EXPECT_TRUE(as.Saved);
    EXPECT_EQ(doc.name(), data.filePath("copy.zpf"));
    EXPECT_EQ(named.size(), 1);
    EXPECT_EQ(readFile(data.filePath("copy.zpf")), readFile(working));

    // What refuses a save, and how it is told.
    ASSERT_TRUE(QFile::remove(working));
    const SaveResult missing = doc.saveAs(data.filePath("other.zpf"));
    EXPECT_FALSE(missing.Saved);
    EXPECT_FALSE(missing.Information);
    EXPECT_EQ(missing.Text, "Error saving the file (No temporary file available)!");
    doc.setLoaded(0, 0);
    const SaveResult empty = doc.saveAs(data.filePath("other.zpf"));
    EXPECT_TRUE(empty.Information);
    EXPECT_EQ(empty.Text, "You cannot save an empty graph!");
    EXPECT_FALSE(QFile::exists(data.filePath("other.zpf")));
}

TEST_F(GraphDocumentTest, ADamagedPlotIsForViewingOnlyUntilItsReadablePartIsSavedAs) {
    doc.setName(data.filePath("broken.zpf"));
    doc.setDamaged("broken.zpf: record 7 goes back in time");
    doc.setSelection(100, 200);
    ASSERT_TRUE(doc.copy().Done) << "what can be seen can be copied";
    EXPECT_FALSE(doc.canCut());
    EXPECT_FALSE(doc.canCrop());
    EXPECT_FALSE(doc.canPaste());
    const QByteArray before = readFile(working);
    EXPECT_FALSE(doc.crop(TimePlace{}).Done);
    const auto succeeds = [](const QString&) {
        EditResult r;
        r.Done = true;
        return r;
    };
    EXPECT_FALSE(doc.edit("Cut", TimePlace{}, succeeds).Done);
    EXPECT_EQ(readFile(working), before);
    doc.setModified(true);
    EXPECT_FALSE(doc.canSave());
    EXPECT_FALSE(doc.save().Saved);

    EXPECT_TRUE(doc.saveAs(data.filePath("readable.zpf")).Saved);
    EXPECT_EQ(readFile(data.filePath("readable.zpf")), before);
    EXPECT_FALSE(doc.readOnly());
    EXPECT_TRUE(doc.canCut());
}

} // namespace
