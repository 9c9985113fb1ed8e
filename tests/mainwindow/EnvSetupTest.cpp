// The Environment Setup dialog on a started main window with the delivered schemes file.

#include "mainwindow/EnvSetup.h"
#include "../plot/PlotFixtures.h"
#include "MainFixture.h"
#include "appearance/SchemeFile.h"
#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "mainwindow/EnvironmentCommands.h"
#include "mainwindow/MonitorConfigCommands.h"
#include "mainwindow/PortChoice.h"
#include "platform/gui/ChooseDirectory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {
constexpr int BackgroundItem = 0;
constexpr int VoltageLineItem = 4;
} // namespace

class EnvSetupTest : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        ASSERT_TRUE(QFile::copy(QDir(programDir()).filePath("GraphSchemes.zep"), schemes()));
        QFile::setPermissions(schemes(), QFile::ReadOwner | QFile::WriteOwner);
        writeIni(baseIni());
        main = start();
        dialog = main->environment()->EnvSetup;
    }
    void TearDown() override {
        main.reset();
        MainFixture::TearDown();
    }
    QString schemes() const { return folder.filePath("GraphSchemes.zep"); }
    QByteArray schemeBytes() const { return readFile(schemes()); }
    TAppearanceScheme stored(const QString& name) const {
        TAppearanceScheme s;
        EXPECT_TRUE(LoadScheme(name, s, schemes())) << name.toStdString();
        return s;
    }
    // Picks a colour for an item through the colour button.
    void setColor(int item, quint32 color) {
        dialog->ItemList->setCurrentIndex(item);
        dialog->ItemListChange();
        dialog->chooseColor = [color](const QColor&) {
            return QColor(colorRed(color), colorGreen(color), colorBlue(color));
        };
        dialog->ColorButton->click();
    }
    std::unique_ptr<TMain> main;
    TEnvSetup* dialog = nullptr;
};

TEST_F(EnvSetupTest, CommandStandsFirstInTheOptionsMenu) {
    const QList<QAction*> items = main->monitorConfig()->Options1->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&Environment Setup...");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "ZEP-60 &Setup...");
}

TEST_F(EnvSetupTest, OkHandsEverySettingToTheMainWindow) {
    main->options() = {7, true};
    main->printing() = {true, false, false, 10};
    dialog->show();
    EXPECT_EQ(dialog->SpeedBar->value(), 5);
    // The stored "Print header" is what the header box shows, not the legend box.
    EXPECT_TRUE(dialog->PrintHeaderBox->isChecked());
    EXPECT_FALSE(dialog->PrintLegendBox->isChecked());
    EXPECT_EQ(dialog->GraphPathEdit->text() + '/', main->paths().GraphPath);

    dialog->SpeedBar->setValue(12);
    dialog->AutoPowerOnBox->setChecked(false);
    dialog->PrintHeaderBox->setChecked(false);
    dialog->PrintLegendBox->setChecked(true);
    dialog->LandscapeBox->setChecked(true);
    dialog->BorderSpin->setValue(25);
    dialog->GraphPathEdit->setText(folder.filePath("plots"));
    dialog->TemporaryPathEdit->setText(folder.filePath("temp/"));
    dialog->accept();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    EXPECT_EQ(main->options().SystemSpeed, 0) << "the fast end stores speed 0";
    EXPECT_FALSE(main->options().AutoPowerOn);
    EXPECT_FALSE(main->printing().PrintHeader);
    EXPECT_TRUE(main->printing().PrintLegend);
    EXPECT_TRUE(main->printing().FixedLandscapePrinting);
    EXPECT_EQ(main->printing().PrintAreaBorder, 25);
    EXPECT_EQ(main->paths().GraphPath, folder.filePath("plots") + '/');
    EXPECT_EQ(main->paths().TemporaryPath, folder.filePath("temp") + '/');
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
}

TEST_F(EnvSetupTest, CancelChangesNothing) {
    const ProgramOptions options = main->options();
    const QByteArray before = schemeBytes();
    dialog->show();
    dialog->SpeedBar->setValue(0);
    setColor(BackgroundItem, 0x123456);
    dialog->reject();
    EXPECT_EQ(main->options().SystemSpeed, options.SystemSpeed);
    EXPECT_EQ(schemeBytes(), before);
    dialog->show();
    EXPECT_EQ(dialog->FScheme, stored(LastUsedForViewing)) << "reloaded from the file";
    dialog->reject();
}

TEST_F(EnvSetupTest, EachTargetKeepsItsEditsUntilOk) {
    dialog->show();
    ASSERT_TRUE(dialog->ViewingRadio->isChecked());
    setColor(BackgroundItem, 0x010203);
    dialog->PrintingRadio->setChecked(true);
    EXPECT_EQ(dialog->FScheme, stored(LastUsedForPrinting));
    EXPECT_EQ(dialog->SchemeList->currentIndex(), -1);
    EXPECT_EQ(dialog->SchemeList->currentText(), "");
    setColor(VoltageLineItem, 0x0A0B0C);
    dialog->ViewingRadio->setChecked(true);
    EXPECT_EQ(dialog->FScheme.BackgroundColor, 0x010203u);
    dialog->PrintingRadio->setChecked(true);
    EXPECT_EQ(dialog->FScheme.LineColor[0], 0x0A0B0Cu);

    dialog->reject();

    dialog->show();
    setColor(BackgroundItem, 0x010203);
    dialog->ViewingRadio->setChecked(true);
    setColor(VoltageLineItem, 0x0A0B0C);
    dialog->accept();
    EXPECT_EQ(stored(LastUsedForPrinting).BackgroundColor, 0x010203u);
    EXPECT_EQ(stored(LastUsedForViewing).LineColor[0], 0x0A0B0Cu);
    EXPECT_EQ(stored(LastUsedForViewing).schemeName(), LastUsedForViewing);
}

TEST_F(EnvSetupTest, OkRecoloursTheOpenGraphs) {
    Records r;
    for (qint32 t = 0; t <= 100; t += 10)
        r.push_back(rec(t, ChVoltage, 1200 + t));
    ASSERT_TRUE(writePlot(folder.filePath("a.zpf"), r));
    TGraph* graph = main->graphs()->OpenPlotFile(folder.filePath("a.zpf"));
    ASSERT_NE(graph, nullptr);

    QTimer::singleShot(0, dialog, [this] {
        setColor(BackgroundItem, 0x204060);
        dialog->accept();
    });
    main->environment()->EnvironmentSetup1->trigger();
    EXPECT_EQ(graph->scheme().BackgroundColor, 0x204060u);
    EXPECT_EQ(graph->scheme(), stored(LastUsedForViewing));
}

TEST_F(EnvSetupTest, SaveAsRefusesDefaultAndStoresOtherNames) {
    dialog->show();
    setColor(BackgroundItem, 0x0F0F0F);
    const QByteArray before = schemeBytes();
    dialog->saveSchemeAs("Default");
    EXPECT_EQ(boxes.texts(), QStringList{"Unable to overwrite the default scheme!"});
    EXPECT_EQ(schemeBytes(), before);

    dialog->saveSchemeAs("Mine");
    EXPECT_EQ(dialog->SchemeList->currentText(), "Mine");
    EXPECT_EQ(stored("Mine").BackgroundColor, 0x0F0F0Fu);
    EXPECT_NE(stored(LastUsedForViewing).BackgroundColor, 0x0F0F0Fu) << "only Ok writes it";
    dialog->reject();
}

// After Save As (its box cancelled, the focus left on the button), Enter presses Ok instead of
// opening the Save As box again.
TEST_F(EnvSetupTest, EnterAfterSaveAsPressesOk) {
    dialog->show();
    dialog->activateWindow();
    int saveBoxes = 0;
    const auto closeSaveBox = [&] {
        QTimer::singleShot(0, dialog, [&] {
            for (QDialog* box : dialog->findChildren<QDialog*>())
                if (box->isVisible()) {
                    ++saveBoxes;
                    box->reject();
                }
        });
    };
    closeSaveBox();
    dialog->SaveAsButton->setFocus();
    dialog->SaveAsButton->click();
    EXPECT_EQ(saveBoxes, 1);
    closeSaveBox(); // would close a second box, were one opened
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog->SaveAsButton, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(saveBoxes, 1) << "Save As was not pressed again";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(EnvSetupTest, RemoveGuardsDefaultAndSelectsTheNewLastEntry) {
    dialog->show();
    dialog->saveSchemeAs("Zulu");
    const int last = dialog->SchemeList->count() - 1;
    ASSERT_EQ(dialog->SchemeList->itemText(last), "Zulu");

    boxes.answer(MsgResult::Yes);
    dialog->RemoveClick();
    EXPECT_EQ(boxes.shown().back().text, "Are you sure you want to remove the preset 'Zulu'?");
    EXPECT_EQ(dialog->SchemeList->count(), last);
    EXPECT_EQ(dialog->SchemeList->currentIndex(), last - 1);
    EXPECT_FALSE(LoadSchemeNames(schemes()).contains("Zulu"));

    dialog->SchemeList->setCurrentIndex(dialog->SchemeList->findText("Default"));
    const QByteArray before = schemeBytes();
    dialog->RemoveClick();
    EXPECT_EQ(boxes.shown().back().text, "Unable to remove the default preset!");
    EXPECT_EQ(schemeBytes(), before);
    dialog->reject();
}

TEST_F(EnvSetupTest, PreviewClickAndSizeEditTheChosenItem) {
    dialog->show();
    QTest::mouseClick(dialog->PaintBox1, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(dialog->ItemList->currentText(), "Current line");
    EXPECT_TRUE(dialog->SizeSpin->isEnabled());
    dialog->SizeSpin->setValue(6);
    EXPECT_EQ(dialog->FScheme.LineWidth[1], 6);

    QTest::mouseClick(dialog->PaintBox1, Qt::LeftButton, {}, QPoint(17, 40));
    EXPECT_EQ(dialog->ItemList->currentText(), "Ruler line");
    EXPECT_FALSE(dialog->SizeSpin->isEnabled());
    EXPECT_FALSE(dialog->StyleButton->isEnabled());
    dialog->reject();
}

TEST_F(EnvSetupTest, AnotherPortReopensTheLink) {
    main->registrySettings().SerialPorts = "COM1 COM2 ";
    dialog->show();
    EXPECT_EQ(dialog->Ports->selectedPort(), 1);
    EXPECT_TRUE(dialog->Ports->portEnabled(2));
    EXPECT_FALSE(dialog->Ports->portEnabled(3));
    dialog->Ports->deviceBox(2)->setEditText("/dev/zeplink-test-two");
    dialog->Ports->portButton(2)->setChecked(true);
    dialog->accept();
    EXPECT_EQ(int(main->monitor()->Port()), 1);
    EXPECT_EQ(main->monitor()->portMap().device(1), "/dev/zeplink-test-two");
    EXPECT_TRUE(main->monitor()->LinkOpen);
}

TEST_F(EnvSetupTest, BrowseOpensOnTheFolderAndFillsTheEditOnly) {
    ASSERT_TRUE(QDir(folder.path()).mkpath("plots/old"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("plots/new"));
    main->paths().GraphPath = folder.filePath("plots/old") + '/';
    dialog->show();
    QString openedOn;
    QTimer::singleShot(0, dialog, [&] {
        openedOn = dialog->ChooseDirectory->directory();
        dialog->ChooseDirectory->setDirectory(folder.filePath("plots/new"));
        dialog->ChooseDirectory->accept();
    });
    dialog->GraphPathButton->click();
    EXPECT_EQ(openedOn, folder.filePath("plots/old"));
    EXPECT_EQ(dialog->GraphPathEdit->text(), folder.filePath("plots/new"));
    EXPECT_EQ(main->paths().GraphPath, folder.filePath("plots/old") + '/') << "only Ok takes it";
    dialog->accept();
    EXPECT_EQ(main->paths().GraphPath, folder.filePath("plots/new") + '/');
}
