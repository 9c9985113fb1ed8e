#pragma once
// The presets delivered with the program (the schemes are appearance/DeliveredSchemes.h).

#include "appearance/DeliveredSchemes.h"
#include "config/PresetFile.h"

#include <QList>

QList<PresetRecord> deliveredPresets();
