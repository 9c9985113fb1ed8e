#include "MqttTopics.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zepctl {

namespace {

bool idCharacter(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

QString sanitisedId(const QString& name) {
    QString id = name;
    for (QChar& c : id)
        if (!idCharacter(c))
            c = '_';
    return id;
}

} // namespace

bool validTopicPrefix(const QString& prefix) {
    if (prefix.isEmpty() || prefix.size() > 200)
        return false;
    // No wildcards, no empty level, and no control characters (a NUL or a line break would
    // be refused by the broker's library much later, as a last will that "cannot be set").
    if (std::any_of(prefix.begin(), prefix.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return false;
    for (const QString& level : prefix.split('/'))
        if (level.isEmpty() || level.contains('+') || level.contains('#'))
            return false;
    return true;
}

bool validMonitorId(const QString& id) {
    return !id.isEmpty() && id.size() <= 100 && std::all_of(id.begin(), id.end(), idCharacter);
}

QString defaultMonitorId(const QString& devicePath, const QString& byIdFolder) {
    const QFileInfo given(devicePath);
    const QString folder = QFileInfo(byIdFolder).absoluteFilePath();
    if (given.absolutePath() == folder && !given.fileName().isEmpty())
        return sanitisedId(given.fileName());
    // Another path to a device that has a by-id name: the same node once links are followed.
    const QString node = given.canonicalFilePath();
    if (!node.isEmpty()) {
        const QFileInfoList names = QDir(folder).entryInfoList(
            QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& name : names)
            if (name.canonicalFilePath() == node)
                return sanitisedId(name.fileName());
    }
    return QStringLiteral("zep60");
}

} // namespace zepctl
