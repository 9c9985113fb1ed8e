#pragma once
// The removal steps of the uninstaller, in order: the program files, the graph and temporary
// folders (asking before user files in the graph folder go), the menu entries, the registry
// keys, the plot file type and the uninstall entry. The window shows the progress through a
// view; an error ends the removal there, silently.

#include "uninstall/UninstallState.h"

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

struct RemovalResult {
    bool completed = false;         // every step ran
    bool graphFolderRemoved = true; // false when the graph folder stays
};

RemovalResult removeInstallation(const UninstallState& state, RemovalView& view);
