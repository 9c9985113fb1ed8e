// The scheme editing of Environment Setup without widgets, on a schemes file holding the
// delivered schemes: the preview's click table, the viewing / printing switch, Save As and
// Remove with their refusals, and the last-used records written only by Ok.

#include "appearance/SchemeEditor.h"

#include "appearance/DeliveredSchemes.h"
#include "appearance/SchemeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int BackgroundItem = 0;
constexpr int VoltageLineItem = 4;

class SchemeEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile empty(file());
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        for (const TAppearanceScheme& s : deliveredSchemes())
            SaveScheme(s, file());
        editor.load();
    }
    QString file() const { return dir.filePath("GraphSchemes.zep"); }
    QByteArray fileBytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TAppearanceScheme stored(const QString& name) const {
        TAppearanceScheme s;
        EXPECT_TRUE(LoadScheme(name, s, file())) << name.toStdString();
        return s;
    }
    void setColor(int item, quint32 color) {
        editor.chooseItem(item);
        editor.setColor(color);
    }

    QTemporaryDir dir;
    SchemeEditor editor{dir.filePath("GraphSchemes.zep")};
};

} // namespace

TEST_F(SchemeEditorTest, LoadingStartsFromTheViewingTargetsLastUsedScheme) {
    EXPECT_TRUE(editor.viewing());
    EXPECT_EQ(editor.scheme(), stored(LastUsedForViewing));
    EXPECT_EQ(editor.schemeNames(), (QStringList{"Default", "Light", "Print"}));
    EXPECT_EQ(editor.chosenScheme(), -1) << "Last used";
    EXPECT_EQ(editor.item(), 0);

    // A scheme chosen from the list becomes the working scheme; the file is not touched.
    const QByteArray before = fileBytes();
    editor.chooseItem(VoltageLineItem);
    editor.chooseScheme(int(editor.schemeNames().indexOf("Print")));
    EXPECT_EQ(editor.scheme(), stored("Print"));
    EXPECT_EQ(editor.item(), 0);
    EXPECT_EQ(fileBytes(), before);

    // The file gone: the names and schemes read before stay, the target's scheme is worked on.
    QFile::remove(file());
    EXPECT_THROW(editor.load(), DataFileError);
    EXPECT_EQ(editor.scheme(), deliveredScheme(LastUsedForViewing));
    EXPECT_EQ(editor.chosenScheme(), -1);
    EXPECT_EQ(editor.schemeNames().size(), 3);
}

TEST_F(SchemeEditorTest, PreviewClicksChooseTheItemDrawnThere) {
    struct Case {
        int x, y;
        const char* item;
        bool hasSize;
    } cases[] = {
        {17, 40, "Ruler line", false},   {100, 40, "Current line", true},
        {200, 40, "Selection", false},   {30, 158, "Ruler value", false},
        {100, 158, "Background", false},
    };
    for (const Case& c : cases) {
        editor.clickPreview(c.x, c.y);
        EXPECT_EQ(editor.itemShown().Name, c.item) << c.x << ", " << c.y;
        EXPECT_EQ(editor.itemShown().HasSize, c.hasSize) << c.item;
        EXPECT_TRUE(editor.itemShown().HasColor) << c.item;
        EXPECT_FALSE(editor.itemShown().HasStyle) << c.item;
    }

    // The size edits the chosen line only; an item without a size keeps the lines as they are.
    editor.clickPreview(100, 40);
    editor.setSize(6);
    EXPECT_EQ(editor.scheme().LineWidth[1], 6);
    const TAppearanceScheme before = editor.scheme();
    editor.clickPreview(17, 40);
    editor.setSize(1);
    editor.stepStyle();
    EXPECT_EQ(editor.scheme(), before);
    EXPECT_EQ(editor.style(), 1);
}

TEST_F(SchemeEditorTest, TheTargetSwitchKeepsTheEditsOfBothTargetsUntilOk) {
    const QByteArray before = fileBytes();
    setColor(BackgroundItem, 0x010203);
    editor.chooseItem(VoltageLineItem);
    editor.setViewing(false);
    EXPECT_EQ(editor.scheme(), stored(LastUsedForPrinting));
    EXPECT_EQ(editor.chosenScheme(), -1);
    EXPECT_EQ(editor.item(), 0);
    setColor(VoltageLineItem, 0x0A0B0C);
    editor.setViewing(true);
    EXPECT_EQ(editor.scheme().BackgroundColor, 0x010203u);
    EXPECT_EQ(editor.lastUsed(false).LineColor[0], 0x0A0B0Cu);
    editor.setViewing(false);
    EXPECT_EQ(editor.scheme().LineColor[0], 0x0A0B0Cu);
    EXPECT_EQ(editor.lastUsed(true).BackgroundColor, 0x010203u);
    EXPECT_EQ(fileBytes(), before) << "only Ok writes the last-used schemes";

    // Cancel: the next showing rereads both targets from the file.
    editor.load();
    EXPECT_FALSE(editor.viewing());
    EXPECT_EQ(editor.scheme(), stored(LastUsedForPrinting));
    EXPECT_EQ(editor.lastUsed(true), stored(LastUsedForViewing));

    // Ok writes both, each under its own name, whichever target is being edited.
    setColor(BackgroundItem, 0x010203);
    editor.setViewing(true);
    setColor(VoltageLineItem, 0x0A0B0C);
    editor.saveLastUsed();
    EXPECT_EQ(stored(LastUsedForPrinting).BackgroundColor, 0x010203u);
    EXPECT_EQ(stored(LastUsedForViewing).LineColor[0], 0x0A0B0Cu);
    EXPECT_EQ(editor.lastUsed(true), stored(LastUsedForViewing));
    EXPECT_EQ(editor.lastUsed(false), stored(LastUsedForPrinting));
    EXPECT_EQ(editor.schemeNames(), (QStringList{"Default", "Light", "Print"}));
}

TEST_F(SchemeEditorTest, SaveAsRefusesDefaultAndNamesTheFileCannotStore) {
    setColor(BackgroundItem, 0x0F0F0F);
    const QByteArray before = fileBytes();
    EXPECT_EQ(editor.saveAs("Default"), "Unable to overwrite the default scheme!");
    EXPECT_FALSE(editor.saveAs(QString::fromUtf8("Zw\u0101rt")).isEmpty());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(editor.chosenScheme(), -1);

    EXPECT_EQ(editor.saveAs("Mine"), "");
    EXPECT_EQ(editor.chosenName(), "Mine");
    EXPECT_EQ(stored("Mine").BackgroundColor, 0x0F0F0Fu);
    EXPECT_EQ(editor.scheme().BackgroundColor, 0x0F0F0Fu);
    EXPECT_NE(stored(LastUsedForViewing).BackgroundColor, 0x0F0F0Fu) << "only Ok writes it";
}

TEST_F(SchemeEditorTest, RemoveRefusesDefaultAndChoosesTheEntryAtItsPlace) {
    ASSERT_EQ(editor.saveAs("Zulu"), "");
    ASSERT_EQ(editor.schemeNames().last(), "Zulu");
    setColor(BackgroundItem, 0x0F0F0F); // edits of the working scheme give way to the loaded one

    // The last entry removed: the new last entry is chosen and loaded.
    editor.removeChosen();
    EXPECT_EQ(editor.schemeNames(), (QStringList{"Default", "Light", "Print"}));
    EXPECT_EQ(editor.chosenName(), "Print");
    EXPECT_EQ(editor.scheme(), stored("Print"));

    // An entry in the middle: the one now at its place.
    editor.chooseScheme(1);
    editor.removeChosen();
    EXPECT_EQ(editor.chosenName(), "Print");

    editor.chooseScheme(0);
    ASSERT_EQ(editor.chosenName(), "Default");
    EXPECT_EQ(editor.removalRefusal(), "Unable to remove the default preset!");
    const QByteArray before = fileBytes();
    editor.removeChosen();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(editor.chosenName(), "Default");
}
