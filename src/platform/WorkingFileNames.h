#pragma once
// The names of the files ZEPLink keeps in its temporary folder while it runs: the working copy
// of each graph ("Temp000.tmp" .. "Temp999.tmp"), the undo snapshots ("10000.undo" ..
// "99999.undo"), the clipboard ("Clipboard.tmp"), and the part files that a writer stopped by
// a crash may leave beside any of them (".Temp000.tmp.~1f2e"). The uninstaller deletes these
// and only these from a temporary folder that may hold other people's files.

#include <QString>

bool isWorkingFileName(const QString& fileName);
