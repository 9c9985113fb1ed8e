#pragma once
// The program-wide settings the main window keeps between runs, as plain values: the folders
// the registry names, the options of ZEPLink.ini and the print options. The main window owns
// one of each; a dialog edits a copy and hands it back, a test builds them without a window.

#include <QString>
#include <cstdint>

// The folders of the installation, each with its trailing separator. The registry keeps them
// without it; a folder the registry does not name is taken from the fallbacks used when the
// program was never installed.
struct ProgramPaths {
    QString ApplicationPath;
    QString GraphPath;     // default folder of the plot file dialogs
    QString TemporaryPath; // working, clipboard and undo files
};

// "System speed" and "Auto power on".
struct ProgramOptions {
    uint16_t SystemSpeed = 0; // 0..12, 0 fastest; the slower speeds do not blink
    bool AutoPowerOn = false; // new reading windows start switched on
};

// "Print header", "Print legend", "Fixed landscape printing" and "Print area border".
struct PrintOptions {
    bool PrintHeader = false;
    bool PrintLegend = false;
    bool FixedLandscapePrinting = false;
    int32_t PrintAreaBorder = 0; // millimetres
};
