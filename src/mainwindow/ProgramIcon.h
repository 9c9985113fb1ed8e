#pragma once
// The program's picture: a battery with its charge as an LCD bar, on a dark ground. The About
// box shows it large; the windows carry it as their icon.

#include <QIcon>
#include <QPixmap>

QPixmap batteryPicture(int side);
QIcon programIcon();
