#pragma once
// Installing over an earlier copy: the delivered ZEPLink.ini takes over the values the user
// had, for every name it carries itself.

#include <QString>

namespace Installer {

// Loads the installed file and the delivered one; every installed line with a name and a
// value replaces the delivered value of the same name when that is not empty. The delivered
// list so updated is written over the installed file (beside it, then renamed into place).
// Names only in the installed file, or empty in the delivered one, are dropped. False when a
// file cannot be read or written.
bool mergeConfiguration(const QString& installedPath, const QString& deliveredPath);

} // namespace Installer
