#include "plot/PlotOutputFile.h"
#include "PlotFixtures.h"
#include "plot/PlotFileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList allFiles(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

TEST(PlotOutputFile, ReplacesOnlyOnCommitAndKeepsPermissions) {
    QTemporaryDir dir;
    const QString target = dir.filePath("plot.zpf");
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_TRUE(
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const auto mode = QFile::permissions(target);
    for (bool sync : {false, true}) {
        const QByteArray before = readFile(target);
        {
            PlotOutputFile out(target);
            ASSERT_TRUE(out.open());
            out.device().write("half");
            EXPECT_EQ(readFile(target), before);
        } // dropped without commit
        EXPECT_EQ(allFiles(dir), QStringList({"plot.zpf"}));
        PlotOutputFile out(target);
        ASSERT_TRUE(out.open());
        out.device().write(sync ? "synced" : "new");
        ASSERT_TRUE(out.commit(sync));
        EXPECT_EQ(readFile(target), sync ? "synced" : "new");
        EXPECT_EQ(QFile::permissions(target), mode);
        EXPECT_EQ(allFiles(dir), QStringList({"plot.zpf"}));
    }
}

TEST(PlotOutputFile, ThroughALinkTheFileIsReplacedAndUnwritableFoldersFail) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.zpf"), link = dir.filePath("link.zpf");
    ASSERT_TRUE(writeFile(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    ASSERT_TRUE(writeFile(dir.filePath("src"), "copied"));
    ASSERT_TRUE(copyPlotFile(dir.filePath("src"), link, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), "copied");

    EXPECT_FALSE(copyPlotFile(dir.filePath("src"), dir.filePath("none/x.zpf"), &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("none/x.zpf"))) << error.toStdString();
    EXPECT_FALSE(copyPlotFile(dir.filePath("missing"), real, &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("missing")));
    EXPECT_EQ(readFile(real), "copied");
}
