#include "setup/InstallRegistry.h"

namespace Installer {

namespace InstallRegistry {

QList<ClassEntry> classEntries(const QString& applicationFolder) {
    const QString program = applicationFolder + "/ZEPLink";
    // The command names the program in quotes as well as the file, so a folder with blanks
    // stays one word.
    return {
        {".zpf", "ZEPLink.PlotFile"},
        {"ZEPLink.PlotFile", "ZEPLink Plot File"},
        {"ZEPLink.PlotFile\\DefaultIcon", applicationFolder + "/ZEPLink.png"},
        {"ZEPLink.PlotFile\\Shell\\Open\\Command", "\"" + program + "\" \"%1\""},
    };
}

ShellFileType plotFileType() {
    return {"application/x-zeplink-plot", "ZEPLink Plot File", "*.zpf"};
}

} // namespace InstallRegistry

} // namespace Installer
