#pragma once
// What the installer knows before its pages show: the system's versions and owner, whether
// ZEPLink is installed already, and the folders it installs into. Held by the background
// window; the pages read and change it.

#include <QString>

namespace Installer {

// The values of InstallWindow: which page the wizard shows next.
namespace InstallWindowValue {
constexpr int End = 0;
constexpr int Welcome1 = 1;
constexpr int Welcome2 = 2;
constexpr int UserInformation = 3;
constexpr int ChooseDestination = 4;
constexpr int StartCopying = 5;
constexpr int InstallProgress = 6;
constexpr int SetupComplete = 7;
constexpr int FatalError = 10;
constexpr int InstallDCOM = -2;
constexpr int AlreadyInstalled = -3;
} // namespace InstallWindowValue

struct InstallState {
    QString DirectXVersion;
    QString ProgramFilesDir;
    QString OwnerName;
    QString OwnerCompany;
    // ZEPLink was installed by Setup: the Path key names a folder that holds Setup's record.
    bool Installed = false;
    QString ApplicationFolder;
    QString GraphFolder;
    QString TemporaryFolder;
    QString DirectXFolder;
    bool DcomEnabled = false;
    // The folder the setup program was started from: the installation medium.
    QString SetupFolder;
};

// Reads the registry store into the state and fills the folder defaults when ZEPLink is not
// installed yet.
InstallState readInstallState(const QString& setupFolder);

// The destination as typed or picked: without trailing separator, made absolute (a relative
// path counts from the home folder, "~" is the home folder); the graph and temporary folders
// go below it.
void setDestination(InstallState& state, const QString& folder);

// The page the wizard starts on.
int firstInstallWindow(const InstallState& state);

// Whether the display layer's version (plain text comparison) is too old for ZEPLink.
bool directXTooOld(const QString& version);

} // namespace Installer
