// Uninstall: removes ZEPLink, its folders, menu entries and registry keys, and finally itself.
#include "platform/gui/QtMessageBox.h"
#include "uninstall/UninstallWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Uninstall");
    installQtMessageBoxHandler();
    TUninstall window(QApplication::applicationFilePath());
    if (!window.FormShow())
        return 0;
    QObject::connect(&window, &TUninstall::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
