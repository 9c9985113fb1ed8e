/*
 * Reads one line from a file, checking the opened descriptor rather than the path, so the file
 * that was checked is the file that is read.
 */
#include "SecretFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> readSecretLine(const QString& path, QString& error) {
    // Opened without waiting (a pipe's open would wait for a writer), then looked at.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = path + ": cannot be read (" + QString::fromLocal8Bit(std::strerror(errno)) + ")";
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return std::nullopt;
    }
    // Once open() succeeds the QFile owns the descriptor and closes it; until then each failure
    // path closes it by hand.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = path + ": cannot be read (" + file.errorString() + ")";
        return std::nullopt;
    }
    QByteArray line = file.readLine(4096);
    // Removes "\n" and "\r\n" alike; spaces stay part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}
