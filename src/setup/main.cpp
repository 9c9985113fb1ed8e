// Setup: installs ZEPLink from the folder this program is started from (the installation
// medium) into the user's own folders.
#include "platform/gui/QtMessageBox.h"
#include "setup/SetupMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Setup");
    installQtMessageBoxHandler();
    Installer::TMain main(QApplication::applicationDirPath());
    QObject::connect(&main, &Installer::TMain::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    main.showMaximized();
    return app.exec();
}
