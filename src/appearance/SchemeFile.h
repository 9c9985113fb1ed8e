#pragma once
// The schemes file GraphSchemes.zep: a plain sequence of appearance scheme records, sorted by
// name by every save. Each operation opens the file, does its work and closes it; failures
// (missing, unreadable or damaged file, failed rewrite) throw DataFileError.

#include "appearance/AppearanceScheme.h"
#include "platform/DataFileError.h"

#include <QStringList>

// The two last-used schemes share the file with the named ones but are not listed.
inline const QString LastUsedForViewing = QStringLiteral("Last used for viewing");
inline const QString LastUsedForPrinting = QStringLiteral("Last used for printing");
inline const QString DefaultSchemeName = QStringLiteral("Default");

// The running program's GraphSchemes.zep: in its folder, or the person's copy when installed
// (platform/ProgramLocations.h).
QString defaultSchemesPath();

// Every record's name in file order, except the two last-used schemes.
QStringList LoadSchemeNames(const QString& file = defaultSchemesPath());
// Copies the last record named exactly `name` into `scheme`; false (and `scheme` unchanged)
// when there is none.
bool LoadScheme(const QString& name, TAppearanceScheme& scheme,
                const QString& file = defaultSchemesPath());
// The scheme graphs are drawn with on screen: "Last used for viewing" from the file, else the
// delivered one (no such record, no file or one that cannot be read).
TAppearanceScheme viewingScheme(const QString& file = defaultSchemesPath());
// Stores the record under its own name, at its sorted place, replacing every record of that
// name.
void SaveScheme(const TAppearanceScheme& record, const QString& file = defaultSchemesPath());
// Deletes every record named `name`.
void RemoveScheme(const QString& name, const QString& file = defaultSchemesPath());

// Every record in file order (for listing and inspection).
QList<TAppearanceScheme> loadAllSchemes(const QString& file = defaultSchemesPath());
