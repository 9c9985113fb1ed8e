#pragma once
// The names a graph window goes by: its working file in the temporary folder, the document
// name of an unsaved recording, its Window menu entry, and the list of recently used plot
// files.

#include <QString>
#include <QStringList>

// The first of "Temp000.tmp" .. "Temp999.tmp" in the folder that does not exist yet;
// "Temp999.tmp" when all of them do (it is then written over).
QString NewWorkingFileName(const QString& temporaryFolder);

// "Graph" + (1 + the number of graph windows open): Graph1 when none is open.
QString NewDocumentName(int openGraphWindows);

// The file part of a document name (a full path, or a bare "GraphN").
QString documentFilePart(const QString& documentName);

// The Window menu's name for a graph window: the file part with every "=" removed, since "="
// separates the name from the window's tag in the window list.
QString graphWindowListName(const QString& documentName);

// The most recent files, at most this many.
constexpr int MaxRecentFiles = 8;

// Moves path to the top of the list (adding it when new) and keeps at most MaxRecentFiles.
void AddRecentFile(QStringList& recentFiles, const QString& path);
