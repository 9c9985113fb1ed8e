#pragma once
// The Options menu's "&Environment Setup..." command: shows the Environment Setup dialog and,
// when it is confirmed, gives every open graph window the viewing scheme.

#include <QObject>

class QAction;
class TEnvSetup;
class TMain;

class EnvironmentCommands : public QObject {
    Q_OBJECT
public:
    // Puts the command at the top of the Options menu and creates the dialog.
    explicit EnvironmentCommands(TMain& main);

    void EnvironmentSetup1Click();

    QAction* EnvironmentSetup1;
    TEnvSetup* EnvSetup;

private:
    TMain& main;
};
