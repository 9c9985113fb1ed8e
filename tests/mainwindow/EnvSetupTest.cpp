// The Environment Setup dialog on a started main window with the delivered schemes file: the
// pages mirror the values and the scheme editor, the dialog hands an edited copy back on Ok and
// the environment command applies it. The scheme editing itself is tested without widgets in
// tests/appearance.

#include "mainwindow/EnvSetup.h"
#include "../plot/PlotFixtures.h"
#include "MainFixture.h"
#include "appearance/SchemeFile.h"
#include "config/gui/SavePreset.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/EnvSetupAppearancePage.h"
#include "mainwindow/EnvSetupGeneralPage.h"
#include "mainwindow/EnvSetupSystemPage.h"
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
// Positions in the ItemList of the appearance page. Item 0 edits BackgroundColor and item 4 edits
// LineColor[0], as the stored schemes show further down.
constexpr int BackgroundItem = 0;
constexpr int VoltageLineItem = 4;
} // namespace

// Gives each test a freshly started main window and shortcuts to the dialog and its three pages.
// The plain pointers are fetched from that window after the start and are meant to be used while
// it exists.
class EnvSetupTest : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        // The schemes file and the settings have to be in place before start(), which brings up
        // the window that works with them. Working on a copy keeps the delivered file unchanged.
        ASSERT_TRUE(QFile::copy(QDir(programDir()).filePath("GraphSchemes.zep"), schemes()));
        // The copy takes over the permissions of its source. If that is read-only, Ok could not
        // write the schemes, so the owner's write permission is set.
        QFile::setPermissions(schemes(), QFile::ReadOwner | QFile::WriteOwner);
        writeIni(baseIni());
        main = start();
        command = main->environment();
        dialog = command->EnvSetup;
        general = dialog->General;
        appearance = dialog->Appearance;
        system = dialog->System;
    }
    void TearDown() override {
        // The window goes first, while the surroundings set up by the base fixture still exist.
        main.reset();
        MainFixture::TearDown();
    }
    QString schemes() const { return folder.filePath("GraphSchemes.zep"); }
    QByteArray schemeBytes() const { return readFile(schemes()); }
    // Reads a scheme from the file on each call, so a comparison shows what was really written and
    // not what the dialog holds. If loading fails, the failure is recorded and a default scheme is
    // returned.
    TAppearanceScheme stored(const QString& name) const {
        TAppearanceScheme s;
        EXPECT_TRUE(LoadScheme(name, s, schemes())) << name.toStdString();
        return s;
    }
    // Runs the menu command; inside() acts in the dialog once it is shown and closes it.
    void runCommand(const std::function<void()>& inside) {
        // trigger() does not return until the dialog is closed, so the actions are queued
        // beforehand and run in the dialog's own event loop. The flag catches the case where the
        // dialog never got that far and the checks in inside() were silently skipped.
        bool ran = false;
        QTimer::singleShot(0, dialog, [&] {
            ran = true;
            inside();
            // A failed ASSERT in inside() leaves that function alone, possibly with the dialog
            // still open. Rejecting it here lets trigger() return instead of hanging the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        command->EnvironmentSetup1->trigger();
        EXPECT_TRUE(ran);
    }
    // Shows the dialog on the main window's values, as the command does.
    void showOnMainValues() {
        // Nothing blocks here, so the test can go on working with the widgets directly. The
        // command is not involved, and accepting the dialog therefore applies nothing to the main
        // window.
        dialog->setSettings(command->currentSettings());
        dialog->show();
    }
    // Picks a colour for an item through the colour button.
    void setColor(int item, quint32 color) {
        appearance->ItemList->setCurrentIndex(item);
        // Setting the index from code does not emit the signal of a user's choice, so the handler
        // is called directly. Without it the colour could go to the item chosen before.
        appearance->ItemListChange();
        // Puts a fixed answer in place of the colour dialog, which would wait for a user. The
        // colour is captured by value because the function stays installed after setColor returns.
        appearance->chooseColor = [color](const QColor&) {
            return QColor(colorRed(color), colorGreen(color), colorBlue(color));
        };
        appearance->ColorButton->click();
    }
    std::unique_ptr<TMain> main;
    EnvironmentCommands* command = nullptr;
    TEnvSetup* dialog = nullptr;
    EnvSetupGeneralPage* general = nullptr;
    EnvSetupAppearancePage* appearance = nullptr;
    EnvSetupSystemPage* system = nullptr;
};

TEST_F(EnvSetupTest, CommandStandsFirstInTheOptionsMenu) {
    const QList<QAction*> items = main->monitorConfig()->Options1->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&Environment Setup...");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "ZEP-60 &Setup...");
}

TEST_F(EnvSetupTest, OkHandsEverySettingBackAndTheCommandAppliesIt) {
    // The values differ from what is entered below, so each check shows a real change.
    main->options() = {7, true};
    main->printing() = {true, false, false, 10};
    runCommand([&] {
        // The slider runs opposite to the stored speed: position = 12 - speed, so 7 appears as 5,
        // and position 12 stores 0.
        EXPECT_EQ(system->SpeedBar->value(), 5);
        // The stored "Print header" is what the header box shows, not the legend box.
        EXPECT_TRUE(general->PrintHeaderBox->isChecked());
        EXPECT_FALSE(general->PrintLegendBox->isChecked());
        EXPECT_EQ(general->GraphPathEdit->text() + '/', main->paths().GraphPath);

        system->SpeedBar->setValue(12);
        general->AutoPowerOnBox->setChecked(false);
        general->PrintHeaderBox->setChecked(false);
        general->PrintLegendBox->setChecked(true);
        general->LandscapeBox->setChecked(true);
        general->BorderSpin->setValue(25);
        // One path is entered without a final slash and one with it. Both must be stored with
        // exactly one, as the checks after the command show.
        general->GraphPathEdit->setText(folder.filePath("plots"));
        general->TemporaryPathEdit->setText(folder.filePath("temp/"));
        // Accepting inside the callback makes it possible to look at both sides before the command
        // goes on: the dialog's copy holds speed 0, the main window still 7.
        dialog->accept();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // The dialog edited a copy: the main window has its values until the command applies.
        EXPECT_EQ(main->options().SystemSpeed, 7);
        EXPECT_EQ(dialog->settings().options.SystemSpeed, 0);
    });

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
    // Comparing the raw bytes shows that the file was not even rewritten with equal content in
    // another form.
    const QByteArray before = schemeBytes();
    runCommand([&] {
        system->SpeedBar->setValue(0);
        setColor(BackgroundItem, 0x123456);
        dialog->reject();
    });
    EXPECT_EQ(main->options().SystemSpeed, options.SystemSpeed);
    EXPECT_EQ(schemeBytes(), before);
    // The same dialog object is shown again, so the discarded edits could still be in it. The
    // slider was left at 0 and must be back at 12 minus the unchanged speed.
    runCommand([&] {
        EXPECT_EQ(appearance->editor().scheme(), stored(LastUsedForViewing))
            << "reloaded from the file";
        EXPECT_EQ(system->SpeedBar->value(), 12 - options.SystemSpeed);
    });
}

// Ok with a schemes file that cannot be written: the error is shown, the dialog stays open and
// nothing reaches the main window.
TEST_F(EnvSetupTest, ASchemesFileThatCannotBeWrittenKeepsTheDialogOpen) {
    runCommand([&] {
        // A changed value on another page shows that a failed write holds back all settings, not
        // just the colours.
        general->BorderSpin->setValue(33);
        // A folder where the file was: it can be neither read nor replaced.
        ASSERT_TRUE(QFile::remove(schemes()));
        ASSERT_TRUE(QDir().mkdir(schemes()));
        // The failure gives exactly one message and leaves the dialog open, so the entries are not
        // lost.
        dialog->accept();
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        dialog->reject();
    });
    // Still the border the window started with, not the 33 entered.
    EXPECT_EQ(main->printing().PrintAreaBorder, 10);
}

TEST_F(EnvSetupTest, TheTargetSwitchAndOkWriteBothLastUsedSchemes) {
    runCommand([&] {
        ASSERT_TRUE(appearance->ViewingRadio->isChecked());
        // This edit belongs to the viewing scheme and must survive the switch to printing, since
        // Ok has to write both.
        setColor(BackgroundItem, 0x010203);
        appearance->PrintingRadio->setChecked(true);
        EXPECT_FALSE(appearance->editor().viewing());
        EXPECT_EQ(appearance->editor().scheme(), stored(LastUsedForPrinting));
        // The editor now holds the last used printing scheme, which is no entry of the list, so
        // nothing is selected there. The item selection returns to the first item.
        EXPECT_EQ(appearance->SchemeList->currentIndex(), -1);
        EXPECT_EQ(appearance->ItemList->currentIndex(), 0);
        setColor(VoltageLineItem, 0x0A0B0C);
        dialog->accept();
    });
    EXPECT_EQ(stored(LastUsedForViewing).BackgroundColor, 0x010203u);
    EXPECT_EQ(stored(LastUsedForPrinting).LineColor[0], 0x0A0B0Cu);
    // The edited scheme keeps its reserved name, under which the next showing will look for it.
    EXPECT_EQ(stored(LastUsedForPrinting).schemeName(), LastUsedForPrinting);
    runCommand([&] {
        EXPECT_TRUE(appearance->PrintingRadio->isChecked()) << "the target stays between showings";
    });
}

TEST_F(EnvSetupTest, OkRecoloursTheOpenGraphs) {
    Records r;
    // Eleven voltage records, from 1200 at time 0 to 1300 at time 100, are enough for a plot that
    // can be opened.
    for (qint32 t = 0; t <= 100; t += 10)
        r.push_back(rec(t, ChVoltage, 1200 + t));
    ASSERT_TRUE(writePlot(folder.filePath("a.zpf"), r));
    // The graph is opened before the colours change, so the new scheme has to reach a window that
    // already exists.
    TGraph* graph = main->graphs()->OpenPlotFile(folder.filePath("a.zpf"));
    ASSERT_NE(graph, nullptr);

    runCommand([&] {
        setColor(BackgroundItem, 0x204060);
        dialog->accept();
    });
    EXPECT_EQ(graph->scheme().BackgroundColor, 0x204060u);
    // The screen takes the whole viewing scheme as it was stored, not just the changed colour.
    EXPECT_EQ(graph->scheme(), stored(LastUsedForViewing));
}

TEST_F(EnvSetupTest, SaveAsAndRemoveAskAndShowTheirMessages) {
    showOnMainValues();
    // Prepares the answer to the next Save As box. It must be called before the click, which
    // blocks while the box is open. The name is captured by value because the timer fires after
    // this function has returned. The box is expected to propose the scheme currently selected.
    const auto answerSaveBox = [&](const QString& name) {
        QTimer::singleShot(0, dialog, [this, name] {
            EXPECT_EQ(appearance->SavePreset->presetName(), appearance->SchemeList->currentText());
            appearance->SavePreset->setPresetName(name);
            appearance->SavePreset->accept();
        });
    };
    // The default scheme is protected against overwriting here and against removal at the end of
    // the test.
    answerSaveBox("Default");
    appearance->SaveAsButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Unable to overwrite the default scheme!"});

    answerSaveBox("Zulu");
    appearance->SaveAsButton->click();
    EXPECT_EQ(appearance->SchemeList->currentText(), "Zulu");
    const int last = appearance->SchemeList->count() - 1;
    EXPECT_EQ(appearance->SchemeList->itemText(last), "Zulu");

    boxes.clear();
    // The answer is laid ready before the click, since the question is asked during it.
    boxes.answer(MsgResult::No);
    appearance->RemoveButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure you want to remove the preset 'Zulu'?"});
    EXPECT_EQ(appearance->SchemeList->count(), last + 1) << "No keeps it";
    boxes.answer(MsgResult::Yes);
    appearance->RemoveButton->click();
    EXPECT_EQ(appearance->SchemeList->count(), last);
    // With one entry fewer, index last - 1 is the final entry: the selection moves to the
    // neighbour of the removed scheme, and the editor must follow it.
    EXPECT_EQ(appearance->SchemeList->currentIndex(), last - 1);
    EXPECT_EQ(appearance->SchemeList->currentText(), appearance->editor().chosenName());

    appearance->SchemeList->setCurrentIndex(appearance->SchemeList->findText("Default"));
    // Selecting from code does not emit activated, which Qt reserves for the user's choice, so it
    // is emitted by hand to make the page load the scheme.
    emit appearance->SchemeList->activated(appearance->SchemeList->currentIndex());
    boxes.clear();
    appearance->RemoveButton->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Unable to remove the default preset!"});
    dialog->reject();
}

// After Save As (its box cancelled, the focus left on the button), Enter presses Ok instead of
// opening the Save As box again.
TEST_F(EnvSetupTest, EnterAfterSaveAsPressesOk) {
    showOnMainValues();
    dialog->activateWindow();
    int saveBoxes = 0;
    const auto closeSaveBox = [&] {
        QTimer::singleShot(0, dialog, [&] {
            // Looks for any visible dialog below this one, so a box is counted and closed
            // whichever object it is.
            for (QDialog* box : dialog->findChildren<QDialog*>())
                if (box->isVisible()) {
                    ++saveBoxes;
                    box->reject();
                }
        });
    };
    closeSaveBox();
    appearance->SaveAsButton->setFocus();
    appearance->SaveAsButton->click();
    EXPECT_EQ(saveBoxes, 1);
    closeSaveBox(); // would close a second box, were one opened
    // The key goes straight to the Save As button, where the focus would be after the box is
    // closed. A button that acts as the default would take Enter as a press.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(appearance->SaveAsButton, &enter);
    // Runs the timer that is still queued when no box was opened. It refers to saveBoxes, so it
    // has to fire before the test returns.
    QCoreApplication::processEvents();
    EXPECT_EQ(saveBoxes, 1) << "Save As was not pressed again";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(EnvSetupTest, PreviewClickAndSizeEditTheChosenItem) {
    showOnMainValues();
    // A click in the preview selects the item drawn at that point. The current line has index 1 in
    // LineWidth, next to the voltage line at 0.
    QTest::mouseClick(appearance->PaintBox1, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(appearance->ItemList->currentText(), "Current line");
    EXPECT_TRUE(appearance->SizeSpin->isEnabled());
    appearance->SizeSpin->setValue(6);
    EXPECT_EQ(appearance->editor().scheme().LineWidth[1], 6);

    QTest::mouseClick(appearance->PaintBox1, Qt::LeftButton, {}, QPoint(17, 40));
    EXPECT_EQ(appearance->ItemList->currentText(), "Ruler line");
    // The ruler line has a colour but neither size nor style, so both controls must be disabled,
    // although the size was available for the item before.
    EXPECT_FALSE(appearance->SizeSpin->isEnabled());
    EXPECT_FALSE(appearance->StyleButton->isEnabled());
    dialog->reject();
}

TEST_F(EnvSetupTest, AnotherPortReopensTheLink) {
    // Offers two ports to the dialog. The trailing blank is part of the list's format.
    main->registrySettings().SerialPorts = "COM1 COM2 ";
    runCommand([&] {
        EXPECT_EQ(system->Ports->selectedPort(), 1);
        EXPECT_TRUE(system->Ports->portEnabled(2));
        EXPECT_FALSE(system->Ports->portEnabled(3));
        // The path is entered for COM2 before the port is chosen, and both changes have to arrive
        // together in the link.
        system->Ports->deviceBox(2)->setEditText("/dev/zeplink-test-two");
        system->Ports->portButton(2)->setChecked(true);
        dialog->accept();
        EXPECT_EQ(int(main->monitor()->Port()), 0) << "the command reopens it, after Ok";
    });
    // The dialog counts ports from 1, but Port() and the port map count from 0, so COM2 is 1 in
    // both checks.
    EXPECT_EQ(int(main->monitor()->Port()), 1);
    EXPECT_EQ(main->monitor()->portMap().device(1), "/dev/zeplink-test-two");
    EXPECT_TRUE(main->monitor()->LinkOpen);
}

TEST_F(EnvSetupTest, BrowseOpensOnTheFolderAndFillsTheEditOnly) {
    ASSERT_TRUE(QDir(folder.path()).mkpath("plots/old"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("plots/new"));
    // Stored paths end in a slash, while the edit and the folder dialog show them without it.
    main->paths().GraphPath = folder.filePath("plots/old") + '/';
    runCommand([&] {
        QString openedOn;
        // A second timer inside the first: it fires in the event loop of the folder dialog, which
        // the click on the button below opens. The folder found there is noted and compared after
        // the click has returned.
        QTimer::singleShot(0, dialog, [&] {
            openedOn = general->ChooseDirectory->directory();
            general->ChooseDirectory->setDirectory(folder.filePath("plots/new"));
            general->ChooseDirectory->accept();
        });
        general->GraphPathButton->click();
        EXPECT_EQ(openedOn, folder.filePath("plots/old"));
        EXPECT_EQ(general->GraphPathEdit->text(), folder.filePath("plots/new"));
        EXPECT_EQ(main->paths().GraphPath, folder.filePath("plots/old") + '/')
            << "only Ok takes it";
        dialog->accept();
    });
    EXPECT_EQ(main->paths().GraphPath, folder.filePath("plots/new") + '/');
}
