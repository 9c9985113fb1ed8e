#pragma once
// The uninstaller lives in the folder it removes, so a small shell script finishes the job:
// it waits until the uninstaller has ended, deletes it, removes the application folder when
// Setup made it and it is empty, and deletes itself and its own folder. The script lives in a
// fresh private folder (made with mkdtemp, in the runtime folder when there is one), created so
// that no link can redirect it; every path in it is quoted for the shell.

#include <QString>

// The path quoted for a POSIX shell: in single quotes, a single quote written as '\''.
QString shellQuoted(const QString& text);

struct SelfRemoval {
    QString uninstaller;  // the uninstaller's own file
    qint64 pid = 0;       // the uninstaller's process
    bool removeFolder;    // remove the uninstaller's folder once it is empty
    QString scriptFolder; // the private folder the script lives in
    QString scriptPath() const { return scriptFolder + "/Uninstall.sh"; }
};

QString selfRemovalScript(const SelfRemoval& removal);

// Makes the private folder in systemRoot (else in the system's temporary folder), writes the
// script there and starts it detached. The script's path, or empty when it could not be
// written or started.
QString startSelfRemoval(const QString& systemRoot, const QString& uninstaller, qint64 pid,
                         bool removeFolder);
