#pragma once
// The removal steps of the uninstaller, in order: the program files, the graph and temporary
// folders (asking before plot files in the graph folder go), the menu entries, the registry
// keys, the plot file type and the uninstall entry. Only what Setup made goes: files it
// delivered (unchanged ones, for the files a person edits), folders it created in their own
// places, ZEPLink's working files, keys it created. Everything else stays and is named. The
// window shows the progress through a view; an error ends the removal there, silently.

#include "uninstall/UninstallState.h"

#include <QList>
#include <QString>

class RemovalView {
public:
    virtual ~RemovalView() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setPercent(int percent) = 0;
    // 0 "Program files...", 1 "Folder items...", 2 "Program folders...",
    // 3 "Program registry entries...".
    virtual void showCheckMark(int line) = 0;
    // A short pause that keeps the window painted.
    virtual void pause() = 0;
};

// Something the removal left in place, and why.
struct KeptItem {
    QString path;
    QString reason;
    bool operator==(const KeptItem&) const = default;
};

struct RemovalResult {
    bool completed = false;         // every step ran
    bool graphFolderRemoved = true; // false when Setup's graph folder stays
    QString graphFolder;            // Setup's graph folder, when there was one
    QList<KeptItem> kept;           // what stays besides that graph folder
    // The running uninstaller is the installed one: it cannot delete itself, so the clean-up
    // script does once it has ended (and removes the application folder when Setup made it).
    bool selfRemovalNeeded = false;
};

// runningUninstaller: the uninstaller's own file.
RemovalResult removeInstallation(const UninstallState& state, RemovalView& view,
                                 const QString& runningUninstaller);

// The text of the closing box that names what stays; empty when nothing does.
QString keptItemsText(const QList<KeptItem>& kept);
