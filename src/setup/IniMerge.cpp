#include "setup/IniMerge.h"

#include "mainwindow/SettingsList.h"

namespace Installer {

bool mergeConfiguration(const QString& installedPath, const QString& deliveredPath) {
    SettingsList installed;
    SettingsList delivered;
    if (!installed.loadFromFile(installedPath) || !delivered.loadFromFile(deliveredPath))
        return false;
    for (const QString& line : installed.lines()) {
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (!value.isEmpty() && !delivered.value(name).value_or(QString()).isEmpty())
            delivered.setValue(name, value);
    }
    return delivered.saveToFile(installedPath);
}

} // namespace Installer
