// The commands zepctl hands over to its companion program (Companion.h); the companion
// registers the commands themselves instead.
#include "Companion.h"
#include "ZepctlCommand.h"

namespace zepctl {
namespace {

const ZepctlCommand printCommand("plot print", PlotPrintUsage,
                                 [](const QStringList&) { return runInCompanion(); });
const MonitorCommand publishCommand("publish", [](MonitorSession&, const QStringList&) {
    return runInCompanion();
});

} // namespace
} // namespace zepctl
