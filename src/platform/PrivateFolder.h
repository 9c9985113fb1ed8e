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

// The folder at that fixed path, made (mode 0700) when missing: the path when it is a real
// folder of the caller's that nobody else may even enter, empty when someone else holds it (a
// folder or link of another user's placed there first) or it cannot be made.
QString claimPrivateFolder(const QString& path);
