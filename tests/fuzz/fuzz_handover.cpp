// The hand-over message parser on any bytes: no crash, no empty name; and the message a second
// copy writes for names it can hold (no NUL) reads back as those names.
#include "platform/InstanceChannel.h"

#include "FuzzFiles.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : parseHandOver(bytes))
        fuzzCheck(!name.isEmpty());
    // The input's pieces between NULs as names, written as a second copy writes them.
    QStringList names;
    QByteArray message;
    for (const QByteArray& piece : bytes.split('\0')) {
        if (piece.isEmpty())
            continue;
        names << QFile::decodeName(piece);
        message += QFile::encodeName(names.last()) + '\0';
    }
    fuzzCheck(parseHandOver(message) == names);
    return 0;
}
