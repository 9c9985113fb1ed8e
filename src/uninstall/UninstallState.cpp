#include "uninstall/UninstallState.h"

#include "platform/Registry.h"

namespace {
QString withoutTrailingSeparator(QString folder) {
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
    s.Installed = path.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path");
    if (s.Installed) {
        s.ApplicationFolder = withoutTrailingSeparator(path.readString("Application"));
        s.GraphFolder = withoutTrailingSeparator(path.readString("Graph"));
        s.TemporaryFolder = withoutTrailingSeparator(path.readString("Temporary"));
    }
    return s;
}
