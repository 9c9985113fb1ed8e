#pragma once
// The uninstaller lives in the folder it removes, so a small shell script finishes the job:
// it waits until the uninstaller has ended, deletes it, removes its folder when that is empty
// and deletes itself. Every path is quoted for the shell, whatever characters it holds.

#include <QString>

// The path quoted for a POSIX shell: in single quotes, a single quote written as '\''.
QString shellQuoted(const QString& text);

// The script's path: the system folder and the uninstaller's file name with ".sh".
QString selfRemovalScriptPath(const QString& systemRoot, const QString& uninstaller);

// The script's text for the uninstaller at that path, running as process pid.
QString selfRemovalScript(const QString& uninstaller, qint64 pid, const QString& scriptPath);

// Writes the script (beside its place, then renamed) and starts it detached. False when it
// could not be written or started.
bool startSelfRemoval(const QString& systemRoot, const QString& uninstaller, qint64 pid);
