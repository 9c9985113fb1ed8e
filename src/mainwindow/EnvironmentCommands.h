#pragma once
// The Options menu's "&Environment Setup..." command: shows the Environment Setup dialog on a
// copy of the main window's values and, when it is confirmed, applies what it hands back: the
// options, folders and print options, the monitor's port (reopened when it or its device
// changed) and the viewing scheme for every open graph window.

#include "mainwindow/EnvironmentSettings.h"
#include "mainwindow/MainContext.h"

#include <QObject>

class QAction;
class QMenu;
class TEnvSetup;

class EnvironmentCommands : public QObject {
    Q_OBJECT
public:
    // Puts the command at the top of the Options menu and creates the dialog.
    EnvironmentCommands(QMenu* optionsMenu, MainContext context);

    void EnvironmentSetup1Click();

    // The main window's values as the dialog edits them.
    EnvironmentSettings currentSettings() const;
    void apply(const EnvironmentSettings& settings);

    QAction* EnvironmentSetup1;
    TEnvSetup* EnvSetup;

private:
    void applyPort(const EnvironmentSettings& settings);

    MainContext ctx;
};
