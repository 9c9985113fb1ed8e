// Writes the program's picture as ZEPLink.png, the icon of its menu entries on the desktop.
#include "mainwindow/ProgramIcon.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen FILE.png\n");
        return 2;
    }
    if (!batteryPicture(256).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
