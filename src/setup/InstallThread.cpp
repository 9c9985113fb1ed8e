#include "setup/InstallThread.h"

#include "platform/DesktopShell.h"
#include "platform/Registry.h"
#include "setup/DeliveredFiles.h"
#include "setup/IniMerge.h"
#include "setup/InstallRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace Installer {

namespace {

struct InstallError {
    QString text;
};
struct StopRequested {};

const QFileDevice::Permissions dataPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther;
const QFileDevice::Permissions programPermissions =
    dataPermissions | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// Copies beside the target and renames into place, so a running copy of the old program and a
// half-written file never meet; then the target gets plain permissions (writable by its owner,
// runnable when it is a program).
bool copyFile(const QString& source, const QString& target, bool executable) {
    if (!QFileInfo(source).isFile())
        return false;
    const QString part = target + ".part";
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    if (!QFile::setPermissions(part, executable ? programPermissions : dataPermissions) ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) !=
            0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool copyFolder(const QString& source, const QString& target) {
    const QDir from(source);
    if (!from.exists() || (!QFileInfo(target).isDir() && !QDir().mkdir(target)))
        return false;
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden))
        if (!copyFile(from.filePath(name), target + '/' + name, false))
            return false;
    return true;
}

Registry openOrCreate(RegistryRoot root, const QString& key) {
    Registry reg(root);
    if (!reg.openKey(key, true))
        throw InstallError{"Error creating registry-key"};
    return reg;
}

void write(Registry& reg, const QString& name, const QString& value) {
    if (!reg.writeString(name, value))
        throw InstallError{"Error writing registry-value"};
}

} // namespace

TInstallThread::TInstallThread(const InstallState& state, QObject* parent)
    : QThread(parent), state(state) {}

void TInstallThread::detail(const QString& text) {
    QThread::msleep(25);
    emit Detail(text);
}

void TInstallThread::progress(int percent) {
    emit Progress(percent);
    if (stopRequested)
        throw StopRequested{};
}

void TInstallThread::run() {
    try {
        createFolders();
        copyFiles();
        writeRegistry();
        associateFileType();
        writeUninstallEntry();
        emit Progress(100);
        emit Status("Done!");
        emit Detail(QString());
        succeeded = true;
        QThread::msleep(500);
    } catch (const InstallError& e) {
        error = e.text;
    } catch (const StopRequested&) {
        error = "Stopped";
        stopWasHonoured = true;
    }
}

void TInstallThread::createFolders() {
    emit Status("Creating directories...");
    const QList<QPair<QString, int>> folders = {
        {state.ApplicationFolder, 2}, {state.GraphFolder, 3}, {state.TemporaryFolder, 5}};
    for (const auto& [folder, percent] : folders) {
        detail("Creating " + folder);
        if (!QFileInfo(folder).isDir()) {
            // The system's programs folder is there on every machine the program is meant for;
            // a fresh home folder may lack it, so it is made first.
            const QString parent = QFileInfo(folder).absolutePath();
            if (folder == state.ApplicationFolder &&
                parent == QDir::cleanPath(state.ProgramFilesDir))
                QDir().mkpath(parent);
            if (folder.isEmpty() || !QDir().mkdir(folder))
                throw InstallError{"Cannot create " + folder};
        }
        progress(percent);
    }
}

void TInstallThread::copyFiles() {
    emit Status("Copying program files...");
    using C = DeliveredFile::Condition;
    const QDir medium(state.SetupFolder);
    for (const DeliveredFile& file : deliveredFiles()) {
        detail(file.detail);
        const QString source = medium.filePath(file.source);
        const QString target = state.ApplicationFolder + '/' + file.target;
        const bool targetExists = QFileInfo::exists(target);
        bool ok = true;
        if (file.condition == C::MergedWhenPresent && targetExists)
            ok = mergeConfiguration(target, source);
        else if (file.condition == C::OnlyWhenMissing && targetExists)
            ok = true;
        else if (file.condition == C::WhenOnMedium && !QFileInfo::exists(source))
            ok = true;
        else if (file.folder)
            ok = copyFolder(source, target);
        else
            ok = copyFile(source, target, file.executable);
        if (!ok)
            throw InstallError{"Error copying " + file.target};
        progress(file.percentage);
    }
}

void TInstallThread::writeRegistry() {
    using namespace InstallRegistry;
    const auto lm = RegistryRoot::LocalMachine;
    emit Status("Updating registry...");
    detail("Adding key : '" + productKey + "'");
    Registry product = openOrCreate(lm, productKey);
    progress(65);
    detail("Adding value : 'Communication Port'");
    write(product, "Communication Port", "1");
    progress(70);
    detail("Adding key : '" + pathKey + "'");
    Registry path = openOrCreate(lm, pathKey);
    progress(75);
    detail("Adding value : 'Application'");
    write(path, "Application", state.ApplicationFolder);
    progress(80);
    detail("Adding value : 'Graph'");
    write(path, "Graph", state.GraphFolder);
    progress(85);
    detail("Adding value : 'Temporary'");
    write(path, "Temporary", state.TemporaryFolder);
}

void TInstallThread::associateFileType() {
    using namespace InstallRegistry;
    detail("Associating file extension '.zpf' (&ZEP60 &Plot &File)");
    for (const ClassEntry& entry : classEntries(state.ApplicationFolder)) {
        Registry reg = openOrCreate(RegistryRoot::ClassesRoot, entry.key);
        write(reg, QString(), entry.value);
    }
    if (!DesktopShell::registerFileType(mimePackage, plotFileType()))
        throw InstallError{"Error creating registry-key"};
}

void TInstallThread::writeUninstallEntry() {
    using namespace InstallRegistry;
    detail("Adding Add/Remove Programs entry");
    Registry reg = openOrCreate(RegistryRoot::LocalMachine, uninstallKey);
    write(reg, "DisplayName", "ZEPLink");
    write(reg, "UninstallString", state.ApplicationFolder + "/Uninstall");
    DesktopShell::notifyAssociationsChanged();
}

} // namespace Installer
