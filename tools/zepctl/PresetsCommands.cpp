// zepctl presets list|show NAME [--file F] and zepctl presets save|remove: the presets file of
// the program folder (the folder of zepctl) or the one given, with the preset rules of the
// Save Preset and Batch Programmer dialogs.

#include "MonitorSession.h"
#include "RecordFileRequest.h"
#include "ZepctlCommand.h"

#include "config/PresetFile.h"
#include "config/PresetRules.h"
#include "config/SettingsFields.h"
#include "platform/DataFileError.h"

#include <QTextStream>
#include <cstdio>

namespace zepctl {
namespace {

// Lists, shows, saves and removes named presets in one file, by default the one at
// defaultPresetsPath. Listing and showing go through serveRecordFileRequest, which gets
// answerPresets as its callback. Saving fetches the settings from a device before it writes the
// preset; removing looks the name up and, without --yes, asks before deleting. Both put the name
// to the preset rules first, so a refused name opens no session and asks no question.
const char* const PresetsUsage = "zepctl presets list|show NAME [--file F]";
const char* const PresetsSaveUsage = "zepctl presets save NAME --from-device PATH [--presets FILE]";
const char* const PresetsRemoveUsage = "zepctl presets remove NAME [--presets FILE] [--yes]";

// Any verb other than list takes the show path, which looks for r.name in r.file.
int answerPresets(const RecordFileRequest& r) {
    if (r.verb == "list") {
        for (const QString& name : loadPresetNames(r.file))
            printLine(printableName(name));
        return ExitOk;
    }
    TFunctionDump settings;
    if (!loadPreset(r.name, settings, r.file))
        return recordNotFound("preset", r);
    printLine("Name: " + printableName(r.name));
    for (int f = 0; f < SettingsFieldCount; ++f) {
        const auto field = SettingsField(f);
        const QString text = displayText(field, settings);
        const QString raw = QString::number(fieldValue(field, settings));
        // The raw number is added only where the display text differs from it: text Off with value
        // 0 gives Off (raw 0), while text 10 with value 10 gives just 10.
        printLine(settingsFieldName(field) + ": " + text +
                  (text == raw ? QString() : " (raw " + raw + ")"));
    }
    return ExitOk;
}

int presets(const QStringList& args) {
    return serveRecordFileRequest(args, PresetsUsage, defaultPresetsPath(), &answerPresets);
}

int presetsSave(const QStringList& args) {
    QString name;
    QString device;
    QString file = defaultPresetsPath();
    for (int i = 0; i < args.size(); ++i) {
        // An option in last place has no value to take, so it falls through to the else and is
        // reported as unexpected.
        if (args[i] == "--from-device" && i + 1 < args.size())
            device = args[++i];
        else if ((args[i] == "--presets" || args[i] == "--file") && i + 1 < args.size())
            file = args[++i];
        else if (!args[i].startsWith("--") && name.isNull())
            name = args[i];
        else
            return printUsageError(QString("presets save: unexpected '%1'").arg(args[i]),
                                   PresetsSaveUsage);
    }
    if (name.isNull() || device.isEmpty())
        return printUsageError("presets save needs a name and --from-device PATH",
                               PresetsSaveUsage);
    // Cut before the rule check, so that the name checked is the name passed on to be saved: 300
    // characters become 255 for both.
    name = name.left(255);
    if (const auto refusal = presetSaveRefusal(name)) {
        printError(*refusal);
        return ExitRefused;
    }
    MonitorSession session(device);
    if (!session.open())
        return ExitRefused;
    TZEP60& zep = session.monitor();
    const auto result = session.request(
        MonitorAnswer::Settings, [&] { zep.GetFunctionDump(); },
        MonitorSession::MissedBatchTimeoutMs);
    // Without Done there is no answer to this request, and FunctionDump must not be saved as if it
    // were one.
    if (result != MonitorSession::Wait::Done)
        return session.failure(result, "settings");
    // A copy, so that replacing DisplayParameters leaves the session's own dump alone.
    TFunctionDump settings = zep.FunctionDump;
    settings.DisplayParameters = effectiveDisplayParameters(settings);
    try {
        // The two-argument form of arg fills both places in one pass, so a %2 inside a preset name
        // is printed as it stands. A throw from savePresetAs skips the message.
        printLine(QString("Preset '%1' saved in %2").arg(savePresetAs(name, settings, file), file));
    } catch (const DataFileError& e) {
        printError(e.message());
        return ExitIoError;
    }
    return ExitOk;
}

int presetsRemove(const QStringList& args) {
    QString name;
    QString file = defaultPresetsPath();
    bool yes = false;
    for (int i = 0; i < args.size(); ++i) {
        if ((args[i] == "--presets" || args[i] == "--file") && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == "--yes")
            yes = true;
        else if (!args[i].startsWith("--") && name.isNull())
            name = args[i];
        else
            return printUsageError(QString("presets remove: unexpected '%1'").arg(args[i]),
                                   PresetsRemoveUsage);
    }
    if (name.isNull())
        return printUsageError("presets remove needs a name", PresetsRemoveUsage);
    if (const auto refusal = presetRemoveRefusal(name)) {
        printError(*refusal);
        return ExitRefused;
    }
    try {
        // Looked up before the question, so nobody is asked to confirm the removal of a preset
        // that is not there.
        if (!loadPresetNames(file).contains(name)) {
            printError(QString("no preset named '%1' in %2").arg(name, file));
            return ExitRefused;
        }
        if (!yes) {
            // The dialog's question; anything but y or yes (or the end of input) is No.
            std::fprintf(stderr, "%s [y/N] ", qPrintable(presetRemoveQuestion(name)));
            std::fflush(stderr);
            QTextStream in(stdin);
            // Trimmed and lowered, so YES with stray spaces counts as yes.
            const QString answer = in.readLine().trimmed().toLower();
            if (answer != "y" && answer != "yes")
                return ExitRefused;
        }
        removePreset(name, file);
    } catch (const DataFileError& e) {
        printError(e.message());
        return ExitIoError;
    }
    return ExitOk;
}

const ZepctlCommand presetsCommand("presets", PresetsUsage, &presets);
const ZepctlCommand saveCommand("presets save", PresetsSaveUsage, &presetsSave);
const ZepctlCommand removeCommand("presets remove", PresetsRemoveUsage, &presetsRemove);

} // namespace
} // namespace zepctl
