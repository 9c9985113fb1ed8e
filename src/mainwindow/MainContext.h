#pragma once
// What the main window's command objects and dialogs reach in it: the parts they share, by
// pointer, and the one service they call. The main window fills it once; nothing else of
// TMain is visible to them, and a test or a screenshot tool can fill one without a main
// window.

#include "mainwindow/ProgramSettings.h"
#include "platform/ProgramLocations.h"

#include <QString>
#include <QStringList>
#include <functional>

class GraphSlots;
class QWidget;
class SettingsList;
class TZEP60;

// What the system tells at start: its folder, version and build, the serial ports present and
// the version of the display layer.
struct TRegistrySettings {
    QString SystemRoot;
    QString WindowsVersion;
    QString WindowsBuild;
    QString SerialPorts;
    QString DirectXVersion;
};

struct MainContext {
    QWidget* owner = nullptr; // parent of the dialogs
    TZEP60* monitor = nullptr;
    GraphSlots* graphs = nullptr;
    SettingsList* settings = nullptr;
    ProgramPaths* paths = nullptr;
    ProgramOptions* options = nullptr;
    PrintOptions* printing = nullptr;
    const TRegistrySettings* registry = nullptr;
    QString programFolder;
    // Where the person's files and the other programs are; without it (a test, a screenshot
    // tool) everything lies in programFolder.
    const ProgramLocations* locations = nullptr;
    std::function<void(int context)> showHelp;

    // The appearance schemes and the presets the person saves, and the Exponent Calculator.
    QString schemesFile() const { return userFile("GraphSchemes.zep"); }
    QString presetsFile() const { return userFile("Presets.zep"); }
    QString exponentCalculator() const {
        return locations ? locations->exponentCalculator() : programFolder + "/ExponentCalculator";
    }

private:
    QString userFile(const QString& name) const {
        return locations ? locations->userFile(name) : programFolder + '/' + name;
    }
};
