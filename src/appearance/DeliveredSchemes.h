#pragma once
// The colour schemes delivered with the program: written into GraphSchemes.zep at build time,
// and the look a graph window falls back on when the file has no scheme for it.

#include "appearance/AppearanceScheme.h"

#include <QList>

QList<TAppearanceScheme> deliveredSchemes();
// The delivered scheme of that name; a scheme named so with every colour black when none is.
TAppearanceScheme deliveredScheme(const QString& name);
