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
    // Ok closes the window, which ends this loop and the program.
    window.exec();
    return 0;
}
