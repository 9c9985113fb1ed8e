// The Reading Setup dialog: what it shows for each reading, how the typed maximum is limited
// and rounded, and what OK stores.

#include "readings/ReadingSetup.h"
#include "ReadingFixture.h"
#include "readings/ReadingWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The host is declared first because the other two are built on it; members are destroyed in
// reverse order, so it also outlives them. The dialog exists before the readings open, so it has
// to look them up when it is shown.
class ReadingSetup : public ::testing::Test {
protected:
    void SetUp() override {
        for (ReadingKind kind : {ReadingKind::Voltage, ReadingKind::Current, ReadingKind::Amphour,
                                 ReadingKind::Temperature})
            readings.open(kind);
    }
    FakeReadingHost host;
    ReadingWindows readings{host};
    TReadingSetup setup{host, readings};
};

TEST_F(ReadingSetup, LeavingTheEditBoxLimitsAndRounds) {
    // Typed values become whole units within 1 to 35 V, 1 to 500 A and 10 to 2000 Ah. A comma
    // counts as the point, a minus sign and trailing letters are dropped, and text without a
    // number gives the lower limit. Halves round up: 2.5 becomes 3.00.
    const struct {
        int edited;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, "12,6", "13.00"},     {0, "12.4", "12.00"},   {0, "100", "35.00"},
        {0, "0.4", "1.00"},       {0, "abc", "1.00"},     {0, ".", "1.00"},
        {0, "-3", "3.00"},        {1, "750", "500.00"},   {1, "2.5", "3.00"},
        {1, "0", "1.00"},         {2, "5", "10.0"},       {2, "2000.4", "2000.0"},
        {2, "123,4 Ah", "123.0"}, {2, "99999", "2000.0"},
    };
    for (const auto& c : cases) {
        // The reading must be chosen before FormShow, which fills the dialog for it.
        setup.EditedReading = c.edited;
        ASSERT_TRUE(setup.FormShow());
        setup.Edit1->setText(c.typed);
        setup.Edit1Exit();
        EXPECT_EQ(setup.Edit1->text(), c.shown) << c.edited << " typed " << c.typed;
    }
}

// The limits apply when the focus leaves the box for another control, not while its context
// menu or another window (the help) has it and the typing is not finished.
TEST_F(ReadingSetup, OnlyLeavingTheBoxForGoodLimitsAndRounds) {
    const struct {
        Qt::FocusReason reason;
        const char* shown;
    } cases[] = {
        {Qt::TabFocusReason, "1.00"},         {Qt::BacktabFocusReason, "1.00"},
        {Qt::MouseFocusReason, "1.00"},       {Qt::ShortcutFocusReason, "1.00"},
        {Qt::OtherFocusReason, "1.00"},       {Qt::PopupFocusReason, "0.4"},
        {Qt::ActiveWindowFocusReason, "0.4"},
    };
    setup.EditedReading = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(setup.FormShow());
        setup.Edit1->setText("0.4");
        // Sent directly, so the test needs neither a visible window nor real focus. sendEvent
        // returns after the event is handled and does not take ownership, so an event on the stack
        // will do.
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(setup.Edit1, &out);
        EXPECT_EQ(setup.Edit1->text(), c.shown) << "focus reason " << int(c.reason);
    }
}

TEST_F(ReadingSetup, ShowsTheReadingsValuesAndEnablesByReading) {
    TReading* voltage = readings.find(ReadingKind::Voltage);
    // Set on the open window, not in the settings: FormShow has to read the live reading.
    voltage->MaximumValue = 1600;
    voltage->ValueColor = 1;
    voltage->BarColor = 2;
    voltage->IndicatorColor = 9; // not drawable: shown as the red it is drawn in
    setup.EditedReading = 0;
    ASSERT_TRUE(setup.FormShow());
    EXPECT_EQ(setup.Label1->text(), "Maximum Voltage :");
    EXPECT_EQ(setup.Edit1->text(), "16.00");
    EXPECT_EQ(setup.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(setup.ComboBox2->currentIndex(), 2);
    EXPECT_EQ(setup.ComboBox3->currentIndex(), 0);
    EXPECT_TRUE(setup.ComboBox3->isEnabled());

    // Amphours count in tenths, so 20000 is 2000.0, whereas 1600 above meant 16.00 V.
    readings.find(ReadingKind::Amphour)->MaximumValue = 20000;
    setup.EditedReading = 2;
    ASSERT_TRUE(setup.FormShow());
    EXPECT_EQ(setup.Label1->text(), "Maximum Amphours :");
    EXPECT_EQ(setup.Edit1->text(), "2000.0");
    EXPECT_FALSE(setup.ComboBox3->isEnabled());
    EXPECT_FALSE(setup.Label4->isEnabled());
    // Index -1 leaves a combo box without a selection, so a disabled box does not seem to hold a
    // colour.
    EXPECT_EQ(setup.ComboBox3->currentIndex(), -1);

    TReading* temperature = readings.find(ReadingKind::Temperature);
    temperature->PreciseMode = 1;
    setup.EditedReading = 4;
    ASSERT_TRUE(setup.FormShow());
    EXPECT_EQ(setup.Label1->text(), "Maximum Temperature :");
    EXPECT_FALSE(setup.Edit1->isEnabled());
    EXPECT_FALSE(setup.Label1->isEnabled());
    // The temperature has a fixed maximum of 50 degrees that cannot be edited; the precise mode
    // merely decides whether decimals are shown.
    EXPECT_EQ(setup.Edit1->text(), "50.00");
    EXPECT_FALSE(setup.ComboBox2->isEnabled());
    EXPECT_EQ(setup.ComboBox2->currentIndex(), -1);
    temperature->PreciseMode = 0;
    ASSERT_TRUE(setup.FormShow());
    EXPECT_EQ(setup.Edit1->text(), "50");
    setup.Edit1Exit();
    EXPECT_EQ(setup.Edit1->text(), "50") << "nothing happens for the temperature";

    // FormShow must notice the closed window at once and report failure, as there is no reading
    // left to edit.
    readings.find(ReadingKind::Current)->subWindow()->close();
    setup.EditedReading = 1;
    EXPECT_FALSE(setup.FormShow()) << "no window of that kind: the dialog closes";
}

TEST_F(ReadingSetup, OkStoresTheLimitedValueInTheReadingAndItsKey) {
    setup.EditedReading = 0;
    ASSERT_TRUE(setup.FormShow());
    // Edit1Exit is not called here. The OK handler has to limit and round by itself: "12,6"
    // becomes 13.00 V, stored as 1300.
    setup.Edit1->setText("12,6"); // OK straight after typing
    setup.ComboBox1->setCurrentIndex(2);
    setup.ComboBox2->setCurrentIndex(1);
    setup.ComboBox3->setCurrentIndex(0);
    setup.Button1Click();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    TReading* voltage = readings.find(ReadingKind::Voltage);
    EXPECT_EQ(voltage->MaximumValue, 1300);
    EXPECT_EQ(voltage->ValueColor, 2);
    EXPECT_EQ(voltage->BarColor, 1);
    // The order is maximum, value colour, bar colour, indicator colour. Kinds without indicators
    // store three numbers, and the temperature just its value colour.
    EXPECT_EQ(host.list.value("Voltage-reading settings"), "1300 2 1 0");

    setup.EditedReading = 2;
    ASSERT_TRUE(setup.FormShow());
    setup.Edit1->setText("5");
    setup.Button1Click();
    // 5 Ah is raised to the lower limit of 10.0 Ah, which is 100 in tenths.
    EXPECT_EQ(readings.find(ReadingKind::Amphour)->MaximumValue, 100);
    EXPECT_EQ(host.list.value("Amphour-reading settings"), "100 0 0");

    setup.EditedReading = 1;
    ASSERT_TRUE(setup.FormShow());
    setup.Edit1->setText("750");
    setup.Button1Click();
    // 750 A is cut to 500.00 A, which is 50000 in hundredths.
    EXPECT_EQ(host.list.value("Current-reading settings"), "50000 0 0");

    setup.EditedReading = 4;
    ASSERT_TRUE(setup.FormShow());
    setup.ComboBox1->setCurrentIndex(1);
    setup.Button1Click();
    EXPECT_EQ(readings.find(ReadingKind::Temperature)->ValueColor, 1);
    EXPECT_EQ(host.list.value("Temperature-reading settings"), "1");

    // A reading opened later starts from what was stored.
    readings.find(ReadingKind::Voltage)->subWindow()->close();
    // The first window is gone, so 1300 can come only from the stored line.
    EXPECT_EQ(readings.open(ReadingKind::Voltage)->MaximumValue, 1300);
}

TEST_F(ReadingSetup, CancelChangesNothing) {
    // The setting and the open reading start out with the same maximum, so a change to either one
    // would show.
    host.list.setValue("Current-reading settings", "2000 1 1");
    readings.find(ReadingKind::Current)->MaximumValue = 2000;
    setup.EditedReading = 1;
    ASSERT_TRUE(setup.FormShow());
    setup.Edit1->setText("300");
    // Leaving the box may correct the text in the dialog, but must not store it.
    setup.Edit1Exit();
    setup.ComboBox1->setCurrentIndex(2);
    setup.Button2->click();
    EXPECT_EQ(setup.result(), QDialog::Rejected);
    EXPECT_EQ(readings.find(ReadingKind::Current)->MaximumValue, 2000);
    EXPECT_EQ(host.list.value("Current-reading settings"), "2000 1 1");
}

} // namespace
