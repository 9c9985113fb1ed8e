#pragma once
// The keys and values the installer writes, and the plot file type it declares to the desktop.
// The application reads the Path values; the uninstaller removes all of it again.

#include "platform/DesktopShell.h"

#include <QList>
#include <QString>

namespace Installer {

namespace InstallRegistry {

inline const QString productKey = "\\Software\\Kestrel Electronics\\ZEPLink";
inline const QString pathKey = "\\Software\\Kestrel Electronics\\ZEPLink\\Path";
inline const QString uninstallKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEPLink";
// The name of the desktop's type package for plot files.
inline const QString mimePackage = "ZEPLink";

// A default value under the classes root.
struct ClassEntry {
    QString key;
    QString value;
};
QList<ClassEntry> classEntries(const QString& applicationFolder);

ShellFileType plotFileType();

} // namespace InstallRegistry

} // namespace Installer
