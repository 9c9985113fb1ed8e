#include "setup/InstallThread.h"

#include "platform/DesktopShell.h"
#include "platform/InstallRecord.h"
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

// Copies every file directly in the source folder; the names copied are added to copied.
bool copyFolder(const QString& source, const QString& target, QStringList& copied) {
    const QDir from(source);
    if (!from.exists() || (!QFileInfo(target).isDir() && !QDir().mkdir(target)))
        return false;
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden)) {
        if (!copyFile(from.filePath(name), target + '/' + name, false))
            return false;
        copied << name;
    }
    return true;
}

// The key and every key above it, the highest first ("\\A", "\\A\\B", ...).
QStringList keyAndParents(const QString& key) {
    const bool leading = key.startsWith('\\');
    const QStringList parts = key.split('\\', Qt::SkipEmptyParts);
    QStringList paths;
    for (qsizetype n = 1; n <= parts.size(); ++n)
        paths << (leading ? "\\" : "") + parts.mid(0, n).join('\\');
    return paths;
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

Registry TInstallThread::openOrCreate(RegistryRoot root, const QString& key) {
    QStringList missing;
    for (const QString& path : keyAndParents(key))
        if (!Registry(root).keyExists(path))
            missing << path;
    Registry reg(root);
    if (!reg.openKey(key, true))
        throw InstallError{"Error creating registry-key"};
    for (const QString& path : missing)
        record.addCreatedKey(root, path);
    return reg;
}

void TInstallThread::run() {
    // An update adds to what the earlier installation made.
    record = readInstallRecord(state.ApplicationFolder).value_or(InstallRecord{});
    try {
        createFolders();
        copyFiles();
        writeRegistry();
        associateFileType();
        writeUninstallEntry();
        if (!writeInstallRecord(state.ApplicationFolder, record))
            throw InstallError{"Error copying " + InstallRecord::fileName()};
        emit Progress(100);
        emit Status("Done!");
        emit Detail(QString());
        succeeded = true;
        QThread::msleep(500);
    } catch (const InstallError& e) {
        error = e.text;
        registerWhatWasMade();
    } catch (const StopRequested&) {
        error = "Stopped";
        stopWasHonoured = true;
        registerWhatWasMade();
    }
}

// After a failure or a stop the files copied so far stay; they are registered as an
// installation (Setup's record, the Path key and the uninstall entry), so that the uninstaller
// can remove them and a second Setup offers to complete them. Errors here change nothing more.
void TInstallThread::registerWhatWasMade() {
    if (!QFileInfo(state.ApplicationFolder).isDir())
        return;
    try {
        using namespace InstallRegistry;
        Registry path = openOrCreate(RegistryRoot::LocalMachine, pathKey);
        write(path, "Application", state.ApplicationFolder);
        write(path, "Graph", state.GraphFolder);
        write(path, "Temporary", state.TemporaryFolder);
        writeUninstallValues();
    } catch (const InstallError&) {
    }
    writeInstallRecord(state.ApplicationFolder, record);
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
            // Only the folders in their own places count as Setup's: a graph or temporary
            // folder chosen elsewhere is the person's, even when Setup had to make it again.
            if (folder == state.ApplicationFolder)
                record.applicationFolderCreated = true;
            else if (folder == state.ApplicationFolder + "/Graph")
                record.graphFolderCreated = true;
            else if (folder == state.ApplicationFolder + "/Temporary")
                record.temporaryFolderCreated = true;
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
        else if (file.folder) {
            QStringList copied;
            ok = copyFolder(source, target, copied);
            for (const QString& name : copied)
                record.files.insert(file.target + '/' + name, fileDigest(target + '/' + name));
        } else {
            ok = copyFile(source, target, file.executable);
            if (ok)
                record.files.insert(file.target, fileDigest(target));
        }
        if (ok && file.condition == C::MergedWhenPresent && targetExists)
            record.files.insert(file.target, fileDigest(target));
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
    detail("Adding Add/Remove Programs entry");
    writeUninstallValues();
    DesktopShell::notifyAssociationsChanged();
}

void TInstallThread::writeUninstallValues() {
    Registry reg = openOrCreate(RegistryRoot::LocalMachine, InstallRegistry::uninstallKey);
    write(reg, "DisplayName", "ZEPLink");
    write(reg, "UninstallString", state.ApplicationFolder + "/Uninstall");
}

} // namespace Installer
