#pragma once
// The rules of saving and removing presets, shared by the batch programmer and zepctl: the
// preset "Default" (exactly that name) can be neither overwritten nor removed, a name is kept
// as typed up to 255 characters, and the texts the user is shown.

#include "link/FunctionDump.h"

#include <QString>
#include <optional>

// The error to show instead of saving under this name, if any.
std::optional<QString> presetSaveRefusal(const QString& name);
// The error to show instead of removing this preset, if any.
std::optional<QString> presetRemoveRefusal(const QString& name);
// The question asked before a preset is removed.
QString presetRemoveQuestion(const QString& name);

// Saves the settings under the name (cut to 255 characters) into the presets file at its
// sorted place, replacing a preset of the same name. Returns the name as saved. The caller
// has checked presetSaveRefusal. Throws DataFileError.
QString savePresetAs(const QString& name, const TFunctionDump& settings, const QString& file);

// The list position selected after the entry at removedIndex went away from a list that now
// holds count entries: the same position, or the last entry when it is past the end.
int presetIndexAfterRemoval(int removedIndex, int count);
