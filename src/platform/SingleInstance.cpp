#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>

QString SingleInstance::lockPath(const QString& name) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return folder + '/' + name + ".lock";
}

SingleInstance::SingleInstance(const QString& name)
    : lock(std::make_unique<QLockFile>(lockPath(name))) {
    // Only a dead owner makes the lock stale, never its age: the program runs for days.
    lock->setStaleLockTime(0);
    first = lock->tryLock(0);
}

SingleInstance::~SingleInstance() = default;
