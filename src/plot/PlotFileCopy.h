#pragma once
// Byte copies of plot streams (snapshots, restores, opening and saving plot files).

#include <QString>

// Copies from into to, written beside to and renamed into place, so that to is either
// untouched or complete; syncToDisk forces the copy to disk first (for a user's file).
// error (if given) names the file and the cause on failure.
bool copyPlotFile(const QString& from, const QString& to, QString* error = nullptr,
                  bool syncToDisk = false);

// Copies the first `bytes` bytes of from into to the same way (for the readable part of a
// damaged plot).
bool copyPlotFilePart(const QString& from, const QString& to, qint64 bytes,
                      QString* error = nullptr);
