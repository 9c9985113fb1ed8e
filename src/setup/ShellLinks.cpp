/*
 * Walks a fixed table of menu entries and writes a desktop file for each chosen program that is
 * present in the application folder. The desktop is notified once, after the loop, and the caller
 * gets only the paths that were saved, possibly none.
 */
#include "setup/ShellLinks.h"

#include "platform/DesktopShell.h"
#include "setup/InstallRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace Installer {

namespace {

// file is relative to the Programs folder, target to the application folder.
struct LinkEntry {
    const char* file;
    const char* target;
    bool opensPlots;
    bool removesInstallation;
};

const LinkEntry linkTable[] = {
    {"ZEPLink/ZEPLink.desktop", "ZEPLink", true, false},
    {"ZEPLink/Uninstall ZEPLink.desktop", "Uninstall", false, true},
    {"ZEPLink/Exponent Calculator.desktop", "ExponentCalculator", false, false},
};

} // namespace

QStringList createShellLinks(const QString& applicationFolder, LinkSet set) {
    const QString programs = DesktopShell::programsFolder();
    QStringList written;
    for (const LinkEntry& entry : linkTable) {
        if (set == LinkSet::UninstallOnly && !entry.removesInstallation)
            continue;
        const QString target = applicationFolder + '/' + entry.target;
        // The calculator is not part of every delivery: no entry for a program that is not there.
        if (!QFileInfo::exists(target))
            continue;
        const QString path = programs + '/' + entry.file;
        ShellLink link;
        // The visible name comes from the file name: "ZEPLink/Uninstall ZEPLink.desktop" gives
        // "Uninstall ZEPLink".
        link.name = QFileInfo(entry.file).completeBaseName();
        link.target = target;
        link.workingFolder = applicationFolder;
        link.description = "Shortcut to " + QFileInfo(target).completeBaseName();
        link.icon = applicationFolder + "/ZEPLink.png";
        if (entry.opensPlots)
            link.mimeTypes = {InstallRegistry::plotFileType().mimeType};
        // The menu folder may not exist yet; mkpath also succeeds when it does.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (DesktopShell::saveShellLink(link, path))
            written << path;
    }
    DesktopShell::notifyAssociationsChanged();
    return written;
}

} // namespace Installer
