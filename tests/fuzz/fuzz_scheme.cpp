// The schemes file reader and its rewrites on any file content: no crash, and whenever the
// file is whole the save and remove leave exactly the records they should.
#include "appearance/SchemeFile.h"

#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile("GraphSchemes.zep", data, size);
    const bool whole = size % TAppearanceScheme::RecordSize == 0;
    try {
        const QStringList names = LoadSchemeNames(path);
        TAppearanceScheme s;
        LoadScheme(names.value(0, DefaultSchemeName), s, path);
        const QList<TAppearanceScheme> before = loadAllSchemes(path);

        // Save a record named as the first one (a replacement) or a new one.
        TAppearanceScheme saved = before.value(0);
        if (before.size() % 2 == 0)
            saved.setSchemeName("Fuzz");
        const QString name = saved.schemeName();
        SaveScheme(saved, path);
        const QList<TAppearanceScheme> after = loadAllSchemes(path);
        const auto named = [&](const QList<TAppearanceScheme>& l) {
            return std::count_if(l.begin(), l.end(), [&](const TAppearanceScheme& x) {
                return x.schemeName() == name;
            });
        };
        fuzzCheck(named(after) == 1 && after.size() == before.size() - named(before) + 1);
        RemoveScheme(name, path);
        fuzzCheck(named(loadAllSchemes(path)) == 0);
    } catch (const DataFileError&) {
        fuzzCheck(!whole);
    }
    return 0;
}
