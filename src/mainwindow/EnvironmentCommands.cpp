#include "mainwindow/EnvironmentCommands.h"

#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "mainwindow/EnvSetup.h"
#include "platform/gui/HelpWindow.h"

#include <QMenu>

EnvironmentCommands::EnvironmentCommands(QMenu* options, MainContext context)
    : QObject(options), ctx(std::move(context)) {
    EnvSetup = new TEnvSetup(ctx, ctx.owner);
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
    for (TGraph* graph : ctx.graphs->openGraphs())
        graph->setScheme(EnvSetup->FViewScheme);
}
