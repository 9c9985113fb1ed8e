#pragma once
// The menu entries the installer creates once the files are in place: ZEPLink (which also opens
// plot files), its uninstaller and, when delivered, the exponent calculator. They go into a
// "ZEPLink" folder in the user's Programs folder.

#include <QString>
#include <QStringList>

namespace Installer {

// Creates the entries for an installation in applicationFolder and brings the desktop's caches
// up to date. Returns the files written.
QStringList createShellLinks(const QString& applicationFolder);

} // namespace Installer
