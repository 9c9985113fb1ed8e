/*
 * An output is built under a random hidden name in the target's folder and takes the target's
 * place by a rename, which stays within one file system. The constructor settles which path is
 * replaced, open() checks that path and creates the part file, and commit() or discard() ends its
 * life. From creation to that end the part file is also registered for removal on terminating
 * signals, through partSlot. A failing step stores its cause in error before it cleans up.
 */
#include "plot/PlotOutputFile.h"

#include "platform/SharedFolderLinks.h"
#include "platform/SignalCleanup.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

OutputKind outputKind(const QString& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a pipe gives Stream. Any failure of it, not only a
    // missing path, gives File.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return OutputKind::File;
    if (S_ISREG(st.st_mode))
        return OutputKind::File;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
        return OutputKind::Stream;
    return OutputKind::Other;
}

void removePartFilesOnSignals() {
    installTerminatingSignalCleanup();
    // A write past the file-size limit then fails with EFBIG and takes the normal error path.
    ::signal(SIGXFSZ, SIG_IGN);
}

PlotOutputFile::PlotOutputFile(const QString& target) : targetPath(target), requestedPath(target) {
    // Through a symbolic link, the file it points at is replaced, not the link.
    const QFileInfo info(target);
    // A dangling link has no canonical path, so targetPath then stays the path as given.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        targetPath = info.canonicalFilePath();
}

PlotOutputFile::~PlotOutputFile() {
    discard();
}

bool PlotOutputFile::open() {
    // The path as requested is checked, because targetPath may already have its link resolved and
    // would no longer show it. Storing the link in targetPath makes errorString() name it.
    if (const QString link = untrustedLinkOnPath(requestedPath); !link.isEmpty()) {
        targetPath = link;
        error = "refused: a link another user placed in a shared folder";
        return false;
    }
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists) {
        // A rename would put a regular file in the place of a device or a pipe.
        if (!S_ISREG(old.st_mode)) {
            error = "not a regular file";
            return false;
        }
        // The rename would bypass the file's own write protection.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) {
            error = errno == EACCES ? QString("permission denied") : systemError(errno);
            return false;
        }
    }
    const QFileInfo info(targetPath);
    // NewOnly makes the creation fail if the name exists, so no other file is overwritten. For
    // plot.dat a name looks like .plot.dat.~1a2b3c4d.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + "/." + info.fileName() + ".~" +
                             QString::number(QRandomGenerator::global()->generate(), 16);
        file.setFileName(name);
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            partSlot = removeOnTerminatingSignals(name);
            if (exists && !keepOwnerAndMode(old)) {
                discard();
                return false;
            }
            return true;
        }
        if (QFile::exists(name))
            continue; // taken by chance: draw again
        // Any other failure, such as a folder without write permission, would only repeat, so it
        // is reported at once.
        break;
    }
    error = file.errorString();
    return false;
}

bool PlotOutputFile::keepOwnerAndMode(const struct stat& old) {
    const int fd = file.handle();
    struct stat now {};
    // The part file's present owner is needed so that fchown, which an ordinary user may be
    // refused, is called only when something differs.
    if (::fstat(fd, &now) != 0) {
        error = systemError(errno);
        return false;
    }
    // Owner first: a change of owner clears the set-id bits the mode then puts back.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        error = "cannot keep the file's owner and group (" + systemError(errno) + ")";
        return false;
    }
    // The mask drops the file-type bits, so 0100644 becomes 0644. Unlike the mode given at
    // creation, this one is not cut down by the umask.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        error = "cannot keep the file's permissions (" + systemError(errno) + ")";
        return false;
    }
    return true;
}

bool PlotOutputFile::commit(bool syncToDisk) {
    if (!file.isOpen()) {
        error = "not open";
        return false;
    }
    // The flush needs the open descriptor and must come before the rename, or a power loss could
    // leave the target's name on data that never reached the disk.
    if (syncToDisk && ::fdatasync(file.handle()) != 0) {
        error = systemError(errno);
        discard();
        return false;
    }
    file.close();
    // Closing can itself report a failed write, so the target is replaced only after this check.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(targetPath).constData()) != 0) {
        // The cause is taken before discard(), whose own system calls can overwrite errno.
        error = systemError(errno);
        discard();
        return false;
    }
    // From here on discard(), which the destructor calls too, does nothing.
    committed = true;
    keepOnTerminatingSignals(partSlot);
    partSlot = -1;
    return true;
}

// Can be called repeatedly: the cleared file name makes the next call return at once. The file is
// removed before its slot is given up, so a signal in between still finds it registered.
void PlotOutputFile::discard() {
    if (committed || file.fileName().isEmpty())
        return;
    file.close();
    QFile::remove(file.fileName());
    keepOnTerminatingSignals(partSlot);
    partSlot = -1;
    file.setFileName(QString());
}
