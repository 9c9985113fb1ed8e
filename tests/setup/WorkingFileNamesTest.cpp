// The uninstaller recognises the program's working files by name alone, in folders that may
// hold other people's files: the names the program gives them must match, look-alikes not.
#include "platform/WorkingFileNames.h"
#include "graph/GraphNames.h"
#include "graph/gui/GraphEditing.h"
#include "plot/UndoList.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WorkingFileNamesTest, TheProgramsNamesMatchAndLookAlikesDoNot) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const PlotUndoList undo(temp.path(), temp.filePath("Temp000.tmp"));
    for (const QString& path :
         {NewWorkingFileName(temp.path()), undo.newSnapshotName(), graphClipboardFile(temp.path())})
        EXPECT_TRUE(isWorkingFileName(QFileInfo(path).fileName())) << qPrintable(path);
    for (const char* name : {"Temp999.tmp", "10000.undo", "99999.undo", ".Temp000.tmp.~9af3c1",
                             ".54321.undo.~0", ".Clipboard.tmp.~ffffffff"})
        EXPECT_TRUE(isWorkingFileName(name)) << name;
    for (const char* name :
         {"Temp1.tmp", "Temp0000.tmp", "temp000.tmp", "Temp000.tmp.bak", "Temp000.tmp~", "123.undo",
          "01234.undo", "Clipboard.txt", ".Temp000.tmp", ".Temp000.tmp.~", ".Temp000.tmp.~xyz",
          "TemporaryRecording.tmp", "Discharge.zpf", ".bashrc", "a/Temp000.tmp"})
        EXPECT_FALSE(isWorkingFileName(name)) << name;
}

} // namespace
