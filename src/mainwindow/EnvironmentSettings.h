#pragma once
// What the Environment Setup dialog edits: a copy of the main window's values, handed to the
// dialog before it is shown and handed back by it on Ok, when the environment command applies
// it.

#include "appearance/AppearanceScheme.h"
#include "mainwindow/ProgramSettings.h"
#include "platform/PortMap.h"

#include <QString>

struct EnvironmentSettings {
    ProgramOptions options;
    ProgramPaths paths;
    PrintOptions printing;
    int port = 0; // 0..3 for COM1..COM4
    PortMap ports;
    // The serial ports the system reports ("COM1 COM3 "): shown, never changed.
    QString serialPorts;
    // Handed back only: the viewing scheme as Ok wrote it, for the open graph windows.
    TAppearanceScheme viewScheme;
};
