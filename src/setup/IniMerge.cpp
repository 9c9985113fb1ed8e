#include "setup/IniMerge.h"

#include "platform/SettingsList.h"

namespace Installer {

bool mergeConfiguration(const QString& installedPath, const QString& deliveredPath) {
    SettingsList installed;
    SettingsList delivered;
    if (!installed.loadFromFile(installedPath) || !delivered.loadFromFile(deliveredPath))
        return false;
    // The delivered spelling of each name stays; only the value is the user's.
    for (QString& line : delivered.lines()) {
        const int eq = line.indexOf('=');
        if (eq <= 0 || eq == line.size() - 1)
            continue;
        const QString name = line.left(eq);
        const QString value = installed.value(name).value_or(QString());
        if (!value.isEmpty())
            line = name + '=' + value;
    }
    return delivered.saveToFile(installedPath);
}

} // namespace Installer
