#pragma once
// The files the installer copies from the installation medium into the application folder.
// Some lie on the medium under packed names: plain copies under another name.

#include <QList>
#include <QString>

namespace Installer {

struct DeliveredFile {
    enum class Condition {
        Always,
        MergedWhenPresent, // the configuration: merged into an installed copy
        OnlyWhenMissing,   // the user's presets and schemes stay
        WhenOnMedium,      // a program that only some builds deliver
    };
    QString detail; // the detail text while it is copied
    QString source; // the name on the medium
    QString target; // the name in the application folder
    Condition condition;
    bool executable; // a program: made runnable
    bool folder;     // a folder copied with every file directly in it
    int percentage;  // reported after the step
};

const QList<DeliveredFile>& deliveredFiles();

} // namespace Installer
