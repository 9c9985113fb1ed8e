#pragma once
// Small text and file-name routines: a case-sensitive containment test, removing a character,
// and the spelling of a file name as it is on disk.

#include <QString>

bool TextContains(const QString& pattern, const QString& text);
QString RemoveChar(QChar c, const QString& text);
// The path with its last part spelt as the folder holds it (a file system that ignores case
// may find the name spelt differently); the path itself when nothing is there.
QString ActualFileName(const QString& path);
