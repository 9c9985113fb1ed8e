#pragma once
// Links in shared folders. In a world-writable folder with the sticky bit (/tmp, /var/tmp,
// /dev/shm) anyone can place a link under a name they expect another user to write, and so
// choose the file that user's program replaces. A link there is followed only when its owner
// is the caller or the folder's owner: the rule the kernel's protected_symlinks applies, kept
// here whether or not the system turned it on. Every writer of the person's files asks first.

#include <QString>

// The first link on the way to path (the path's own components and the targets of its links)
// that breaks the rule, or empty when there is none.
QString untrustedLinkOnPath(const QString& path);

// "LINK: refused: a link another user placed in a shared folder".
QString untrustedLinkMessage(const QString& link);
