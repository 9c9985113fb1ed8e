/*
 * Gathers the registry values and the install record in the application folder into one
 * UninstallState. The three folders are filled in even when no record is found there, so
 * Installed, not a folder name, tells whether there is an installation.
 */
#include "uninstall/UninstallState.h"

#include "platform/Registry.h"

namespace {
QString withoutTrailingSeparator(QString folder) {
    // /opt/x// becomes /opt/x, while / alone stays as it is.
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}
} // namespace

UninstallState readUninstallState() {
    UninstallState s;
    Registry windows(RegistryRoot::LocalMachine);
    if (windows.openKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion"))
        s.SystemRoot = windows.readString("SystemRoot");
    Registry path(RegistryRoot::LocalMachine);
    if (!path.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path"))
        return s;
    s.ApplicationFolder = withoutTrailingSeparator(path.readString("Application"));
    s.GraphFolder = withoutTrailingSeparator(path.readString("Graph"));
    s.TemporaryFolder = withoutTrailingSeparator(path.readString("Temporary"));
    if (const auto record = readInstallRecord(s.ApplicationFolder)) {
        s.Installed = true;
        s.Record = *record;
    }
    return s;
}
