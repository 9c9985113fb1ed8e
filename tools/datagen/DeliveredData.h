#pragma once
// The schemes and presets delivered with the program.

#include "appearance/AppearanceScheme.h"
#include "config/PresetFile.h"

#include <QList>

QList<TAppearanceScheme> deliveredSchemes();
QList<PresetRecord> deliveredPresets();
