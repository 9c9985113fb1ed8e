#pragma once
// The version of ZEPLink, set in one place (the top CMakeLists.txt) for every program, the
// About box and the package.

#include <QString>

QString programVersion();
