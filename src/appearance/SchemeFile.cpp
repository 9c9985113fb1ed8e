#include "appearance/SchemeFile.h"

#include "config/NamedRecordFile.h"

#include <QCoreApplication>

namespace {
NamedRecordFile schemesFile(const QString& path) {
    return NamedRecordFile(path, TAppearanceScheme::RecordSize);
}
} // namespace

QString defaultSchemesPath() {
    return QCoreApplication::applicationDirPath() + "/GraphSchemes.zep";
}

QStringList LoadSchemeNames(const QString& file) {
    QStringList names;
    for (const QByteArray& bytes : schemesFile(file).names()) {
        const QString name = QString::fromLatin1(bytes);
        if (name != LastUsedForViewing && name != LastUsedForPrinting)
            names << name;
    }
    return names;
}

bool LoadScheme(const QString& name, TAppearanceScheme& scheme, const QString& file) {
    const auto record = schemesFile(file).lastRecordNamed(name.toLatin1());
    if (record)
        scheme = TAppearanceScheme::fromBytes(*record);
    return record.has_value();
}

void SaveScheme(const TAppearanceScheme& record, const QString& file) {
    schemesFile(file).save(record.toBytes());
}

void RemoveScheme(const QString& name, const QString& file) {
    schemesFile(file).remove(name.toLatin1());
}

QList<TAppearanceScheme> loadAllSchemes(const QString& file) {
    QList<TAppearanceScheme> all;
    schemesFile(file).forEachRecord(
        [&](const QByteArray& record) { all << TAppearanceScheme::fromBytes(record); });
    return all;
}
