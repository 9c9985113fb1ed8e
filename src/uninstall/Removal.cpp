#include "uninstall/Removal.h"

#include "platform/DesktopShell.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct RemovalFailed {};

struct ProgramFile {
    const char* name;
    int percent;
    bool folder; // a folder of delivered files (the help pages)
};

// The files the installer delivers, in the order they go.
const ProgramFile programFiles[] = {
    {"ZEPLink", 10, false},
    {"ZEPLink.png", 15, false},
    {"ZEPLink.ini", 20, false},
    {"ZEP60.ddb", 26, false},
    {"Presets.zep", 32, false},
    {"GraphSchemes.zep", 35, false},
    {"ExponentCalculator", 38, false},
    {"help", 44, true},
    {"Version history.txt", 50, false},
};

const char* const classKeys[] = {
    ".zpf",
    "ZEPLink.PlotFile\\Shell\\Open\\Command",
    "ZEPLink.PlotFile\\Shell\\Open",
    "ZEPLink.PlotFile\\Shell",
    "ZEPLink.PlotFile\\DefaultIcon",
    "ZEPLink.PlotFile",
};

// Deletes the files directly in a folder; subfolders and files that cannot go stay.
void deleteFilesIn(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

bool removeFolder(const QString& folder) {
    return QDir().rmdir(folder);
}

bool isEmptyFolder(const QString& folder) {
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System);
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
    Steps(const UninstallState& state, RemovalView& view, RemovalResult& result)
        : s(state), view(view), result(result) {}

    void run() {
        programFilesStep();
        graphFolderStep();
        temporaryFolderStep();
        menuStep();
        productKeysStep();
        fileTypeStep();
        uninstallEntryStep();
        view.showCheckMark(3);
        view.setPercent(100);
        view.pause();
        view.setStatus("Uninstall succesfully completed.");
    }

private:
    void done(int percent) {
        view.setPercent(percent);
        view.pause();
    }

    void programFilesStep() {
        const QDir app(s.ApplicationFolder);
        for (const ProgramFile& file : programFiles) {
            view.setStatus(QString("Deleting '%1'...").arg(file.name));
            const QString path = app.filePath(file.name);
            if (file.folder) {
                if (QFileInfo(path).isDir()) {
                    deleteFilesIn(path);
                    removeFolder(path);
                }
            } else {
                QFile::remove(path);
            }
            if (file.percent == 10)
                view.showCheckMark(0);
            done(file.percent);
        }
        view.showCheckMark(1);
    }

    void graphFolderStep() {
        const QString graph = s.GraphFolder;
        if (graph.isEmpty() || !QFileInfo(graph).isDir())
            return;
        view.setStatus("Removing '" + graph + "'...");
        if (!removeFolder(graph)) {
            if (isEmptyFolder(graph)) {
                result.graphFolderRemoved = false;
            } else if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                                      "Uninstall has located user-files in the folder '" + graph +
                                          "'! Remove this folder anyway?") == MsgResult::Yes) {
                deleteFilesIn(graph);
                result.graphFolderRemoved = removeFolder(graph);
            } else {
                result.graphFolderRemoved = false;
            }
        }
        done(52);
    }

    void temporaryFolderStep() {
        const QString temporary = s.TemporaryFolder;
        if (temporary.isEmpty() || !QFileInfo(temporary).isDir())
            return;
        view.setStatus("Clearing '" + temporary + "'...");
        deleteFilesIn(temporary);
        done(56);
        view.setStatus("Removing '" + temporary + "'...");
        removeFolder(temporary);
        done(60);
    }

    void menuStep() {
        const QString menu = DesktopShell::programsFolder() + "/ZEPLink";
        if (QFileInfo(menu).isDir()) {
            deleteFilesIn(menu);
            removeFolder(menu);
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

    const UninstallState& s;
    RemovalView& view;
    RemovalResult& result;
};

} // namespace

RemovalResult removeInstallation(const UninstallState& state, RemovalView& view) {
    RemovalResult result;
    try {
        Steps(state, view, result).run();
        result.completed = true;
    } catch (const RemovalFailed&) {
    }
    return result;
}
