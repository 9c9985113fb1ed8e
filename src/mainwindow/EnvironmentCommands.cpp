/*
 * Gathers the current values into a copy, lets the dialog edit it and, on Ok, writes the result
 * back through the context's pointers. The port is handled apart from the plain values, because a
 * change there means closing and reopening the monitor's link. The same dialog object serves every
 * run, so it is given fresh values before each one.
 */
#include "mainwindow/EnvironmentCommands.h"

#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "link/ZEP60.h"
#include "mainwindow/EnvSetup.h"
#include "platform/MessageBox.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/HelpWindow.h"

#include <QMenu>

namespace {
constexpr int PortReopenWaitMs = 250;
} // namespace

EnvironmentCommands::EnvironmentCommands(QMenu* options, MainContext context)
    : QObject(options), ctx(std::move(context)) {
    EnvSetup = new TEnvSetup(ctx.schemesFile(), ctx.showHelp, ctx.owner);
    // Null for an empty menu, in which case Qt appends. Otherwise both inserts go before the old
    // first item, the command above the separator.
    QAction* first = options->actions().value(0);
    EnvironmentSetup1 = new QAction("&Environment Setup...", options);
    setHelpContext(EnvironmentSetup1, 21000);
    connect(EnvironmentSetup1, &QAction::triggered, this,
            &EnvironmentCommands::EnvironmentSetup1Click);
    options->insertAction(first, EnvironmentSetup1);
    options->insertSeparator(first);
}

void EnvironmentCommands::EnvironmentSetup1Click() {
    EnvSetup->setSettings(currentSettings());
    if (EnvSetup->exec() == QDialog::Accepted)
        apply(EnvSetup->settings());
}

EnvironmentSettings EnvironmentCommands::currentSettings() const {
    EnvironmentSettings s;
    s.options = *ctx.options;
    s.paths = *ctx.paths;
    s.printing = *ctx.printing;
    s.port = int(ctx.monitor->Port());
    s.ports = ctx.monitor->portMap();
    s.serialPorts = ctx.registry->SerialPorts;
    return s;
}

void EnvironmentCommands::apply(const EnvironmentSettings& settings) {
    applyPort(settings);
    *ctx.options = settings.options;
    *ctx.paths = settings.paths;
    *ctx.printing = settings.printing;
    for (TGraph* graph : ctx.graphs->openGraphs())
        graph->setScheme(settings.viewScheme);
}

void EnvironmentCommands::applyPort(const EnvironmentSettings& settings) {
    TZEP60& zep = *ctx.monitor;
    const int port = settings.port;
    // Has to be worked out before setPortMap hands over the new map, while the old device can
    // still be read.
    const bool deviceChanged = settings.ports.device(port) != zep.portMap().device(port);
    zep.setPortMap(settings.ports);
    // A new device for some other port is stored without disturbing the open link.
    if (port == int(zep.Port()) && !deviceChanged)
        return;
    zep.CloseLink();
    WaitProcessingMessages(PortReopenWaitMs);
    try {
        // OpenLink is given the port counted from 1: port 2 is passed as 3.
        zep.OpenLink(port + 1);
    } catch (const EGeneralCommError& e) {
        // The error ends here, so apply still goes on to the options, folders and graph windows;
        // the new port map stays set.
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
    }
}
