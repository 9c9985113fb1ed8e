#include "uninstall/SelfRemoval.h"

#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

QString shellQuoted(const QString& text) {
    QString out = text;
    out.replace('\'', "'\\''");
    return '\'' + out + '\'';
}

QString selfRemovalScriptPath(const QString& systemRoot, const QString& uninstaller) {
    return systemRoot + '/' + QFileInfo(uninstaller).completeBaseName() + ".sh";
}

QString selfRemovalScript(const QString& uninstaller, qint64 pid, const QString& scriptPath) {
    const QString folder = QFileInfo(uninstaller).absolutePath();
    // Waits at most a minute for the uninstaller to end; the files go in any case.
    return QStringList{
        "#!/bin/sh",
        "n=0",
        QString("while kill -0 %1 2>/dev/null && [ $n -lt 300 ]; do sleep 0.2; "
                "n=$((n + 1)); done")
            .arg(pid),
        "rm -f -- " + shellQuoted(uninstaller),
        "rmdir -- " + shellQuoted(folder) + " 2>/dev/null",
        "rm -f -- " + shellQuoted(scriptPath),
        "",
    }
        .join('\n');
}

bool startSelfRemoval(const QString& systemRoot, const QString& uninstaller, qint64 pid) {
    const QString path = selfRemovalScriptPath(systemRoot, uninstaller);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = selfRemovalScript(uninstaller, pid, path).toUtf8();
    if (file.write(text) != text.size() || !file.commit())
        return false;
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    process.setProgram("/bin/sh");
    process.setArguments({path});
    process.setWorkingDirectory("/");
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
