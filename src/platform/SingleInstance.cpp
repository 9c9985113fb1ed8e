#include "platform/SingleInstance.h"

#include "platform/PrivateFolder.h"
#include "platform/SignalCleanup.h"

#include <QDir>
#include <QLockFile>
#include <cstdio>
#include <unistd.h>

QString SingleInstance::privateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    return claimPrivateFolder(QDir::tempPath() + "/ZEPLink-" + QString::number(::geteuid()));
}

QString SingleInstance::lockPath(const QString& name) {
    const QString folder = privateFolder();
    return folder.isEmpty() ? QString() : folder + '/' + name + ".lock";
}

SingleInstance::SingleInstance(const QString& name) {
    QString path = lockPath(name);
    if (path.isEmpty()) {
        // Someone else holds the shared place: this copy runs on its own, never locked out.
        std::fprintf(stderr,
                     "%s/ZEPLink-%u belongs to another user: running without the check "
                     "for a copy already running\n",
                     qPrintable(QDir::tempPath()), unsigned(::geteuid()));
        const QString own = makePrivateFolder(QDir::tempPath(), "ZEPLink-");
        if (own.isEmpty()) {
            first = true;
            return;
        }
        path = own + '/' + name + ".lock";
    }
    lock = std::make_unique<QLockFile>(path);
    // Only a dead owner makes the lock stale, never its age: the program runs for days.
    lock->setStaleLockTime(0);
    first = lock->tryLock(0);
    if (first) {
        signalSlot = removeOnTerminatingSignals(path);
        installTerminatingSignalCleanup();
    }
}

SingleInstance::~SingleInstance() {
    keepOnTerminatingSignals(signalSlot);
}
