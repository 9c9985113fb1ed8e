#pragma once
// The desktop's shell on a freedesktop system: menu entries are .desktop files, a file type is
// a shared-mime-info package, and "the associations changed" runs the desktop's cache tools
// (update-mime-database, update-desktop-database) when they are installed. Everything lives in
// the user's own data folder ($XDG_DATA_HOME, else ~/.local/share).

#include <QString>
#include <QStringList>

// A menu entry that starts a program.
struct ShellLink {
    QString name;          // the entry's title in the menu
    QString target;        // the program's full path
    QString workingFolder; // the folder the program starts in
    QString description;   // the tooltip
    QString icon;          // an icon file's full path, or empty
    QStringList mimeTypes; // the file types the program opens (then it gets the files' names)
};

// A file type: its MIME type name, the description shown for it and its name pattern.
struct ShellFileType {
    QString mimeType;
    QString comment;
    QString pattern;
};

namespace DesktopShell {

QString dataFolder();
// Where menu entries live (the Programs folder).
QString applicationsFolder();
// The Programs folder as the registry reports it for the current user (the shell folders
// key), else applicationsFolder(): where the installer puts its menu folder and the
// uninstaller looks for it.
QString programsFolder();
// The file of a type's package: <data folder>/mime/packages/<package>.xml.
QString mimePackagePath(const QString& package);

// The text of the .desktop file for a link. Paths are quoted so that any character survives.
QString desktopEntryText(const ShellLink& link);
// Writes the link as a .desktop file (beside it, then renamed into place).
bool saveShellLink(const ShellLink& link, const QString& path);

// Writes a package declaring the type; removes it again. Removing a missing package is fine.
bool registerFileType(const QString& package, const ShellFileType& type);
bool unregisterFileType(const QString& package);

// Brings the desktop's caches up to date after entries or types changed. Tools that are not
// installed are passed over; the desktop then reads the files on its own.
void notifyAssociationsChanged();

} // namespace DesktopShell
