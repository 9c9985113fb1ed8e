#include "uninstall/Removal.h"

#include "platform/DesktopShell.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/WorkingFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct RemovalFailed {};

struct ProgramFile {
    const char* name;
    int percent;
    bool folder;       // a folder of delivered files (the help pages)
    bool personalData; // the person adds to it: it goes only as it was delivered
};

// The files the installer delivers, in the order they go.
const ProgramFile programFiles[] = {
    {"ZEPLink", 10, false, false},
    {"ZEPLink.png", 15, false, false},
    {"ZEPLink.ini", 20, false, false},
    {"ZEP60.ddb", 26, false, false},
    {"Presets.zep", 32, false, true},
    {"GraphSchemes.zep", 35, false, true},
    {"ExponentCalculator", 38, false, false},
    {"help", 44, true, false},
    {"Version history.txt", 50, false, false},
};

// The menu entries the installer writes into its menu folder.
const char* const menuEntries[] = {"ZEPLink.desktop", "Uninstall ZEPLink.desktop",
                                   "Exponent Calculator.desktop"};

const char* const classKeys[] = {
    ".zpf",
    "ZEPLink.PlotFile\\Shell\\Open\\Command",
    "ZEPLink.PlotFile\\Shell\\Open",
    "ZEPLink.PlotFile\\Shell",
    "ZEPLink.PlotFile\\DefaultIcon",
    "ZEPLink.PlotFile",
};

// What lstat says, never following a link.
bool statNoFollow(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}
bool isPlainFile(const QString& path) {
    struct stat st {};
    return statNoFollow(path, st) && S_ISREG(st.st_mode);
}
bool isPlainFolder(const QString& path) {
    struct stat st {};
    return statNoFollow(path, st) && S_ISDIR(st.st_mode);
}
bool exists(const QString& path) {
    struct stat st {};
    return statNoFollow(path, st);
}

bool removeFile(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}
bool removeFolder(const QString& folder) {
    return ::rmdir(QFile::encodeName(folder).constData()) == 0;
}

// Every name in a folder, hidden ones too.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

QString plotCountText(qsizetype count) {
    return count == 1 ? QString("1 plot file") : QString("%1 plot files").arg(count);
}

// A key that is not there is passed over; one that is there and cannot go ends the removal.
void deleteKey(RegistryRoot root, const QString& key) {
    Registry reg(root);
    if (!reg.keyExists(key))
        return;
    if (reg.failed() || !reg.deleteKey(key))
        throw RemovalFailed{};
}

class Steps {
public:
    Steps(const UninstallState& state, RemovalView& view, RemovalResult& result,
          const QString& runningUninstaller)
        : s(state), view(view), result(result), app(state.ApplicationFolder),
          appCanonical(QFileInfo(state.ApplicationFolder).canonicalFilePath()) {
        const QString installed = QFileInfo(app + "/Uninstall").canonicalFilePath();
        result.selfRemovalNeeded =
            !installed.isEmpty() && installed == QFileInfo(runningUninstaller).canonicalFilePath();
    }

    void run() {
        programFilesStep();
        graphFolderStep();
        temporaryFolderStep();
        menuStep();
        productKeysStep();
        fileTypeStep();
        uninstallEntryStep();
        createdKeysStep();
        view.showCheckMark(3);
        view.setPercent(100);
        view.pause();
        view.setStatus("Uninstall succesfully completed.");
        applicationFolderStep();
    }

private:
    void done(int percent) {
        view.setPercent(percent);
        view.pause();
    }

    void keep(const QString& path, const QString& reason) {
        const KeptItem item{path, reason};
        if (!result.kept.contains(item))
            result.kept << item;
    }

    // A folder Setup made in its own place: a real folder (no link) inside the application
    // folder, so that nothing outside it is ever emptied or removed.
    bool isOwnFolder(const QString& folder) const {
        if (!isPlainFolder(folder) || appCanonical.isEmpty())
            return false;
        return QFileInfo(folder).canonicalFilePath().startsWith(appCanonical + '/');
    }

    // A delivered file goes when Setup recorded it and it is still a plain file; one the person
    // adds to goes only while its contents are what Setup delivered.
    void removeDelivered(const QString& name, bool personalData) {
        const QString path = app + '/' + name;
        if (!exists(path))
            return;
        const auto recorded = s.Record.files.constFind(name);
        if (recorded == s.Record.files.cend() || !isPlainFile(path)) {
            keep(path, "not made by Setup");
            return;
        }
        if (personalData && (recorded->isEmpty() || fileDigest(path) != *recorded)) {
            keep(path, "changed since it was installed");
            return;
        }
        removeFile(path);
    }

    void programFilesStep() {
        for (const ProgramFile& file : programFiles) {
            view.setStatus(QString("Deleting '%1'...").arg(file.name));
            const QString path = app + '/' + file.name;
            if (file.folder) {
                if (isOwnFolder(path)) {
                    for (const QString& name : entriesOf(path))
                        removeDelivered(QString(file.name) + '/' + name, false);
                    removeFolder(path);
                } else if (exists(path)) {
                    keep(path, "not made by Setup");
                }
            } else {
                removeDelivered(file.name, file.personalData);
            }
            if (file.percent == 10)
                view.showCheckMark(0);
            done(file.percent);
        }
        // Not running from the installation, the installed uninstaller goes with the others.
        if (!result.selfRemovalNeeded)
            removeDelivered("Uninstall", false);
        const QString recording = app + "/TemporaryRecording.tmp";
        if (exists(recording))
            keep(recording, "a recording that was never converted into a plot");
        view.showCheckMark(1);
    }

    void graphFolderStep() {
        const QString own = s.Record.graphFolderCreated ? app + "/Graph" : QString();
        if (!s.GraphFolder.isEmpty() && s.GraphFolder != own &&
            !s.GraphFolder.startsWith(app + '/') && QFileInfo(s.GraphFolder).isDir())
            keep(s.GraphFolder, "the graph folder, not made by Setup");
        if (own.isEmpty() || !exists(own))
            return;
        result.graphFolder = own;
        view.setStatus("Removing '" + own + "'...");
        if (!isOwnFolder(own)) {
            result.graphFolderRemoved = false;
        } else if (!removeFolder(own)) {
            // Only the plot files directly in it go, and only after the person said so.
            QStringList plots;
            for (const QString& name : QDir(own).entryList({"*.zpf"}, QDir::Files))
                if (isPlainFile(own + '/' + name))
                    plots << own + '/' + name;
            if (plots.isEmpty()) {
                result.graphFolderRemoved = false;
            } else if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                                      "Uninstall has located user-files in the folder '" + own +
                                          "' (" + plotCountText(plots.size()) +
                                          ")! Remove this folder anyway?") == MsgResult::Yes) {
                for (const QString& plot : plots)
                    removeFile(plot);
                result.graphFolderRemoved = removeFolder(own);
            } else {
                result.graphFolderRemoved = false;
            }
        }
        done(52);
    }

    // Deletes ZEPLink's working files in a folder others may share: plain files of the caller
    // with the names the program gives them, nothing else.
    static void deleteWorkingFiles(const QString& folder) {
        for (const QString& name : entriesOf(folder)) {
            if (!isWorkingFileName(name))
                continue;
            const QString path = folder + '/' + name;
            struct stat st {};
            if (statNoFollow(path, st) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                removeFile(path);
        }
    }

    void temporaryFolderStep() {
        const QString own = s.Record.temporaryFolderCreated && isOwnFolder(app + "/Temporary")
                                ? app + "/Temporary"
                                : QString();
        // A folder the person chose elsewhere holds the program's working files too; anything
        // under the installation folder that is not Setup's own (a link) is not entered.
        const QString registered = s.TemporaryFolder;
        const bool other = !registered.isEmpty() && registered != app + "/Temporary" &&
                           !registered.startsWith(app + '/') && QFileInfo(registered).isDir();
        if (own.isEmpty() && !other)
            return;
        for (const QString& folder : {own, other ? registered : QString()}) {
            if (folder.isEmpty())
                continue;
            view.setStatus("Clearing '" + folder + "'...");
            deleteWorkingFiles(folder);
        }
        done(56);
        if (!own.isEmpty()) {
            view.setStatus("Removing '" + own + "'...");
            if (!removeFolder(own))
                keep(own, "holds files ZEPLink did not make");
        }
        if (other)
            keep(registered, "the temporary folder, not made by Setup");
        done(60);
    }

    void menuStep() {
        const QString menu = DesktopShell::programsFolder() + "/ZEPLink";
        if (isPlainFolder(menu)) {
            for (const char* entry : menuEntries)
                if (isPlainFile(menu + '/' + entry))
                    removeFile(menu + '/' + entry);
            if (!removeFolder(menu))
                keep(menu, "holds menu entries Setup did not make");
        }
        view.showCheckMark(2);
    }

    void productKeysStep() {
        const auto lm = RegistryRoot::LocalMachine;
        view.setStatus("Removing key : '\\Software\\Kestrel Electronics'");
        deleteKey(lm, "\\Software\\Kestrel Electronics\\ZEPLink\\Path");
        done(64);
        deleteKey(lm, "\\Software\\Kestrel Electronics\\ZEPLink");
        done(68);
        // The maker's key stays while another of its products is registered under it.
        Registry maker(lm);
        if (maker.openKeyReadOnly("\\Software\\Kestrel Electronics") && !maker.hasSubKeys()) {
            maker.closeKey();
            deleteKey(lm, "\\Software\\Kestrel Electronics");
        }
        done(72);
    }

    void fileTypeStep() {
        view.setStatus("Removing file association '.zpf'");
        int percent = 76;
        for (const char* key : classKeys) {
            deleteKey(RegistryRoot::ClassesRoot, key);
            if (percent == 96 && !DesktopShell::unregisterFileType("ZEPLink"))
                throw RemovalFailed{};
            done(percent);
            percent += 4;
        }
    }

    void uninstallEntryStep() {
        view.setStatus("Removing Add/Remove Programs entry");
        deleteKey(RegistryRoot::LocalMachine,
                  "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEPLink");
        done(100);
        DesktopShell::notifyAssociationsChanged();
    }

    // The keys Setup had to create above its own ones go too once nothing is left in them;
    // children were made after their parents, so the newest go first.
    void createdKeysStep() {
        for (auto it = s.Record.createdKeys.crbegin(); it != s.Record.createdKeys.crend(); ++it) {
            Registry reg(it->root);
            if (!reg.openKeyReadOnly(it->path))
                continue;
            const bool empty = reg.valueNames().isEmpty() && !reg.hasSubKeys();
            reg.closeKey();
            if (empty)
                deleteKey(it->root, it->path);
        }
    }

    // Setup's record goes last; whatever else is still in the folder is named. The folder itself
    // goes now, or after the clean-up script removed the running uninstaller.
    void applicationFolderStep() {
        const QString record = app + '/' + InstallRecord::fileName();
        if (isPlainFile(record))
            removeFile(record);
        for (const QString& name : entriesOf(app)) {
            if (result.selfRemovalNeeded && name == "Uninstall")
                continue;
            const QString path = app + '/' + name;
            if (path == result.graphFolder) // named by its own message
                continue;
            if (!std::any_of(result.kept.cbegin(), result.kept.cend(),
                             [&](const KeptItem& k) { return k.path == path; }))
                keep(path,
                     isPlainFolder(path) ? "holds files Setup did not make" : "not made by Setup");
        }
        if (!result.selfRemovalNeeded && s.Record.applicationFolderCreated)
            removeFolder(app);
    }

    const UninstallState& s;
    RemovalView& view;
    RemovalResult& result;
    const QString app;
    const QString appCanonical;
};

} // namespace

RemovalResult removeInstallation(const UninstallState& state, RemovalView& view,
                                 const QString& runningUninstaller) {
    RemovalResult result;
    try {
        Steps(state, view, result, runningUninstaller).run();
        result.completed = true;
    } catch (const RemovalFailed&) {
    }
    return result;
}

QString keptItemsText(const QList<KeptItem>& kept) {
    if (kept.isEmpty())
        return {};
    QString text = "Uninstall left these in place, as Setup did not make them or they hold your "
                   "own data:\n";
    for (const KeptItem& item : kept)
        text += "\n'" + item.path + "' (" + item.reason + ")";
    return text;
}
