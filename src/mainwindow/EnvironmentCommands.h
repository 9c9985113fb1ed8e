#pragma once
// The Options menu's "&Environment Setup..." command: shows the Environment Setup dialog and,
// when it is confirmed, gives every open graph window the viewing scheme.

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

    QAction* EnvironmentSetup1;
    TEnvSetup* EnvSetup;

private:
    MainContext ctx;
};
