#include "platform/SharedFolderLinks.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool untrusted(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

QString readLink(const QString& path) {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf.data(), buf.size());
    if (n <= 0 || size_t(n) >= buf.size())
        return {};
    return QFile::decodeName(QByteArray(buf.data(), int(n)));
}

} // namespace

QString untrustedLinkOnPath(const QString& path) {
    QString rest = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Walks the components from the root; a link's target takes the place of the link and the
    // walk goes on through it, as the system's own lookup does (at most 40 links).
    QString done = "/";
    QStringList parts = rest.split('/', Qt::SkipEmptyParts);
    for (int links = 0; !parts.isEmpty();) {
        const QString part = parts.takeFirst();
        const QString next = done == "/" ? '/' + part : done + '/' + part;
        struct stat st {};
        if (::lstat(QFile::encodeName(next).constData(), &st) != 0)
            return {}; // the rest does not exist yet: nothing more to follow
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        struct stat folder {};
        if (::stat(QFile::encodeName(done).constData(), &folder) == 0 && untrusted(st, folder))
            return next;
        const QString target = readLink(next);
        if (target.isEmpty() || ++links > 40)
            return {};
        const QString resolved =
            QDir::cleanPath(target.startsWith('/') ? target : done + '/' + target);
        parts = resolved.split('/', Qt::SkipEmptyParts) + parts;
        done = "/";
    }
    return {};
}

QString untrustedLinkMessage(const QString& link) {
    return link + ": refused: a link another user placed in a shared folder";
}
