/*
 * Checks that a settings record and the controls showing it stay in step in both directions. A
 * test loads a TFunctionDump into a SettingsForm, acts on controls looked up by name, then reads
 * back both the controls and form.record(). Loading comes first because the expected values start
 * from batteryRecord(). Setting a box's text is followed by leaving the box or clicking a control,
 * and that second step is where the record is expected to change. Each test builds its own Form,
 * so nothing carries over between them.
 */
#include "config/SettingsForm.h"
#include "platform/ZepError.h"

#include <gtest/gtest.h>

namespace {

// Fields not set here keep the initial values of TFunctionDump; the tests rely on CurrentFilter
// being 0 that way.
TFunctionDump batteryRecord() {
    TFunctionDump r;
    r.Capacity = 200;
    r.ChargedVoltage = 64; // 14.4 V with 1 - 1
    r.UnderVoltage = 0;    // OFF
    r.OverVoltage = 51;    // 15.0 V
    r.ManualTemperature = 20;
    r.BacklightMode = 3;
    r.DisplayParameters = 0x5F;
    return r;
}

struct Form {
    SettingsForm form;
    int at(const char* name) const {
        const int i = SettingsForm::indexOf(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. A wrong name is therefore reported, but the test goes on with the
        // negative index.
        EXPECT_GE(i, 0) << name;
        return i;
    }
    QString text(const char* name) const { return form.text(at(name)); }
    bool enabled(const char* name) const { return form.isEnabled(at(name)); }
    bool checked(const char* name) const { return form.isChecked(at(name)); }
    // Goes through both steps of an edit. Tests that need to look at the second step by itself
    // call setText directly.
    void type(const char* name, const char* text) {
        form.setText(at(name), QString::fromLatin1(text));
        form.leave(at(name));
    }
    void click(const char* name) { form.click(at(name)); }
};

} // namespace

TEST(SettingsForm, LoadShowsTheRecordAndRunsTheCheckedRadioButtons) {
    // A stored 51 means the sensor: the box then shows 25 while the record keeps 51, so the box
    // text is not always the stored value.
    struct Case {
        const char* what;
        uint8_t manualTemperature;
        bool automatic;
        const char* box;
        uint8_t stored; // after the load's reaction
    } cases[] = {
        {"sensor", 51, true, "25", 51},
        {"manual", 20, false, "20", 20},
        // The monitor's field holds up to 63: loading applies the box's rule as a click would.
        {"manual out of range", 60, false, "50", 50},
    };
    for (const Case& c : cases) {
        Form f;
        TFunctionDump r = batteryRecord();
        r.ManualTemperature = c.manualTemperature;
        f.form.load(r);
        EXPECT_EQ(f.checked("AutomaticTemperatureRadio"), c.automatic) << c.what;
        EXPECT_EQ(f.checked("ManualTemperatureRadio"), !c.automatic) << c.what;
        EXPECT_EQ(f.enabled("ManualTemperatureEdit"), !c.automatic) << c.what;
        EXPECT_EQ(f.text("ManualTemperatureEdit"), c.box) << c.what;
        EXPECT_EQ(f.form.record().ManualTemperature, c.stored) << c.what;
    }

    Form f;
    TFunctionDump r = batteryRecord();
    // Display flags of zero do not survive loading: the record comes back with all seven low bits
    // set (127).
    r.DisplayParameters = 0;
    r.BacklightMode = 9; // no mode of the dialog: no radio button, the seconds box off
    f.form.load(r);
    EXPECT_EQ(f.form.record().DisplayParameters, 127);
    EXPECT_TRUE(f.checked("KiloWattHoursCheck"));
    EXPECT_FALSE(f.enabled("KiloWattHoursCheck"));
    // Joined with "or" so that the check fails if either button is on.
    EXPECT_FALSE(f.checked("BacklightTimedRadio") || f.checked("BacklightOffRadio"));
    EXPECT_FALSE(f.enabled("BacklightSecondsEdit"));
    EXPECT_EQ(f.text("ChargedVoltageEdit"), "14.4");
    EXPECT_EQ(f.form.selectedItem(f.at("CurrentFilterGroup")), 0);
    EXPECT_FALSE(f.enabled("CurrentFilterGroup"));
}

TEST(SettingsForm, LeavingABoxAppliesItsRuleAndRewritesIt) {
    Form f;
    f.form.load(batteryRecord());
    // 14.46 rounds to 14.5. One step is 0.1 V, so with 14.4 V stored as 64 the record must hold
    // 65.
    f.type("ChargedVoltageEdit", "14.46");
    EXPECT_EQ(f.text("ChargedVoltageEdit"), "14.5");
    EXPECT_EQ(f.form.record().ChargedVoltage, 65);

    // A lone separator: the error reaches the dialog, record and typed text stay.
    f.form.setText(f.at("CapacityEdit"), ".");
    EXPECT_THROW(f.form.leave(f.at("CapacityEdit")), EConvertError);
    EXPECT_EQ(f.form.record().Capacity, 200);
    EXPECT_EQ(f.text("CapacityEdit"), ".");
}

TEST(SettingsForm, RadioButtonsEnableTheirBoxAndTakeItsValue) {
    Form f;
    f.form.load(batteryRecord());
    EXPECT_TRUE(f.checked("BacklightTimedRadio"));
    // Timed modes count tens of seconds: mode 3 shows 30.
    EXPECT_EQ(f.text("BacklightSecondsEdit"), "30");

    f.click("BacklightOffRadio");
    EXPECT_EQ(f.form.record().BacklightMode, 0);
    EXPECT_FALSE(f.enabled("BacklightSecondsEdit"));
    EXPECT_FALSE(f.checked("BacklightTimedRadio"));
    f.click("BacklightAutoRadio");
    EXPECT_EQ(f.form.record().BacklightMode, 8);
    EXPECT_TRUE(f.checked("BacklightAutoRadio"));
    EXPECT_FALSE(f.checked("BacklightOffRadio"));

    // The "seconds" label selects the timed mode and applies the box's rule to its text.
    f.form.setText(f.at("BacklightSecondsEdit"), "45");
    // 45 lies between two modes and goes up: mode 5 is stored and the box is rewritten as 50.
    f.click("BacklightSecondsEdit");
    EXPECT_TRUE(f.checked("BacklightTimedRadio"));
    EXPECT_TRUE(f.enabled("BacklightSecondsEdit"));
    EXPECT_EQ(f.form.record().BacklightMode, 5);
    EXPECT_EQ(f.text("BacklightSecondsEdit"), "50");

    // The manual temperature typed before choosing the sensor comes back with "manual".
    f.type("ManualTemperatureEdit", "30");
    // Choosing the sensor overwrites the stored 30 with 51, so the box text is the only place the
    // 30 is kept until "manual" is clicked.
    f.click("AutomaticTemperatureRadio");
    EXPECT_EQ(f.form.record().ManualTemperature, 51);
    EXPECT_FALSE(f.enabled("ManualTemperatureEdit"));
    EXPECT_EQ(f.text("ManualTemperatureEdit"), "30");
    f.click("ManualTemperatureRadio");
    EXPECT_EQ(f.form.record().ManualTemperature, 30);
}

TEST(SettingsForm, CheckBoxesAndThePrescaler) {
    Form f;
    f.form.load(batteryRecord());
    f.click("SetupLockCheck");
    EXPECT_EQ(f.form.record().SetupLock, 1);
    EXPECT_TRUE(f.checked("SetupLockCheck"));
    f.click("CurrentCheck");
    // The click clears one bit and leaves the others: 0x5F without 0x02 is 0x5D.
    EXPECT_EQ(f.form.record().DisplayParameters, 0x5D);
    f.click("KiloWattHoursCheck"); // disabled: nothing happens
    EXPECT_EQ(f.form.record().DisplayParameters, 0x5D);

    // Another prescaler keeps the steps; the voltage boxes show the new volts, OFF stays OFF.
    f.form.selectItem(f.at("VoltagePrescalerGroup"), 2);
    EXPECT_EQ(f.form.record().VoltagePrescaler, 2);
    // The stored step must stay at 64 while its meaning changes from 14.4 V to 72.0 V.
    EXPECT_EQ(f.form.record().ChargedVoltage, 64);
    EXPECT_EQ(f.text("ChargedVoltageEdit"), "72.0");
    EXPECT_EQ(f.text("UnderVoltageEdit"), "OFF");
    EXPECT_EQ(f.text("OverVoltageEdit"), "60.0");
    f.form.selectItem(f.at("CurrentFilterGroup"), 1); // shown, never changed
    EXPECT_EQ(f.form.record().CurrentFilter, 0);
}
