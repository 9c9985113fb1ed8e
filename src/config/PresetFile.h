#pragma once
// The presets file Presets.zep: a sequence of 288-byte records, a length-prefixed name and a
// monitor settings record, sorted by name by every save. Each operation opens the file, does
// its work and closes it; failures throw DataFileError.

#include "link/FunctionDump.h"
#include "platform/DataFileError.h"

#include <QByteArray>
#include <QStringList>
#include <array>

struct PresetRecord {
    static constexpr int RecordSize = 288;

    std::array<quint8, 256> PresetName{}; // byte 0 the length, then the characters
    TFunctionDump PresetSettings;         // offset 256, 32 bytes

    // The name as text, one byte per character (Latin-1).
    QString presetName() const;
    // Sets the name, cut to 255 characters.
    void setPresetName(const QString& name);

    QByteArray toBytes() const;
    // bytes must hold at least RecordSize bytes.
    static PresetRecord fromBytes(const QByteArray& bytes);
};

inline const QString DefaultPresetName = QStringLiteral("Default");

// The running program's Presets.zep: in its folder, or the person's copy when installed
// (platform/ProgramLocations.h).
QString defaultPresetsPath();

// Every record's name in file order.
QStringList loadPresetNames(const QString& file = defaultPresetsPath());
// Copies the settings of every record named exactly `name` into `settings` (the last one
// wins); false and `settings` unchanged when there is none.
bool loadPreset(const QString& name, TFunctionDump& settings,
                const QString& file = defaultPresetsPath());
// Writes the record at its sorted place, replacing the record of the same name.
void savePreset(const PresetRecord& record, const QString& file = defaultPresetsPath());
// Deletes every record of the name.
void removePreset(const QString& name, const QString& file = defaultPresetsPath());

// Every record in file order.
QList<PresetRecord> loadAllPresets(const QString& file = defaultPresetsPath());
