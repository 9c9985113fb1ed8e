/*
 * Holds the ordered table that the install worker walks from top to bottom, copying, merging or
 * skipping each entry by its condition.
 */
#include "setup/DeliveredFiles.h"

namespace Installer {

// Built on the first call and shared after that, so the reference stays valid. The worker reports
// each row's last number after its step, so the numbers must rise down the table, between the 5
// that ends folder creation and the 65 that starts the registry work.
const QList<DeliveredFile>& deliveredFiles() {
    using C = DeliveredFile::Condition;
    // The help is a folder of pages here; the program's icon travels with it for the menu.
    static const QList<DeliveredFile> table = {
        {"ZEPLink", "_ZEPLink._ex", "ZEPLink", C::Always, true, false, 13},
        {"ZEPLink.png", "ZEPLink.png", "ZEPLink.png", C::Always, false, false, 15},
        {"Uninstall", "_Uninstall._ex", "Uninstall", C::Always, true, false, 25},
        {"ZEPLink.ini", "_ZEPLink._in", "ZEPLink.ini", C::MergedWhenPresent, false, false, 30},
        {"ZEP60.ddb", "_ZEP60._dd", "ZEP60.ddb", C::Always, false, false, 40},
        {"Presets.zep", "_Presets._ze", "Presets.zep", C::OnlyWhenMissing, false, false, 44},
        {"GraphSchemes.zep", "_GraphSchemes._ze", "GraphSchemes.zep", C::OnlyWhenMissing, false,
         false, 48},
        {"ExponentCalculator", "_ExponentCalculator._ex", "ExponentCalculator", C::WhenOnMedium,
         true, false, 52},
        {"help", "help", "help", C::Always, false, true, 60},
        {"Version history.txt", "Version history.txt", "Version history.txt", C::Always, false,
         false, 63},
    };
    return table;
}

} // namespace Installer
