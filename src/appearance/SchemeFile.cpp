/*
 * Puts the scheme operations on top of NamedRecordFile, which is built anew for each call from the
 * path and the record size, so no file state is kept here between calls. Schemes cross this
 * boundary as byte images through toBytes and fromBytes. Failures pass to the caller as
 * exceptions, except in viewingScheme, which falls back to the delivered look.
 */
#include "appearance/SchemeFile.h"

#include "appearance/DeliveredSchemes.h"

#include "platform/NamedRecordFile.h"
#include "platform/ProgramLocations.h"

namespace {
NamedRecordFile schemesFile(const QString& path) {
    return NamedRecordFile(path, TAppearanceScheme::RecordSize);
}
} // namespace

QString defaultSchemesPath() {
    return ProgramLocations::ofThisProgram().userFile("GraphSchemes.zep");
}

QStringList LoadSchemeNames(const QString& file) {
    QStringList names = schemesFile(file).names();
    // Filtering only the returned list keeps the two reserved records loadable by name.
    names.removeIf([](const QString& name) {
        return name == LastUsedForViewing || name == LastUsedForPrinting;
    });
    return names;
}

bool LoadScheme(const QString& name, TAppearanceScheme& scheme, const QString& file) {
    const auto record = schemesFile(file).lastRecordNamed(name);
    if (record)
        scheme = TAppearanceScheme::fromBytes(*record);
    return record.has_value();
}

void SaveScheme(const TAppearanceScheme& record, const QString& file) {
    schemesFile(file).save(record.toBytes());
}

void RemoveScheme(const QString& name, const QString& file) {
    schemesFile(file).remove(name);
}

QList<TAppearanceScheme> loadAllSchemes(const QString& file) {
    return schemesFile(file).records<TAppearanceScheme>();
}

TAppearanceScheme viewingScheme(const QString& file) {
    TAppearanceScheme scheme = deliveredScheme(LastUsedForViewing);
    if (file.isEmpty())
        return scheme;
    try {
        // LoadScheme assigns the scheme only once a record has been found and read, so the
        // delivered values survive both a missing record and a throw.
        LoadScheme(LastUsedForViewing, scheme, file);
    } catch (const DataFileError&) {
        // Unreadable: the delivered look.
    }
    return scheme;
}
