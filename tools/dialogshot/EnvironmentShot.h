#pragma once
// The Environment Setup dialog's three pages, on a main window that is never shown, with the
// delivered schemes file.

#include <QDir>

// Saves environment-general.png, environment.png (the Appearance page) and
// environment-system.png into out; programFolder holds the delivered GraphSchemes.zep.
bool shootEnvironment(const QDir& out, const QString& programFolder);
