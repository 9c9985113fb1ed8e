// The configuration list (ZEPLink.ini) on any file content: no crash, and a file written back
// after one key changed keeps every other line byte for byte.
#include "platform/SettingsList.h"

#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile("ZEPLink.ini", data, size);
    SettingsList settings;
    if (!settings.loadFromFile(path))
        return 0;
    settings.setValue("Fuzzed key", "1");
    fuzzCheck(settings.saveToFile(path));
    SettingsList again;
    fuzzCheck(again.loadFromFile(path));
    fuzzCheck(again.value("Fuzzed key") == QString("1"));
    QFile f(path);
    fuzzCheck(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : before.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        // The file's byte order mark is not part of its first key.
        const QByteArray key = bare.startsWith("\xEF\xBB\xBF") ? bare.mid(3) : bare;
        if (!bare.isEmpty() && !key.toLower().startsWith("fuzzed key="))
            fuzzCheck(after.contains(bare));
    }
    return 0;
}
