#include "plot/UndoList.h"
#include "PlotFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class UndoList : public ::testing::Test {
protected:
    // An edit as the graph window runs it: snapshot first, then the new content.
    void edit(const char* command, const UndoViewState& before, const QByteArray& after) {
        undo.pushSnapshot(command, before);
        ASSERT_TRUE(writeFile(working, after));
    }
    QStringList snapshotsOnDisk() const {
        return QDir(dir.path()).entryList({"*.undo"}, QDir::Files, QDir::Name);
    }
    QStringList names() const {
        QStringList out;
        for (const UndoEntry& e : undo.entries())
            out << e.Name;
        return out;
    }

    QTemporaryDir dir;
    const QString working = dir.filePath("Temp000.tmp");
    PlotUndoList undo{dir.path(), working};
    const UndoViewState s1{false, 0, 1, -1, -1};
    const UndoViewState s2{true, 64, 4, 10, 20};
    const UndoViewState s3{true, 128, 8, -1, -1};
};

} // namespace

TEST_F(UndoList, UndoRedoWalkThroughTheSnapshotsAndKeepTheNewestAsLast) {
    ASSERT_TRUE(writeFile(working, "A"));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.undo(s1).has_value());
    edit("Cut", s1, "B");
    edit("Delete", s2, "C");
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());

    // Undo after two edits: the state before the second edit, and Redo becomes available.
    EXPECT_EQ(undo.undo(s3), s2);
    EXPECT_EQ(readFile(working), "B");
    EXPECT_EQ(names(), QStringList({"Cut", "Delete", "Last"}));
    EXPECT_EQ(undo.undoPosition(), 1);
    EXPECT_TRUE(undo.canRedo());

    // Redo returns to the newest state, taken as "Last" with its view state.
    EXPECT_EQ(undo.redo(), s3);
    EXPECT_EQ(readFile(working), "C");
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.redo().has_value());

    EXPECT_EQ(undo.undo(s3), s2);
    EXPECT_EQ(undo.undo(s2), s1);
    EXPECT_EQ(readFile(working), "A");
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(snapshotsOnDisk().size(), 3);

    // A new edit after undoing discards the redo states and their snapshots.
    edit("Crop", s1, "D");
    EXPECT_EQ(names(), QStringList({"Crop"}));
    EXPECT_EQ(snapshotsOnDisk().size(), 1);
    EXPECT_EQ(undo.undo(s2), s1);
    EXPECT_EQ(readFile(working), "A");
    EXPECT_EQ(undo.redo(), s2);
    EXPECT_EQ(readFile(working), "D");
}

TEST_F(UndoList, EditAfterPartialUndoKeepsTheOlderEntries) {
    ASSERT_TRUE(writeFile(working, "A"));
    edit("Cut", s1, "B");
    edit("Paste", s2, "C");
    undo.undo(s3); // at B
    edit("Delete", s2, "E");
    EXPECT_EQ(names(), QStringList({"Cut", "Delete"}));
    EXPECT_EQ(undo.undo(s3), s2);
    EXPECT_EQ(readFile(working), "B");
    EXPECT_EQ(undo.undo(s2), s1);
    EXPECT_EQ(readFile(working), "A");
    EXPECT_EQ(snapshotsOnDisk().size(), 3);
}

TEST_F(UndoList, SnapshotNamesTextLinesAndCleanUp) {
    ASSERT_TRUE(writeFile(working, "A"));
    const QString name = undo.newSnapshotName();
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(
        QRegularExpression("^[1-9][0-9]{4}\\.undo$").match(QFileInfo(name).fileName()).hasMatch());

    edit("Paste", s2, "B");
    const UndoEntry& e = undo.entries().front();
    EXPECT_EQ(e.toLine(), "<" + e.Path + "> <Paste> 1 64 4 10 20");
    EXPECT_EQ(UndoEntry::fromLine(e.toLine()), e);
    for (const char* bad : {"", "<a> 1 2 3 4 5", "<a> <b> 1 2 3 4", "<a> <b> 1 x 3 4 5"})
        EXPECT_FALSE(UndoEntry::fromLine(bad).has_value()) << bad;

    {
        PlotUndoList other(dir.path(), working);
        other.pushSnapshot("Cut", s1);
        EXPECT_EQ(snapshotsOnDisk().size(), 2);
    }
    EXPECT_EQ(snapshotsOnDisk().size(), 1); // a window's list removes its snapshots when it goes
    undo.clear();
    EXPECT_TRUE(snapshotsOnDisk().isEmpty());
}

TEST_F(UndoList, MissingWorkingFileStillPushesAndRestoreLeavesFilesAlone) {
    bool copied = true;
    undo.pushSnapshot("Cut", s1, &copied);
    EXPECT_FALSE(copied);
    EXPECT_EQ(undo.entries().size(), 1u);
    ASSERT_TRUE(writeFile(working, "B"));
    // The entry's snapshot does not exist: undo keeps the working file as it is.
    EXPECT_EQ(undo.undo(s2, &copied), s1);
    EXPECT_FALSE(copied);
    EXPECT_EQ(readFile(working), "B");
}

// An edit moves no byte to keep the plot before it: the working file itself becomes the
// snapshot (same file, renamed within the temporary folder) and the pass writes a new working
// file, as private as the old one. A pass that fails puts the very same file back.
TEST_F(UndoList, AnEditRenamesTheWorkingFileToItsSnapshot) {
    auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    ASSERT_TRUE(writeFile(working, "A"));
    QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);
    const ino_t before = inode(working);

    // A failing pass (even one that left something in the working file's place).
    EditResult r = undo.edit("Cut", s1, [&](const QString& snapshot) {
        EXPECT_EQ(inode(snapshot), before);
        EXPECT_FALSE(QFile::exists(working));
        writeFile(working, "half");
        EditResult failed;
        failed.Error = "disk full";
        return failed;
    });
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(inode(working), before);
    EXPECT_EQ(readFile(working), "A");
    EXPECT_TRUE(snapshotsOnDisk().isEmpty());
    EXPECT_TRUE(undo.entries().empty());

    r = undo.edit("Cut", s1, [&](const QString& snapshot) {
        EditResult done;
        done.Done = writeFile(working, readFile(snapshot) + "B");
        return done;
    });
    ASSERT_TRUE(r.Done);
    ASSERT_EQ(undo.entries().size(), 1u);
    EXPECT_EQ(inode(undo.entries()[0].Path), before);
    EXPECT_EQ(readFile(undo.entries()[0].Path), "A");
    EXPECT_EQ(readFile(working), "AB");
    const QFile::Permissions mode = QFile::permissions(working);
    EXPECT_TRUE(mode & QFile::WriteOwner);
    EXPECT_FALSE(mode &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // The first undo moves the newest state to its "Last" entry instead of copying it, and
    // says what the step left unchanged (the edit's own figure), for undo and redo alike.
    const ino_t newest = inode(working);
    qint64 unchanged = -1;
    bool copied = false;
    EXPECT_EQ(undo.undo(s2, &copied, &unchanged), s1);
    EXPECT_TRUE(copied);
    EXPECT_EQ(readFile(working), "A");
    ASSERT_EQ(undo.entries().size(), 2u);
    EXPECT_EQ(undo.entries()[1].Name, "Last");
    EXPECT_EQ(inode(undo.entries()[1].Path), newest);
    EXPECT_EQ(unchanged, 0) << "the pass said nothing";
}

TEST_F(UndoList, UndoAndRedoTellWhatTheirEditLeftUnchanged) {
    ASSERT_TRUE(writeFile(working, "A"));
    auto appending = [&](const char* text, qint64 unchangedBefore) {
        return [=, this](const QString& snapshot) {
            EditResult done;
            done.Done = writeFile(working, readFile(snapshot) + text);
            done.UnchangedBefore = unchangedBefore;
            return done;
        };
    };
    ASSERT_TRUE(undo.edit("Cut", s1, appending("B", 100), true).Done);
    // A plot whose records were not in order: the pass may have changed records before the
    // time it names (a channel's repeated time written once).
    ASSERT_TRUE(undo.edit("Paste", s2, appending("C", 250), false).Done);
    struct Step {
        bool isUndo;
        const char* file;
        qint64 unchanged;
    };
    for (const Step& step : {Step{true, "AB", 0}, Step{true, "A", 100}, Step{false, "AB", 100},
                             Step{false, "ABC", 0}, Step{true, "AB", 0}}) {
        qint64 unchanged = -1;
        bool copied = false;
        const auto state =
            step.isUndo ? undo.undo(s3, &copied, &unchanged) : undo.redo(&copied, &unchanged);
        ASSERT_TRUE(state && copied);
        EXPECT_EQ(readFile(working), step.file);
        EXPECT_EQ(unchanged, step.unchanged) << step.file;
    }
    // A snapshot that cannot be put back: nothing is known unchanged, the working file keeps
    // the state it held.
    QFile::remove(undo.entries()[0].Path);
    qint64 unchanged = -1;
    bool copied = true;
    ASSERT_TRUE(undo.undo(s3, &copied, &unchanged));
    EXPECT_FALSE(copied);
    EXPECT_EQ(unchanged, 0);
    EXPECT_EQ(readFile(working), "AB");
}
