// The presets delivered with the program can be programmed into a monitor and verified.
#include "config/PresetFile.h"
#include "config/SettingsFields.h"
#include "link/SettingsCodec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(DeliveredPresets, DefaultIsThereAndEveryPresetSurvivesTheMonitorsReadBack) {
    const QString file = programDir() + "/Presets.zep";
    const QList<PresetRecord> presets = loadAllPresets(file);
    QStringList names;
    for (const PresetRecord& p : presets) {
        names << p.presetName();
        SCOPED_TRACE(p.presetName().toStdString());
        // Verification after programming compares the record read back from the monitor.
        const auto wire = encodeFunctionDump(p.PresetSettings);
        uint8_t payload[128] = {};
        std::copy(wire.begin(), wire.end(), payload);
        EXPECT_TRUE(SameSettings(decodeFunctionDump(payload), p.PresetSettings));
        EXPECT_TRUE(alarmLevelsInOrder(p.PresetSettings));
    }
    EXPECT_TRUE(names.contains(DefaultPresetName));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
    EXPECT_EQ(names, sorted);
    TFunctionDump d;
    ASSERT_TRUE(loadPreset(DefaultPresetName, d, file));
    EXPECT_EQ(displayText(SettingsField::UnderVoltage, d), "10.5");
}
