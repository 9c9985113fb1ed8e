// The presets file reader and its rewrites on any file content: no crash, and whenever the
// file is whole the save and remove leave exactly the records they should.
#include "config/PresetFile.h"

#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile("Presets.zep", data, size);
    const bool whole = size % PresetRecord::RecordSize == 0;
    try {
        const QStringList names = loadPresetNames(path);
        TFunctionDump settings;
        loadPreset(names.value(0, DefaultPresetName), settings, path);
        const QList<PresetRecord> before = loadAllPresets(path);

        PresetRecord saved = before.value(0);
        if (before.size() % 2 == 0)
            saved.setPresetName("Fuzz");
        const QString name = saved.presetName();
        savePreset(saved, path);
        const QStringList after = loadPresetNames(path);
        fuzzCheck(after.count(name) == 1 && after.size() == names.size() - names.count(name) + 1);
        removePreset(name, path);
        fuzzCheck(!loadPresetNames(path).contains(name));
    } catch (const DataFileError&) {
        fuzzCheck(!whole);
    }
    return 0;
}
