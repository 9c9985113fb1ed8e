#pragma once
// What the uninstaller reads before it removes anything: the system folder for its clean-up
// script, the folders the Path key names, and Setup's record of what it made there.

#include "platform/InstallRecord.h"

#include <QString>

struct UninstallState {
    QString SystemRoot;
    // Setup installed ZEPLink: the Path key names a folder that holds Setup's record. A Path key
    // alone is no installation: the program writes it wherever it runs from.
    bool Installed = false;
    QString ApplicationFolder;
    QString GraphFolder;
    QString TemporaryFolder;
    InstallRecord Record;
};

UninstallState readUninstallState();
