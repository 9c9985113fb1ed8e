#pragma once
// What the uninstaller reads from the registry before it removes anything: the system folder
// for its clean-up script and the folders the installer registered.

#include <QString>

struct UninstallState {
    QString SystemRoot;
    bool Installed = false;
    QString ApplicationFolder;
    QString GraphFolder;
    QString TemporaryFolder;
};

UninstallState readUninstallState();
