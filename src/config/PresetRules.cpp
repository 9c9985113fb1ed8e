/*
 * Decides whether a preset may be saved or removed, supplies the texts for it, and builds the
 * record to save. The refusal functions return nothing when the action is allowed; savePresetAs
 * does not call them itself.
 */
#include "config/PresetRules.h"

#include "platform/NamedRecordFile.h"

#include "config/PresetFile.h"

std::optional<QString> presetSaveRefusal(const QString& name) {
    if (name == DefaultPresetName)
        return QStringLiteral("Unable to overwrite the default preset!");
    if (const QString characters = NamedRecordFile::unstorableCharacters(name);
        !characters.isEmpty())
        return NamedRecordFile::unstorableNameText(characters);
    return std::nullopt;
}

std::optional<QString> presetRemoveRefusal(const QString& name) {
    if (name == DefaultPresetName)
        return QStringLiteral("Unable to remove the default preset!");
    return std::nullopt;
}

QString presetRemoveQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to remove the preset '") + name +
           QStringLiteral("'?");
}

QString savePresetAs(const QString& name, const TFunctionDump& settings, const QString& file) {
    PresetRecord record;
    record.setPresetName(name);
    record.PresetSettings = settings;
    savePreset(record, file);
    // Read back from the record, so a shortened name is returned as stored.
    return record.presetName();
}

int presetIndexAfterRemoval(int removedIndex, int count) {
    // With 3 left, removing 1 selects 1 and removing 3 selects 2; an emptied list gives -1.
    return removedIndex < count ? removedIndex : count - 1;
}
