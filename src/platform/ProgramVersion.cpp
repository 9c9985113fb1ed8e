#include "platform/ProgramVersion.h"

// ZEPLINK_VERSION comes from the build, for this file only, so that a new version recompiles
// nothing else.
QString programVersion() {
    return QStringLiteral(ZEPLINK_VERSION);
}
