#include "plot/PlotOutputFile.h"

#include "platform/SharedFolderLinks.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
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

// The part files open in this process, for the signal handler: plain arrays, since a handler
// may touch nothing else.
constexpr int MaxPartFiles = 8;
struct PartSlot {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};
PartSlot partSlots[MaxPartFiles];

int registerPart(const QByteArray& path) {
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < MaxPartFiles; ++i) {
        if (partSlots[i].used)
            continue;
        std::memcpy(partSlots[i].path, path.constData(), size_t(path.size()) + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        partSlots[i].used = 1;
        return i;
    }
    return -1;
}

void unregisterPart(int slot) {
    if (slot >= 0)
        partSlots[slot].used = 0;
}

extern "C" void removePartsAndDie(int sig) {
    for (PartSlot& s : partSlots)
        if (s.used)
            ::unlink(s.path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

void removePartFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removePartsAndDie;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, sig);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    // A write past the file-size limit then fails with EFBIG and takes the normal error path.
    ::signal(SIGXFSZ, SIG_IGN);
}

PlotOutputFile::PlotOutputFile(const QString& target) : targetPath(target), requestedPath(target) {
    // Through a symbolic link, the file it points at is replaced, not the link.
    const QFileInfo info(target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        targetPath = info.canonicalFilePath();
}

PlotOutputFile::~PlotOutputFile() {
    discard();
}

bool PlotOutputFile::open() {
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + "/." + info.fileName() + ".~" +
                             QString::number(QRandomGenerator::global()->generate(), 16);
        file.setFileName(name);
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            partSlot = registerPart(QFile::encodeName(name));
            if (exists && !keepOwnerAndMode(old)) {
                discard();
                return false;
            }
            return true;
        }
        if (QFile::exists(name))
            continue; // taken by chance: draw again
        break;
    }
    error = file.errorString();
    return false;
}

bool PlotOutputFile::keepOwnerAndMode(const struct stat& old) {
    const int fd = file.handle();
    struct stat now {};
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
    if (syncToDisk && ::fdatasync(file.handle()) != 0) {
        error = systemError(errno);
        discard();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(targetPath).constData()) != 0) {
        error = systemError(errno);
        discard();
        return false;
    }
    committed = true;
    unregisterPart(partSlot);
    partSlot = -1;
    return true;
}

void PlotOutputFile::discard() {
    if (committed || file.fileName().isEmpty())
        return;
    file.close();
    QFile::remove(file.fileName());
    unregisterPart(partSlot);
    partSlot = -1;
    file.setFileName(QString());
}
