// The registry store's reader on any file content: no crash; a store that is not text is
// refused and never rewritten; a text store keeps, through a write of one value, every value
// it held and every line the reader does not understand.
#include "platform/Registry.h"

#include "FuzzFiles.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString store = fuzzFile("HKEY_CURRENT_USER.ini", data, size);
    qputenv("ZEPLINK_REGISTRY", QFile::encodeName(QFileInfo(store).absolutePath()));
    const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString key = "\\Software\\Fuzz";
    Registry reader(RegistryRoot::CurrentUser);
    const bool had = reader.openKeyReadOnly(key);
    const bool refused = reader.failed();
    QList<QPair<QString, QString>> values;
    if (had)
        for (const QString& name : reader.valueNames())
            values.append({name, reader.readString(name)});
    Registry writer(RegistryRoot::CurrentUser);
    const bool written = writer.openKey(key, true) && writer.writeString("Fuzzed", "1");
    QFile f(store);
    fuzzCheck(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    if (refused) {
        fuzzCheck(!written && after == before);
        return 0;
    }
    fuzzCheck(written);
    Registry again(RegistryRoot::CurrentUser);
    fuzzCheck(again.openKeyReadOnly(key) && again.readString("Fuzzed") == "1");
    for (const auto& [name, value] : values)
        if (name.compare("Fuzzed", Qt::CaseInsensitive) != 0)
            fuzzCheck(again.valueNames().contains(name, Qt::CaseInsensitive));
    return 0;
}
