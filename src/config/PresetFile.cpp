/*
 * Converts presets between their structure and the fixed-size records of the presets file, and
 * passes each file operation to a NamedRecordFile made for that one call. Saving goes through
 * toBytes and loading through fromBytes, so those two must agree on the layout. No file object or
 * list is kept between calls.
 */
#include "config/PresetFile.h"

#include "platform/NamedRecordFile.h"
#include "platform/ProgramLocations.h"

#include <algorithm>

namespace {
NamedRecordFile presetsFile(const QString& path) {
    return NamedRecordFile(path, PresetRecord::RecordSize);
}
} // namespace

QString PresetRecord::presetName() const {
    return NamedRecordFile::nameFieldText(PresetName.data());
}

void PresetRecord::setPresetName(const QString& name) {
    NamedRecordFile::setNameField(PresetName.data(), name);
}

QByteArray PresetRecord::toBytes() const {
    QByteArray out(RecordSize, '\0');
    // The whole name field is copied, length byte included, with whatever follows the name's last
    // character.
    std::copy(PresetName.begin(), PresetName.end(), out.begin());
    const auto settings = PresetSettings.toBytes();
    // The 32 settings bytes start right after the name field and end the record: 256 + 32 = 288.
    std::copy(settings.begin(), settings.end(), out.begin() + 256);
    return out;
}

PresetRecord PresetRecord::fromBytes(const QByteArray& bytes) {
    Q_ASSERT(bytes.size() >= RecordSize);
    PresetRecord r;
    std::copy_n(reinterpret_cast<const quint8*>(bytes.constData()), 256, r.PresetName.begin());
    r.PresetSettings = TFunctionDump::fromBytes(
        reinterpret_cast<const uint8_t*>(bytes.constData()) + 256, TFunctionDump::Size);
    return r;
}

QString defaultPresetsPath() {
    return ProgramLocations::ofThisProgram().userFile("Presets.zep");
}

QStringList loadPresetNames(const QString& file) {
    return presetsFile(file).names();
}

bool loadPreset(const QString& name, TFunctionDump& settings, const QString& file) {
    const auto record = presetsFile(file).lastRecordNamed(name);
    // Only the settings are taken; the caller already has the name.
    if (record)
        settings = PresetRecord::fromBytes(*record).PresetSettings;
    return record.has_value();
}

void savePreset(const PresetRecord& record, const QString& file) {
    presetsFile(file).save(record.toBytes());
}

void removePreset(const QString& name, const QString& file) {
    presetsFile(file).remove(name);
}

QList<PresetRecord> loadAllPresets(const QString& file) {
    return presetsFile(file).records<PresetRecord>();
}
