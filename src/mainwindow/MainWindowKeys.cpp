/*
 * Turns the main window's values into an ordered list of text pairs and writes such a list back,
 * sparing stored lines that the start did not apply.
 */
#include "mainwindow/MainWindowKeys.h"

#include "platform/SettingsList.h"

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QList<StoredValue> mainWindowValues(int port, const QString& windowPosition,
                                    const ProgramOptions& options, const PrintOptions& print) {
    // An entry's index is compared with the count that ReadSettings reached, so both must keep the
    // same order.
    return {
        {"Communication port", QString::number(port)},
        {"System speed", QString::number(options.SystemSpeed)},
        {"Window position", windowPosition},
        {"Auto power on", flag(options.AutoPowerOn)},
        {"Print header", flag(print.PrintHeader)},
        {"Print legend", flag(print.PrintLegend)},
        {"Fixed landscape printing", flag(print.FixedLandscapePrinting)},
        {"Print area border", QString::number(print.PrintAreaBorder)},
    };
}

void storeMainWindowValues(SettingsList& settings, const QList<StoredValue>& now,
                           const AppliedKeys& applied) {
    for (int i = 0; i < now.size(); ++i) {
        // With a count of 3, entries 0 to 2 are written regardless; entry 3, "Auto power on",
        // keeps its line only if its text is unchanged since the start and the line exists.
        const bool keepStored = i >= applied.count && now[i] == applied.atStart.value(i) &&
                                settings.contains(now[i].key);
        if (!keepStored)
            settings.setValue(now[i].key, now[i].value);
    }
}
