/*
 * Works out where the program finds its delivered files and keeps its settings, user files and
 * state. The layout and the optional folder override are process-wide values, read afresh whenever
 * ofThisProgram() builds its set of paths. In the Folder layout the data, settings, user files and
 * state share the program folder; in the System layout they are spread over the XDG folders, and a
 * delivered file is copied to its writable place when its path is first asked for.
 */
#include "platform/ProgramLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

ProgramLayout currentLayout = ProgramLayout::Folder;

// A local static is built on first use, so it is ready even for a caller that runs during static
// initialisation.
QString& programFolderOverride() {
    static QString folder;
    return folder;
}

// The data folder of an installed program, relative to its executables: bin/ and share/ are
// siblings in every prefix.
const char* const installedDataFromPrograms = "../share/zeplink";
const char* const appFolder = "ZEPLink";

// An XDG base folder: the variable when it holds an absolute path, else the fallback below
// the home folder.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    // A relative value is ignored, as if the variable were not set.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + '/' + fallbackBelowHome;
}

// The documents folder from the person's user-dirs.dirs (XDG_DOCUMENTS_DIR), else ~/Documents.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() + "/Documents" : documents;
}

// Copies the delivered file to target through a part file renamed into place, so that an
// interrupted copy never leaves half a file under the real name.
void seed(const QString& delivered, const QString& target) {
    // An existing target is never replaced, so a person's own changes survive.
    if (QFile::exists(target) || !QFile::exists(delivered))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString part = target + ".part";
    // QFile::copy does not overwrite, so a part file left by an interrupted run would block each
    // later copy.
    QFile::remove(part);
    if (!QFile::copy(delivered, part))
        return;
    // The copy takes over the permissions of the delivered file, which may be read-only; the owner
    // must be able to write here.
    QFile(part).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                               QFile::ReadOther);
    // QFile::rename does not overwrite either: a target that appeared meanwhile stays and the part
    // file is removed.
    if (!QFile::rename(part, target))
        QFile::remove(part);
}

} // namespace

ProgramLayout thisProgramLayout() {
    return currentLayout;
}

void setThisProgramLayout(ProgramLayout layout) {
    currentLayout = layout;
}

void setThisProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

ProgramLocations ProgramLocations::of(const QString& programFolder, ProgramLayout layout) {
    ProgramLocations l;
    l.layout = layout;
    l.programFolder = QDir::cleanPath(programFolder);
    if (layout == ProgramLayout::Folder) {
        l.dataFolder = l.configFolder = l.userFolder = l.stateFolder = l.programFolder;
        l.temporaryFolder = xdgFolder("XDG_CACHE_HOME", ".cache") + '/' + appFolder;
        l.graphFolder = QDir::homePath();
    } else {
        // Programs in /usr/bin give /usr/share/zeplink.
        l.dataFolder = QDir::cleanPath(l.programFolder + '/' + installedDataFromPrograms);
        l.configFolder = xdgFolder("XDG_CONFIG_HOME", ".config") + '/' + appFolder;
        l.userFolder = xdgFolder("XDG_DATA_HOME", ".local/share") + '/' + appFolder;
        l.stateFolder = xdgFolder("XDG_STATE_HOME", ".local/state") + '/' + appFolder;
        l.temporaryFolder = xdgFolder("XDG_CACHE_HOME", ".cache") + '/' + appFolder;
        l.graphFolder = documentsFolder() + '/' + appFolder;
    }
    return l;
}

ProgramLocations ProgramLocations::ofThisProgram() {
    const QString& folder = programFolderOverride();
    // Without an override this needs an existing QCoreApplication, which knows the path of the
    // executable.
    return of(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder,
              thisProgramLayout());
}

QString ProgramLocations::dataFile(const QString& name) const {
    return dataFolder + '/' + name;
}

QString ProgramLocations::configFile() const {
    return configFolder + "/ZEPLink.ini";
}

// A failed copy is not reported: the path comes back either way, so the caller must be ready for a
// missing file.
QString ProgramLocations::userFile(const QString& name) const {
    const QString file = userFolder + '/' + name;
    if (layout == ProgramLayout::System)
        seed(dataFile(name), file);
    return file;
}

// Use this before the first read of the settings; configFile() gives the same path but copies
// nothing.
QString ProgramLocations::seededConfigFile() const {
    if (layout == ProgramLayout::System)
        seed(dataFile("ZEPLink.ini"), configFile());
    return configFile();
}

QString ProgramLocations::exponentCalculator() const {
    return programFolder + '/' +
           (layout == ProgramLayout::Folder ? "ExponentCalculator" : "zeplink-exponent-calculator");
}

QString ProgramLocations::registryFoldersKey() const {
    return layout == ProgramLayout::Folder ? "\\Software\\Kestrel Electronics\\ZEPLink\\Path"
                                           : "\\Software\\Kestrel Electronics\\ZEPLink\\Folders";
}

bool ProgramLocations::makeWritableFolders() const {
    if (layout == ProgramLayout::Folder)
        return true;
    bool ok = true;
    // mkpath stands left of the && so that the remaining folders are still made after one fails.
    // The temporary and graph folders are not made here.
    for (const QString& folder : {configFolder, userFolder, stateFolder})
        ok = QDir().mkpath(folder) && ok;
    return ok;
}
