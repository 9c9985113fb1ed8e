#pragma once
// A file of fixed-size records, each beginning with a length-prefixed name (byte 0 the length,
// then the characters): the schemes file and the presets file. Records stand sorted by name
// after every save; a rewrite first copies the file to its "~" backup beside it, walks that
// copy into a new file written beside the target and renames the new file into place, so a
// crash at any moment leaves the old or the new file whole.

#include "platform/DataFileError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class NamedRecordFile {
public:
    static constexpr int NameFieldSize = 256;

    NamedRecordFile(const QString& path, int recordSize);

    const QString& path() const { return filePath; }
    // "GraphSchemes.zep" -> "GraphSchemes.~ze", "Presets.zep" -> "Presets.~ze".
    QString backupPath() const;

    // Calls fn with every record in file order. Throws DataFileError when the file is
    // missing or unreadable, or ends in a partial record.
    void forEachRecord(const std::function<void(const QByteArray& record)>& fn) const;

    // Every record in file order, each made by Record::fromBytes.
    template <class Record> QList<Record> records() const {
        QList<Record> all;
        forEachRecord([&](const QByteArray& record) { all << Record::fromBytes(record); });
        return all;
    }

    // Names are text of the single-byte code page (Latin-1), one byte a character.
    // Every record's name in file order.
    QStringList names() const;
    // The last record named exactly `name`, if any.
    std::optional<QByteArray> lastRecordNamed(const QString& name) const;

    // Writes the record before the first record whose name is not less than its own and
    // drops every other record of the same name; appends it when no such record exists.
    void save(const QByteArray& record) const;
    // Drops every record of the name; the rest keep their order.
    void remove(const QString& name) const;

    // The characters of a record's name.
    static QByteArray nameOf(const QByteArray& record);
    // Sets the length byte and the characters (cut to 255); bytes past the name stay.
    static void setName(QByteArray& record, const QByteArray& name);
    // A 256-byte name field as text, one byte a character (Latin-1), and back (cut to 255
    // characters; bytes past the name stay).
    static QString nameFieldText(const quint8* field);
    static void setNameField(quint8* field, const QString& name);
    // The characters of a name that its one-byte-a-character field cannot hold (those past
    // Latin-1), each once, in the order they appear; empty when the name fits. A name with any
    // of them would be stored with '?' in their place and meet another name there.
    static QString unstorableCharacters(const QString& name);
    // The refusal shown for such a name: "The name cannot hold the characters ł ę. ...".
    static QString unstorableNameText(const QString& characters);
    // Byte-wise order of names; a name that is a prefix of another sorts first.
    static bool nameLess(const QByteArray& a, const QByteArray& b);

private:
    using Put = std::function<void(const QByteArray& record)>;
    // Copies the file to its backup, then writes the new file from the backup's records:
    // each(record, put) for every record, then atEnd(put).
    void rewrite(const std::function<void(const QByteArray&, const Put&)>& each,
                 const std::function<void(const Put&)>& atEnd) const;
    void copyToBackup() const;
    static void walk(const QString& path, int recordSize,
                     const std::function<void(const QByteArray&)>& fn);

    QString filePath;
    int size;
};
