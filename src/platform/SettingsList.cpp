/*
 * Loads a key=value file as a list of text lines, looks up and edits lines by key, and writes the
 * list back with the encoding details it came with. Loading records the byte order mark, the kind
 * of line end and the raw bytes of lines that are not UTF-8, and saving uses these to restore
 * them. Lookups go through indexOf().
 */
#include "platform/SettingsList.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF");

} // namespace

bool SettingsList::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return false;

    // Collected in locals and assigned at the end, so a file that cannot be read leaves the
    // present list as it was.
    QStringList loaded;
    QHash<QString, QByteArray> foreign;
    const bool mark = bytes.startsWith(utf8Mark);
    if (mark)
        bytes.remove(0, utf8Mark.size());
    QList<QByteArray> rows = bytes.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast(); // the end of the last line, not a line
    // The first line decides the line end used for the whole file on saving.
    const bool windowsLineEnds = !rows.isEmpty() && rows.first().endsWith('\r');
    for (QByteArray& row : rows) {
        if (row.endsWith('\r'))
            row.chop(1);
        // A new stateless decoder for each row keeps a bad line from affecting the next and
        // reports a sequence cut off at the row's end as an error.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
        QString line = utf8(row);
        if (utf8.hasError()) {
            // Latin-1 gives every byte a character, so this cannot fail: byte E9 reads as U+00E9.
            line = QString::fromLatin1(row);
            foreign.insert(line, row);
        }
        loaded << line;
    }
    list = loaded;
    foreignLines = foreign;
    byteOrderMark = mark;
    crlf = windowsLineEnds;
    return true;
}

bool SettingsList::saveToFile(const QString& path) const {
    QByteArray bytes;
    if (byteOrderMark)
        bytes += utf8Mark;
    const QByteArray lineEnd = crlf ? "\r\n" : "\n";
    for (const QString& line : list) {
        // A foreign line that has been edited no longer matches its recorded text and is written
        // as UTF-8.
        const auto foreign = foreignLines.constFind(line);
        bytes += foreign != foreignLines.cend() ? *foreign : line.toUtf8();
        bytes += lineEnd;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile buffers; a write that fails for lack of space shows only in an explicit flush,
    // and commit() would otherwise put the cut-off file in place of the good one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int SettingsList::indexOf(const QString& key) const {
    for (int i = 0; i < list.size(); ++i) {
        // The key ends at the first '=', so "a=b=c" has the key "a" and the value "b=c". Lines
        // without '=' never match, and spaces count as part of the key.
        const int eq = list[i].indexOf('=');
        if (eq >= 0 && QStringView(list[i]).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> SettingsList::value(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0)
        return std::nullopt;
    return list[i].mid(list[i].indexOf('=') + 1);
}

void SettingsList::setValue(const QString& key, const QString& value) {
    const int i = indexOf(key);
    if (value.isEmpty()) {
        if (i >= 0)
            list.removeAt(i);
    } else if (i >= 0) {
        // The line takes the caller's spelling of the key, which may differ in case from the one
        // in the file.
        list[i] = key + '=' + value;
    } else {
        list << key + '=' + value;
    }
}
