/*
 * Photographs the three pages of the environment dialog with fixed sample settings. The main
 * window exists to supply the monitor's port data and the schemes path; the dialog is then filled
 * once and shown, grabbed and hidden for each page.
 */
#include "EnvironmentShot.h"

#include "link/ZEP60.h"
#include "mainwindow/EnvSetup.h"
#include "mainwindow/EnvSetupAppearancePage.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/WaitProcessingMessages.h"

#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

bool shootEnvironment(const QDir& out, const QString& programFolder) {
    // A folder of its own, so that nothing the dialog does reaches the delivered file.
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(QDir(programFolder).filePath("GraphSchemes.zep"),
                                          folder.filePath("GraphSchemes.zep"))) {
        std::fprintf(stderr, "zeplink-dialog-shot: no GraphSchemes.zep in %s\n",
                     qPrintable(programFolder));
        return false;
    }
    // The copy takes over the source's permissions, so a read-only delivered file would otherwise
    // give a read-only copy.
    QFile::setPermissions(folder.filePath("GraphSchemes.zep"),
                          QFile::ReadOwner | QFile::WriteOwner);
    TMain main(folder.path());
    EnvironmentSettings settings;
    settings.paths.GraphPath = "/home/user/ZEP-Link/Graphs/";
    settings.paths.TemporaryPath = "/var/tmp/ZEP-Link/";
    settings.options = {0, true};
    settings.printing = {true, true, false, 10};
    settings.serialPorts = "COM1 COM3 ";
    // The port and port map come from the main window's monitor object; the paths and other
    // options are sample values.
    settings.port = int(main.monitor()->Port());
    settings.ports = main.monitor()->portMap();

    TEnvSetup dialog(main.context().schemesFile(), {});
    dialog.setSettings(settings);
    bool ok = true;
    const struct {
        int page;
        const char* file;
    } shots[] = {
        {0, "environment-general.png"}, {1, "environment.png"}, {2, "environment-system.png"}};
    for (const auto& shot : shots) {
        dialog.show();
        dialog.PageControl->setCurrentIndex(shot.page);
        if (shot.page == 1) {
            // A line item, so that the size and colour can be seen being edited.
            dialog.Appearance->ItemList->setCurrentIndex(5);
            dialog.Appearance->ItemListChange();
        }
        // Lets pending layout and paint events run before the page is grabbed.
        WaitProcessingMessages(300);
        const QString file = out.filePath(shot.file);
        // The save stands left of && so that a failed picture does not stop later pages from being
        // saved, while ok still remembers the failure.
        ok = dialog.grab().save(file) && ok;
        std::printf("%s\n", qPrintable(file));
        dialog.hide();
    }
    return ok;
}
