/*
 * Makes and checks folders by type, owner and mode, using lstat so that a link is refused and not
 * followed.
 */
#include "platform/PrivateFolder.h"

#include <QFile>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

bool isPrivateFolder(const QString& folder) {
    struct stat st {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString makePrivateFolder(const QString& base, const QString& prefix) {
    // mkdtemp replaces the six X in this buffer, so name then holds the real path.
    QByteArray name = QFile::encodeName(base + '/' + prefix + "XXXXXX");
    if (!::mkdtemp(name.data()))
        return {};
    return QFile::decodeName(name);
}

QString claimPrivateFolder(const QString& path) {
    // An existing folder makes mkdir fail, which is ignored: the checks below decide, and mode
    // 0755 is refused.
    const QByteArray name = QFile::encodeName(path);
    ::mkdir(name.constData(), 0700);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return path;
}
