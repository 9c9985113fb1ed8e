#pragma once
// The menu entries the installer creates once the files are in place: ZEPLink (which also opens
// plot files), its uninstaller and, when delivered, the exponent calculator. They go into a
// "ZEPLink" folder in the user's Programs folder.

#include <QString>
#include <QStringList>

namespace Installer {

// Which entries: all of them after a complete installation; after a failed or stopped one only
// the uninstaller's, which removes what was copied.
enum class LinkSet { All, UninstallOnly };

// Creates the entries for an installation in applicationFolder and brings the desktop's caches
// up to date. Returns the files written.

QStringList createShellLinks(const QString& applicationFolder, LinkSet set = LinkSet::All);

} // namespace Installer
