#pragma once
// The configuration list: ZEPLink.ini held in memory as lines of key=value. Keys are compared
// without regard to case; lines that no code addresses are kept and written back unchanged.
// The file is UTF-8 (it holds file names); a line that is not (one written in Latin-1 by an
// older version) reads as Latin-1 and goes back as the bytes it came as, and so do the file's
// byte order mark and its line ends.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class SettingsList {
public:
    // Replaces the list with the file's lines. False when the file cannot be read.
    bool loadFromFile(const QString& path);
    // Writes the lines beside the file and renames them into place. False on failure.
    bool saveToFile(const QString& path) const;

    // The value of the first line whose key matches, or nothing when there is no such line.
    std::optional<QString> value(const QString& key) const;
    bool contains(const QString& key) const { return value(key).has_value(); }
    // Replaces the value of the first matching line, appends a new line when the key is not
    // there, and deletes the line when the value is empty.
    void setValue(const QString& key, const QString& value);

    const QStringList& lines() const { return list; }
    QStringList& lines() { return list; }

private:
    int indexOf(const QString& key) const;
    QStringList list;
    // The lines that were not UTF-8, by the text they read as: written back as they came.
    QHash<QString, QByteArray> foreignLines;
    bool byteOrderMark = false;
    bool crlf = false;
};
