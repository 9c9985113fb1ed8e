/*
 * Builds the clean-up script as text, writes it to disk and hands it to a detached /bin/sh. The
 * folder is made first, because the script's last lines name its own path and folder. When
 * opening, writing, closing or starting fails after that, startSelfRemoval deletes the file and
 * the folder again and returns an empty string.
 */
#include "uninstall/SelfRemoval.h"

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <unistd.h>

QString shellQuoted(const QString& text) {
    QString out = text;
    // For example it's becomes 'it'\''s': the quoting closes, an escaped quote follows and the
    // quoting opens again.
    out.replace('\'', "'\\''");
    return '\'' + out + '\'';
}

QString selfRemovalScript(const SelfRemoval& removal) {
    const QString folder = QFileInfo(removal.uninstaller).absolutePath();
    // Waits at most a minute for the uninstaller to end; the files go in any case.
    QStringList lines = {
        "#!/bin/sh",
        "n=0",
        QString("while kill -0 %1 2>/dev/null && [ $n -lt 300 ]; do sleep 0.2; "
                "n=$((n + 1)); done")
            .arg(removal.pid),
        "rm -f -- " + shellQuoted(removal.uninstaller),
    };
    // rmdir refuses a folder that still holds files, so anything left there keeps it.
    if (removal.removeFolder)
        lines << "rmdir -- " + shellQuoted(folder) + " 2>/dev/null";
    // The script goes before its folder, since rmdir needs that empty. The empty last item gives
    // the text its final newline.
    lines << "rm -f -- " + shellQuoted(removal.scriptPath())
          << "rmdir -- " + shellQuoted(removal.scriptFolder) << "";
    return lines.join('\n');
}

QString startSelfRemoval(const QString& systemRoot, const QString& uninstaller, qint64 pid,
                         bool removeFolder) {
    const QString base = QFileInfo(systemRoot).isDir() ? systemRoot : QDir::tempPath();
    SelfRemoval removal{uninstaller, pid, removeFolder, makePrivateFolder(base, "Uninstall-")};
    if (removal.scriptFolder.isEmpty())
        return {};
    const QString path = removal.scriptPath();
    const QByteArray text = selfRemovalScript(removal).toUtf8();
    // A fresh name in a fresh folder: nothing can be there, and a link would be refused.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    // close can report a write error that came late, so its result counts too.
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    if (written) {
        QProcess process;
        process.setProgram("/bin/sh");
        process.setArguments({path});
        // The shell outlives this process and must not sit in a folder that is about to go.
        process.setWorkingDirectory("/");
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (process.startDetached())
            return path;
    }
    ::unlink(QFile::encodeName(path).constData());
    ::rmdir(QFile::encodeName(removal.scriptFolder).constData());
    return {};
}
