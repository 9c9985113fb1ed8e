#include "platform/SettingsList.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

bool SettingsList::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QStringList loaded;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Latin1);
    QString line;
    while (in.readLineInto(&line))
        loaded << line;
    if (file.error() != QFile::NoError)
        return false;
    list = loaded;
    return true;
}

bool SettingsList::saveToFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Latin1);
    for (const QString& line : list)
        out << line << '\n';
    out.flush();
    // QSaveFile buffers; a write that fails for lack of space shows only in an explicit flush,
    // and commit() would otherwise put the cut-off file in place of the good one.
    if (out.status() != QTextStream::Ok || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int SettingsList::indexOf(const QString& key) const {
    for (int i = 0; i < list.size(); ++i) {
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
        list[i] = key + '=' + value;
    } else {
        list << key + '=' + value;
    }
}
