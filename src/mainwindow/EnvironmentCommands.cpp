#include "mainwindow/EnvironmentCommands.h"

#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "mainwindow/EnvSetup.h"
#include "mainwindow/MonitorConfigCommands.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/gui/HelpWindow.h"

#include <QMenu>

EnvironmentCommands::EnvironmentCommands(TMain& mainWindow)
    : QObject(&mainWindow), main(mainWindow) {
    EnvSetup = new TEnvSetup(main, &main);
    QMenu* options = main.MonitorConfig->Options1;
    QAction* first = options->actions().value(0);
    EnvironmentSetup1 = new QAction("&Environment Setup...", options);
    setHelpContext(EnvironmentSetup1, 21000);
    connect(EnvironmentSetup1, &QAction::triggered, this,
            &EnvironmentCommands::EnvironmentSetup1Click);
    options->insertAction(first, EnvironmentSetup1);
    options->insertSeparator(first);
}

void EnvironmentCommands::EnvironmentSetup1Click() {
    if (EnvSetup->exec() != QDialog::Accepted)
        return;
    for (TGraph* graph : main.Graphs->openGraphs())
        graph->setScheme(EnvSetup->FViewScheme);
}
