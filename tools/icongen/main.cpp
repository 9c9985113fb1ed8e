// Writes the program's picture as ZEPLink.png, the icon of its menu entries on the desktop
// (256 pixels square, or the side given: the package's icon theme sizes).
#include "mainwindow/ProgramIcon.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int side = argc == 3 ? std::atoi(argv[2]) : 256;
    if ((argc != 2 && argc != 3) || side < 16 || side > 1024) {
        std::fprintf(stderr, "usage: icongen FILE.png [SIDE]\n");
        return 2;
    }
    if (!batteryPicture(side).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
