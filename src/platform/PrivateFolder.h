#pragma once
// Folders that nobody but the caller can write into, for files another user must not be able
// to replace or point elsewhere with a link (a script that is run, a lock, a socket).

#include <QString>

// Whether the folder is a real folder (not a link) owned by the caller that neither its group
// nor others can write into.
bool isPrivateFolder(const QString& folder);

// Makes a fresh private folder <base>/<prefix>XXXXXX (mkdtemp: mode 0700, a name nobody could
// have taken before). Empty when it cannot be made.
QString makePrivateFolder(const QString& base, const QString& prefix);
