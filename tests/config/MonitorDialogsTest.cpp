// The setup dialog's pages, the batch programmer's presets and the super lock dialogs, on a
// monitor component whose port is not open (what it would send is not looked at here; the
// round trips against the simulator are in tests/integration).

#include "TestSupport.h"
#include "config/PresetFile.h"
#include "config/SettingsFields.h"
#include "config/SuperLockPassword.h"
#include "config/gui/BatchProgrammer.h"
#include "config/gui/SettingsPages.h"
#include "config/gui/SuperLockDialogs.h"
#include "config/gui/ZEPSetup.h"
#include "link/ZEP60.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Fields hold stored steps, not the figures on the pages. ChargedVoltage counts tenths of a volt
// from 8.0, so 64 is 8.0 + 6.4 = 14.4 V. UnderVoltage 26 stands for 10.5 V and OverVoltage 51 for
// 15.0 V, both with 0 kept for OFF. ManualTemperature 51 means automatic, BacklightMode 8 means
// auto, and DisplayParameters 0 is shown as all readings on.
TFunctionDump twelveVoltRecord() {
    TFunctionDump r;
    r.Capacity = 200;
    r.ChargedVoltage = 64; // 14.4 V
    r.ChargedCurrent = 7;
    r.ChargedTime = 2;
    r.LowBatteryAlarmOn = 50;
    r.LowBatteryAlarmOff = 89;
    r.UnderVoltage = 26;
    r.OverVoltage = 51;
    r.ChargeEfficiency = 50;
    r.PeukertExponent = 25;
    r.ManualTemperature = 51;
    r.TemperatureCoefficient = 10;
    r.TimeToGoAveraging = 1;
    r.CurrentThreshold = 1;
    r.BacklightMode = 8;
    r.DisplayParameters = 0;
    return r;
}

// The name must be that of a line edit: for another kind of control the cast gives null, and the
// callers use the pointer at once.
QLineEdit* edit(SettingsPages* pages, const char* name) {
    return qobject_cast<QLineEdit*>(pages->control(QString::fromLatin1(name)));
}

// Types into a box (replacing its text) without leaving it.
void typeOnly(QLineEdit* box, const QString& text) {
    box->setText(text);
    // setText() does not raise textEdited, which Qt keeps for changes made by the user, so it is
    // raised by hand. Without it the pages could not tell typed text from text they wrote
    // themselves.
    emit box->textEdited(text);
}

// Types into a box and leaves it, as a user does.
void type(SettingsPages* pages, const char* name, const QString& text) {
    QLineEdit* box = edit(pages, name);
    typeOnly(box, text);
    // Leaving the box is what applies its entry rule and rewrites the text, so after this call
    // both the record and the box can be checked.
    emit box->editingFinished();
}

// sendEvent() delivers at once and does not take ownership, so the events can live on the stack
// and their effects can be checked as soon as this returns.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Sends the press without a release. That is enough for the label, which reacts to the press; a Qt
// button needs the release as well, so the tests use click() on those.
void click(QWidget* target) {
    const QPointF at(2, 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// A setup dialog over a monitor component that already holds a known record. Edits gather in the
// record of the pages and reach zep.FunctionDump when Ok accepts them, so the tests compare these
// two records to see what was applied.
class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The record has to be in place before Load(), which fills the pages from it.
        zep.FunctionDump = twelveVoltRecord();
        dialog.Load();
    }
    SettingsPages* pages() { return dialog.Pages; }
    TZEP60 zep;
    // Declared after zep because it is built from it; members are destroyed in reverse order, so
    // the monitor component also outlives the dialog.
    TZEPSetup dialog{zep};
    MessageBoxRecorder boxes;
};

// The stored 51 selects the automatic radio button, while the temperature box still offers 25,
// greyed, as the value to start from if the user switches to manual.
TEST_F(SetupDialog, LoadingShowsTheRecordWithTheClickReactions) {
    auto* automatic = qobject_cast<QRadioButton*>(pages()->control("AutomaticTemperatureRadio"));
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_EQ(edit(pages(), "ManualTemperatureEdit")->text(), "25");
    EXPECT_FALSE(edit(pages(), "ManualTemperatureEdit")->isEnabled());
    EXPECT_EQ(edit(pages(), "ChargedVoltageEdit")->text(), "14.4");
    // A record offering no reading shows, and keeps, all of them; kilowatthours stays grey.
    EXPECT_EQ(pages()->record().DisplayParameters, 127);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(pages()->control("VoltageCheck"))->isChecked());
    // These two are disabled by their own rows in the settings table, not by anything in the
    // record.
    EXPECT_FALSE(pages()->control("KiloWattHoursCheck")->isEnabled());
    EXPECT_FALSE(pages()->control("CurrentFilterGroup")->isEnabled());
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(pages()->tabText(4), "Lock");

    // The timed backlight: its label acts as its radio button and applies the seconds rule.
    auto* seconds = edit(pages(), "BacklightSecondsEdit");
    EXPECT_FALSE(seconds->isEnabled());
    QLabel* label = nullptr;
    // The label is looked up by its text among all labels of the pages, so changing the word on
    // the page makes the assertion below fail before the null pointer is used.
    for (QLabel* l : pages()->findChildren<QLabel*>())
        if (l->text() == "seconds")
            label = l;
    ASSERT_NE(label, nullptr);
    click(label);
    EXPECT_TRUE(seconds->isEnabled());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(pages()->control("BacklightTimedRadio"))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(pages()->control("BacklightAutoRadio"))->isChecked());
    // The stored mode is the seconds divided by ten, so the 30 in the box becomes 3 although
    // nobody typed it.
    EXPECT_EQ(pages()->record().BacklightMode, 3) << "the 30 s the box showed";
    // 44 s is 4.4 steps, which rounds to 4, and the box is rewritten to the 40 s that are really
    // stored.
    type(pages(), "BacklightSecondsEdit", "44");
    EXPECT_EQ(pages()->record().BacklightMode, 4);
    EXPECT_EQ(seconds->text(), "40");

    // Manual temperature: the box opens and its rule applies to what it holds.
    qobject_cast<QRadioButton*>(pages()->control("ManualTemperatureRadio"))->click();
    EXPECT_TRUE(edit(pages(), "ManualTemperatureEdit")->isEnabled());
    // Switching to manual must replace the stored 51 with the 25 in the box at once; otherwise the
    // record would stay automatic until the box was edited. Going back to automatic restores 51.
    EXPECT_EQ(pages()->record().ManualTemperature, 25);
    automatic->click();
    EXPECT_EQ(pages()->record().ManualTemperature, 51);
}

// The prescaler changes how many volts a step is worth, not the steps. At "1 - 1" step 64 is 8.0 +
// 64 x 0.1 = 14.4 V; at "1 - 10" a step is a whole volt, so the same 64 reads 8.0 + 64 = 72.0 V.
// Recomputing the steps instead would alter a setting the user never touched.
TEST_F(SetupDialog, ThePrescalerMovesTheShownVoltsButNotTheSteps) {
    type(pages(), "UnderVoltageEdit", "off");
    EXPECT_EQ(edit(pages(), "UnderVoltageEdit")->text(), "OFF");
    auto* prescaler = qobject_cast<QGroupBox*>(pages()->control("VoltagePrescalerGroup"));
    // The index relies on the radio buttons being found in the order of the group's items; item 2
    // is also the value stored in VoltagePrescaler.
    prescaler->findChildren<QRadioButton*>().at(2)->click(); // "1 - 10"
    EXPECT_EQ(edit(pages(), "ChargedVoltageEdit")->text(), "72.0");
    EXPECT_EQ(pages()->record().ChargedVoltage, 64);
    // OFF is step 0 and has no voltage, so no prescaler may turn it into a number.
    EXPECT_EQ(edit(pages(), "UnderVoltageEdit")->text(), "OFF");
    EXPECT_EQ(pages()->record().VoltagePrescaler, 2);
}

// The off level is stored one below its shown percent and the on level as shown. On 50 with off 51
// is therefore stored as 50 and 50 and is still in order, while off 50 is stored as 49 and
// refused.
TEST_F(SetupDialog, OkChecksTheAlarmOrderAfterTheBoxBeingEditedTookItsRule) {
    struct Case {
        const char* on;
        const char* off;
        bool accepted;
    };
    // The refused case has to come first: its check that nothing was applied compares with the
    // starting record, which the accepted cases overwrite.
    for (const Case& c :
         {Case{"50", "50", false}, Case{"50", "51", true}, Case{"99", "FULL", true}}) {
        SCOPED_TRACE(std::string(c.on) + "/" + c.off);
        boxes.clear();
        dialog.Load();
        // One dialog serves all cases and a result stays until it is set again, so an earlier
        // Accepted must not be read as the outcome of this case.
        dialog.setResult(0);
        type(pages(), "LowBatteryAlarmOnEdit", c.on);
        typeOnly(edit(pages(), "LowBatteryAlarmOffEdit"), c.off); // typed, not yet left
        // Ok has to apply the text still being typed before it compares the levels. In the first
        // case it would otherwise compare 50 with the loaded off level of 90 and accept.
        dialog.OkClick();
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(boxes.shown().empty());
            // Compared with the record of the pages rather than the starting one, because loading
            // already turned DisplayParameters from 0 into 127.
            EXPECT_EQ(zep.FunctionDump, pages()->record());
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{alarmOrderMessage()});
            // The refusal also brings the Alarm page to the front, so the user sees the boxes the
            // message is about.
            EXPECT_EQ(pages()->currentIndex(), int(SettingsPage::Alarm));
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(zep.FunctionDump, twelveVoltRecord()) << "nothing applied";
        }
    }
}

// Return must apply the box's rule and then accept. In the other order the record would go out
// with the loaded step 64. The clamp is 33.0 V, which is (33.0 - 8.0) / 0.1 = step 250.
TEST_F(SetupDialog, EnterInABoxStoresTheClampedValueBeforeOk) {
    dialog.show();
    QLineEdit* box = edit(pages(), "ChargedVoltageEdit");
    box->setFocus();
    typeOnly(box, "40");
    press(box, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(zep.FunctionDump.ChargedVoltage, 250) << "40 V clamped to 33.0 V";
}

// A record the monitor sends while the dialog is open, without being asked (after a
// reconnection): what the person typed stays unless they agree to load the new record, the page
// stays, and Ok sends what the boxes show.
TEST_F(SetupDialog, ARecordNobodyAskedForKeepsWhatThePersonTyped) {
    // Two fields differ from the starting record: one the cases type into and one they leave
    // alone. The second shows whether a kept edit keeps the whole page record or just the typed
    // field.
    TFunctionDump other = twelveVoltRecord();
    other.Capacity = 300;
    other.ChargedTime = 3;
    // Left has applied the box's rule to the record of the pages; NotLeft has text in the box that
    // the record does not hold yet. Both must count as edits.
    enum Edit { None, Left, NotLeft };
    struct Case {
        const char* what;
        Edit edit;
        TFunctionDump arrives;
        // Empty also means that no question may appear, which is checked against the recorded
        // boxes.
        std::optional<MsgResult> answer; // when asked
        int capacity;                    // shown, and sent by Ok
        int chargedTime;
    } cases[] = {
        {"no edits: the boxes take the record", None, other, {}, 300, 3},
        {"edits, the same record again: nothing asked", Left, twelveVoltRecord(), {}, 450, 2},
        {"edits, another record, kept", Left, other, MsgResult::No, 450, 2},
        {"typed and not yet left, kept", NotLeft, other, MsgResult::No, 450, 2},
        {"edits, another record, loaded", Left, other, MsgResult::Yes, 300, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Set before show(), since no Load() is called here and each case has to start from
        // capacity 200 and charged time 2, not from what the Ok of the case before applied.
        zep.FunctionDump = twelveVoltRecord();
        dialog.show();
        pages()->setCurrentIndex(int(SettingsPage::Alarm));
        if (c.edit == Left)
            type(pages(), "CapacityEdit", "450");
        else if (c.edit == NotLeft)
            typeOnly(edit(pages(), "CapacityEdit"), "450");
        EXPECT_EQ(dialog.hasEdits(), c.edit != None);
        // The answer must be ready before the record arrives, because the question is asked inside
        // settingsArrived().
        if (c.answer)
            boxes.answer(*c.answer);

        // Stands in for a reception: the component's record is replaced first and the dialog is
        // told afterwards. When the edits are kept, the component holds 300 while the boxes show
        // 450, until Ok writes the 450 back.
        zep.FunctionDump = c.arrives;
        dialog.settingsArrived(c.arrives);
        EXPECT_EQ(boxes.texts(), c.answer ? QStringList{settingsChangedQuestion()} : QStringList{});
        EXPECT_EQ(edit(pages(), "CapacityEdit")->text(), QString::number(c.capacity));
        // The stored charged time counts from 0 and the box from 1, so 2 is shown as "3".
        EXPECT_EQ(edit(pages(), "ChargedTimeEdit")->text(), QString::number(c.chargedTime + 1));
        EXPECT_EQ(pages()->currentIndex(), int(SettingsPage::Alarm));

        dialog.OkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(zep.FunctionDump.Capacity, c.capacity);
        // When the edits are kept this is still 2, not the 3 that arrived: Ok applies one whole
        // record and does not mix two of them field by field.
        EXPECT_EQ(zep.FunctionDump.ChargedTime, c.chargedTime);
    }
}

// A box whose radio button was just switched off keeps its text out of the record, also when
// the focus leaves it afterwards and when Ok applies the boxes typed in.
TEST_F(SetupDialog, ABoxItsRadioButtonDisabledKeepsItsTextOutOfTheRecord) {
    struct Case {
        const char* box;
        const char* onRadio;
        const char* offRadio;
        const char* typed;
        // Reads the field as an int, so one comparison serves both cases. The lambdas capture
        // nothing, which lets them convert to a plain function pointer.
        int (*field)(const TFunctionDump&);
        int stored;
    } cases[] = {
        {"ManualTemperatureEdit", "ManualTemperatureRadio", "AutomaticTemperatureRadio", "30",
         [](const TFunctionDump& r) { return int(r.ManualTemperature); }, 51},
        {"BacklightSecondsEdit", "BacklightTimedRadio", "BacklightOffRadio", "60",
         [](const TFunctionDump& r) { return int(r.BacklightMode); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        dialog.Load();
        qobject_cast<QRadioButton*>(pages()->control(c.onRadio))->click();
        QLineEdit* box = edit(pages(), c.box);
        ASSERT_TRUE(box->isEnabled());
        typeOnly(box, c.typed);
        // This click stores the value of the other radio button, 51 for automatic or 0 for off,
        // and disables the box while it still holds unapplied text.
        qobject_cast<QRadioButton*>(pages()->control(c.offRadio))->click();
        EXPECT_FALSE(box->isEnabled());
        // Raised after the box was disabled, as a late loss of focus would do. Applying the text
        // now would turn 51 into 30, or backlight mode 0 into 6 for the typed 60 s.
        emit box->editingFinished();
        EXPECT_EQ(c.field(pages()->record()), c.stored);
        dialog.OkClick();
        // Ok goes through the boxes typed in as well, and has to pass over the disabled one for
        // the same reason.
        EXPECT_EQ(c.field(zep.FunctionDump), c.stored);
        EXPECT_EQ(box->text(), c.typed) << "the text stays for the radio button's return";
    }
}

TEST_F(SetupDialog, CancelLeavesTheMonitorsRecordAlone) {
    // The 500 reaches the record of the pages, since the box was left, but only Ok may carry it on
    // to the component.
    type(pages(), "CapacityEdit", "500");
    dialog.reject();
    EXPECT_EQ(zep.FunctionDump, twelveVoltRecord());
}

// --- Batch programmer: presets ----------------------------------------------------------

class BatchPresets : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("Presets.zep");
        // The file is created empty and closed first, so that savePreset() has an existing file to
        // rewrite.
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        for (const char* name : {"Alpha", "Default", "Zulu"}) {
            PresetRecord r;
            r.setPresetName(name);
            r.PresetSettings = twelveVoltRecord();
            r.PresetSettings.Capacity = uint16_t(100 + name[0]);
            savePreset(r, path);
        }
        programmer = std::make_unique<TBatchProgrammer>(zep, path);
        // Replaces the name prompt, which would otherwise wait for a user. It notes the name the
        // programmer proposed and answers with typed, where an empty optional means cancelled.
        programmer->askPresetName = [this](const QString& current) -> std::optional<QString> {
            offered = current;
            return typed;
        };
        programmer->LoadPresetList();
    }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < programmer->PresetList->count(); ++i)
            names << programmer->PresetList->itemText(i);
        return names;
    }
    // Declared first so that the folder is removed last, after the programmer that works on the
    // file in it.
    QTemporaryDir dir;
    QString path;
    TZEP60 zep;
    std::unique_ptr<TBatchProgrammer> programmer;
    std::optional<QString> typed;
    QString offered;
    MessageBoxRecorder boxes;
};

TEST_F(BatchPresets, DefaultIsSelectedFirstAndTheSelectionIsRemembered) {
    EXPECT_EQ(programmer->PresetList->currentText(), "Default");
    EXPECT_EQ(programmer->Pages->record().Capacity, 100 + 'D');
    programmer->PresetList->setCurrentIndex(2);
    // Called directly, so the test does not depend on a change of index made by code also loading
    // the preset.
    programmer->LoadSelectedPreset();
    EXPECT_EQ(programmer->Pages->record().Capacity, 100 + 'Z');
    programmer->reject();
    // What is remembered is the position in the list, not the name, and it is taken when the
    // dialog closes. The next LoadPresetList() then prefers it to Default.
    EXPECT_EQ(programmer->RememberedPreset, 2);
    programmer->LoadPresetList();
    EXPECT_EQ(programmer->PresetList->currentText(), "Zulu");
}

TEST_F(BatchPresets, SaveAsSortsReplacesAndProtectsDefault) {
    type(programmer->Pages, "CapacityEdit", "321");
    typed = "Boat";
    programmer->SaveAsClick();
    // The name proposed is that of the selected preset, whose edited settings are being saved.
    EXPECT_EQ(offered, "Default");
    EXPECT_EQ(listed(), (QStringList{"Alpha", "Boat", "Default", "Zulu"}));
    EXPECT_EQ(programmer->PresetList->currentText(), "Boat");
    TFunctionDump saved;
    ASSERT_TRUE(loadPreset("Boat", saved, path));
    EXPECT_EQ(saved.Capacity, 321);

    // The pages still hold the 321 typed earlier, so Alpha's capacity must change from 165 to 321
    // while the list keeps its four entries.
    typed = "Alpha"; // same name: replaced in place
    programmer->SaveAsClick();
    EXPECT_EQ(listed().size(), 4);
    ASSERT_TRUE(loadPreset("Alpha", saved, path));
    EXPECT_EQ(saved.Capacity, 321);

    // Names are sorted by character code, where 'd' (100) comes after 'Z' (90), so this entry goes
    // to the end and not beside Default.
    typed = "default"; // only the exact name is protected
    programmer->SaveAsClick();
    EXPECT_EQ(listed(), (QStringList{"Alpha", "Boat", "Default", "Zulu", "default"}));

    typed = "Default";
    programmer->SaveAsClick();
    // The recorder was not cleared in between, so this single text also shows that the three saves
    // before, including the replacement of Alpha, raised no box.
    EXPECT_EQ(boxes.texts(), QStringList{"Unable to overwrite the default preset!"});
    EXPECT_FALSE(QFile::exists(dir.filePath("Presets.~ze")));

    typed.reset(); // cancelled
    // Read inside a lambda so the file is closed again before the programmer gets its turn; the
    // whole content is compared, not just the names.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    programmer->SaveAsClick();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(BatchPresets, RemoveAsksProtectsDefaultAndSelectsTheNewLastEntry) {
    programmer->PresetList->setCurrentIndex(1); // Default
    programmer->RemoveClick();
    // Default is refused before the question about removing is asked, so the refusal is the one
    // box shown.
    EXPECT_EQ(boxes.texts(), QStringList{"Unable to remove the default preset!"});

    boxes.clear();
    programmer->PresetList->setCurrentIndex(2); // Zulu
    boxes.answer(MsgResult::No);
    programmer->RemoveClick();
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure you want to remove the preset 'Zulu'?"});
    EXPECT_EQ(listed().size(), 3);

    // Zulu stood at position 2, which no longer exists once it is gone. The selection moves to the
    // new last entry, and its settings must be loaded too, or the pages would go on showing the
    // removed preset.
    boxes.answer(MsgResult::Yes);
    programmer->RemoveClick();
    EXPECT_EQ(listed(), (QStringList{"Alpha", "Default"}));
    EXPECT_EQ(programmer->PresetList->currentText(), "Default");
    EXPECT_EQ(programmer->Pages->record().Capacity, 100 + 'D');
}

TEST_F(BatchPresets, AMissingPresetsFileIsReportedAndLeavesAnEmptyList) {
    QFile::remove(path);
    programmer->LoadPresetList();
    // The three names of the earlier load must go as well, or the user could pick presets that
    // cannot be read.
    EXPECT_EQ(programmer->PresetList->count(), 0);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(path)) << boxes.texts().first().toStdString();
}

TEST_F(BatchPresets, ABrokenPasswordRuleSendsNothingAndClearsTheBox) {
    programmer->EnableSuperLockCheck->setChecked(true);
    EXPECT_TRUE(programmer->PasswordEdit->isEnabled());
    programmer->PasswordEdit->setText("abc");
    // The password is checked before anything is sent, so the log must stay empty; three
    // characters are too few.
    programmer->ProgramClick();
    EXPECT_EQ(boxes.texts(), QStringList{"A password must contain at least 6 characters!"});
    EXPECT_TRUE(programmer->PasswordEdit->text().isEmpty());
    EXPECT_TRUE(programmer->Log->toPlainText().isEmpty());
}

// --- Super lock ------------------------------------------------------------------------

TEST(SuperLockPassword, FoldingIgnoresCaseAndSkipsTheReservedCode) {
    // Both spellings go through normalizedPassword() before folding, so a password gives the same
    // code however its letters are typed.
    EXPECT_EQ(FoldPassword(normalizedPassword("secret1")),
              FoldPassword(normalizedPassword("SeCrEt1")));
    EXPECT_NE(FoldPassword("SECRET1"), FoldPassword("SECRET2"));
    // Characters past the period shift again from 0 but count the periods.
    EXPECT_NE(FoldPassword("AAAAAAAAAAAB"), FoldPassword("AAAAAAAAAAAA"));
    // Two equal characters cancel out at the same shift: find a text that folds to the reserved
    // code and see it sent as the next one.
    const PasswordFolding folding = SuperLockFolding;
    // The code of '!' is 0x21, equal to the first number given here, and the code to avoid is 0.
    // The fold gives exactly that 0 and is moved on to 1.
    EXPECT_EQ(FoldPassword("!!", {0x21, 11, 0}), 1) << "both characters fold to 0";
    EXPECT_EQ(FoldPassword("", folding), uint16_t(folding.reservedCode + 1));
}

TEST(SuperLockDialogs, PasswordRulesAndMatchingKeepTheDialogOpen) {
    MessageBoxRecorder boxes;
    TZEP60 zep;
    TZEPSuperLockOn on(zep);
    struct Case {
        const char* first;
        const char* again;
        const char* message; // nullptr: accepted
    };
    // The rows that break a rule repeat the same text in both boxes, so a mismatch cannot be what
    // stops them. Each breaks a single rule: "abc{def" is long enough and fails on the brace
    // alone. The last row shows that the two texts are matched without regard to case.
    const Case cases[] = {
        {"abcde", "abcde", "A password must contain at least 6 characters!"},
        {"abc{def", "abc{def",
         "A password cannot contain any of the following characters : \r\n\t\t< > [ ] { } \\ / "
         "= | ^ _ ~ `"},
        {" abcdef", " abcdef", "A password cannot start or end with a space!"},
        {"abcdef", "abcdeg", "Passwords don't match! Please try again."},
        {"abcdef", "ABCDEF", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        boxes.clear();
        on.setResult(0);
        on.Boxes[0]->setText(c.first);
        on.Boxes[1]->setText(c.again);
        on.OkClick();
        if (c.message) {
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_NE(on.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(on.result(), QDialog::Accepted);
        }
        // Both boxes are emptied after a success as well as after a refusal, so no password stays
        // on the screen and every case has to fill them again.
        EXPECT_TRUE(on.Boxes[0]->text().isEmpty() && on.Boxes[1]->text().isEmpty());
    }

    // The confirming dialog compares without regard to case too, and hands out the folded code
    // rather than the text.
    TEnableSuperLock confirm;
    confirm.ExpectedPassword = "Secret1";
    confirm.Boxes[0]->setText("secret1");
    confirm.OkClick();
    EXPECT_EQ(confirm.result(), QDialog::Accepted);
    EXPECT_EQ(confirm.LockCode, FoldPassword("SECRET1"));
}

} // namespace
