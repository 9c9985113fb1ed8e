/*
 * Collects the registry's facts about the machine and an earlier installation into one
 * InstallState, which then decides the first page and the folders the worker copies into. An
 * installed copy supplies its own three folders; otherwise they are derived from the programs
 * folder through setDestination, which also takes a typed destination.
 */
#include "setup/InstallState.h"

#include "platform/InstallRecord.h"
#include "platform/Registry.h"

#include <QDir>

namespace Installer {

namespace {

QString withoutTrailingSeparator(QString folder) {
    // Stops at one character, so the root "/" survives, while "/opt/x//" becomes "/opt/x".
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

QString readValue(RegistryRoot root, const QString& key, const QString& name) {
    Registry reg(root);
    // A key that cannot be opened reads as an empty string.
    if (!reg.openKeyReadOnly(key))
        return {};
    return reg.readString(name);
}

} // namespace

InstallState readInstallState(const QString& setupFolder) {
    InstallState s;
    s.SetupFolder = withoutTrailingSeparator(setupFolder);
    const auto lm = RegistryRoot::LocalMachine;
    {
        Registry reg(lm);
        // Without the key the version falls back to one that directXTooOld reports as too old.
        s.DirectXVersion = reg.openKeyReadOnly("\\Software\\Microsoft\\DirectX")
                               ? reg.readString("Version")
                               : QString("4.00.00.0000");
    }
    const QString windows = "\\Software\\Microsoft\\Windows\\CurrentVersion";
    s.ProgramFilesDir = readValue(lm, windows, "ProgramFilesDir");
    s.OwnerName = readValue(lm, windows, "RegisteredOwner");
    s.OwnerCompany = readValue(lm, windows, "RegisteredOrganization");
    s.DcomEnabled = readValue(lm, "\\Software\\Microsoft\\OLE", "EnableDCOM") == "Y";

    // The program writes the Path key at every exit, wherever it runs from; only Setup's record
    // in the registered folder makes that folder an installation.
    Registry path(lm);
    if (path.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path")) {
        const QString application = withoutTrailingSeparator(path.readString("Application"));
        s.Installed = readInstallRecord(application).has_value();
        if (s.Installed) {
            s.ApplicationFolder = application;
            s.GraphFolder = withoutTrailingSeparator(path.readString("Graph"));
            s.TemporaryFolder = withoutTrailingSeparator(path.readString("Temporary"));
        }
    }
    if (!s.Installed) {
        setDestination(s, withoutTrailingSeparator(s.ProgramFilesDir) + "/ZEPLink");
    }
    s.DirectXFolder = s.SetupFolder + "/DirectX";
    return s;
}

void setDestination(InstallState& state, const QString& folder) {
    QString f = folder.trimmed();
    // Expanded before the relative test, which would otherwise put "~/apps" below the home folder
    // with its tilde kept. With the home folder /home/user, "~/apps/" ends as /home/user/apps.
    if (f == "~" || f.startsWith("~/"))
        f = QDir::homePath() + f.mid(1);
    if (!f.isEmpty() && QDir::isRelativePath(f))
        f = QDir::homePath() + '/' + f;
    state.ApplicationFolder = withoutTrailingSeparator(f);
    state.GraphFolder = state.ApplicationFolder + "/Graph";
    state.TemporaryFolder = state.ApplicationFolder + "/Temporary";
}

int firstInstallWindow(const InstallState& state) {
    // Tested first, so a machine without DCOM enabled gets that page even when ZEPLink is
    // installed.
    if (!state.DcomEnabled)
        return InstallWindowValue::InstallDCOM;
    if (state.Installed)
        return InstallWindowValue::AlreadyInstalled;
    return InstallWindowValue::Welcome1;
}

bool directXTooOld(const QString& version) {
    // Compared character by character, which follows number order while the fields have equal
    // widths: 4.03.00.0000 is too old, 4.04.00.0000 is not.
    return version < QString("4.04.00.0000");
}

} // namespace Installer
