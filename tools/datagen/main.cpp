// Writes the data files delivered with the program (GraphSchemes.zep, Presets.zep) into the
// folder given, through the same save operations the program uses.
#include "DeliveredData.h"

#include "appearance/SchemeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

namespace {
// An empty file to save into: the save operations rewrite an existing file only.
bool startEmpty(const QString& path) {
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.commit();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeplink-datagen FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString schemes = folder.filePath("GraphSchemes.zep");
    const QString presets = folder.filePath("Presets.zep");
    try {
        if (!startEmpty(schemes) || !startEmpty(presets))
            throw DataFileError(folder.path(), "cannot be written");
        for (const TAppearanceScheme& s : deliveredSchemes())
            SaveScheme(s, schemes);
        for (const PresetRecord& p : deliveredPresets())
            savePreset(p, presets);
    } catch (const DataFileError& e) {
        std::fprintf(stderr, "zeplink-datagen: %s\n", e.what());
        return 3;
    }
    return 0;
}
