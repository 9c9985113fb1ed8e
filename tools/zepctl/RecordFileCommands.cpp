// zepctl schemes list|show NAME [--file F]
// zepctl presets list|show NAME [--file F]
// The default files are those in the program folder (the folder of zepctl).
#include "ZepctlCommand.h"

#include "appearance/SchemeFile.h"
#include "config/PresetFile.h"
#include "config/SettingsFields.h"
#include "plot/PlotStream.h"

#include <cstdio>

namespace {

// The registry in main.cpp keeps this pointer, not a copy of the text, so it must stay valid for
// the whole run, as a string literal does.
const char* const SchemesUsage = "zepctl schemes list|show NAME [--file F]";
const char* const PresetsUsage = "zepctl presets list|show NAME [--file F]";

struct Request {
    QString verb;
    QString name;
    QString file;
};

// Parses "list" or "show NAME", with an optional "--file F" anywhere; false when the
// arguments are wrong.
bool parse(const QStringList& args, const QString& defaultFile, Request& r) {
    QStringList words;
    r.file = defaultFile;
    // --file takes the next argument whatever it looks like, and a later --file replaces an
    // earlier one. As the last argument it has no value, falls to the "--" branch and is refused.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--file" && i + 1 < args.size())
            r.file = args[++i];
        else if (args[i].startsWith("--"))
            return false;
        else
            words << args[i];
    }
    // "list" must stand alone and "show" needs exactly one name, so "show", "list x" and an empty
    // command line all end in the usage message.
    if (!(words.size() == 1 && words[0] == "list") && !(words.size() == 2 && words[0] == "show"))
        return false;
    r.verb = words[0];
    // value(1) gives a null string for "list", where words[1] would be out of range.
    r.name = words.value(1);
    return true;
}

// Parses the arguments and answers the request; a file error ends the command with its code.
int serve(const QStringList& args, const char* usage, const QString& defaultFile,
          int (*answer)(const Request&)) {
    Request r;
    if (!parse(args, defaultFile, r)) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return zepctl::ExitUsage;
    }
    // Both answer functions load from the file before they print their first line, so a
    // DataFileError leaves no partial answer on standard output.
    try {
        return answer(r);
    } catch (const DataFileError& e) {
        std::fprintf(stderr, "zepctl: %s\n", e.what());
        return zepctl::ExitIoError;
    }
}

void print(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
}

// Two upper-case hex digits for each part: red 255, green 128, blue 0 gives #FF8000.
QString colorText(quint32 c) {
    return QString::asprintf("#%02X%02X%02X", colorRed(c), colorGreen(c), colorBlue(c));
}

int notFound(const char* what, const Request& r) {
    std::fprintf(stderr, "zepctl: no %s named '%s' in %s\n", what, qPrintable(r.name),
                 qPrintable(r.file));
    return zepctl::ExitRefused;
}

int answerSchemes(const Request& r) {
    if (r.verb == "list") {
        // Every record, the two last-used schemes included, in file order.
        for (const TAppearanceScheme& s : loadAllSchemes(r.file))
            print(s.schemeName());
        return zepctl::ExitOk;
    }
    TAppearanceScheme s;
    if (!LoadScheme(r.name, s, r.file))
        return notFound("scheme", r);
    print("Name: " + s.schemeName());
    print("Background: " + colorText(s.BackgroundColor));
    print("Selection: " + colorText(s.SelectionColor));
    print("Ruler line: " + colorText(s.RulerLineColor));
    print("Ruler value: " + colorText(s.RulerValueColor));
    // The two-string arg() fills %1 and %2 in one pass; the next arg() then takes the lowest
    // number left, %3, for the width.
    for (int c = 0; c < PlotChannelCount; ++c)
        print(QString("%1 line: %2 width %3")
                  .arg(plotChannelName(c), colorText(s.LineColor[c]))
                  .arg(s.LineWidth[c]));
    return zepctl::ExitOk;
}

int answerPresets(const Request& r) {
    if (r.verb == "list") {
        for (const QString& name : loadPresetNames(r.file))
            print(name);
        return zepctl::ExitOk;
    }
    TFunctionDump settings;
    if (!loadPreset(r.name, settings, r.file))
        return notFound("preset", r);
    print("Name: " + r.name);
    // The cast needs the SettingsField values to run from 0 to SettingsFieldCount - 1 without
    // gaps.
    for (int f = 0; f < SettingsFieldCount; ++f) {
        const auto field = SettingsField(f);
        const QString text = displayText(field, settings);
        // The stored number is added only where the display text differs from it: text "12.5" with
        // value 125 prints "12.5 (raw 125)", while text "3" with value 3 prints just "3".
        const QString raw = QString::number(fieldValue(field, settings));
        print(settingsFieldName(field) + ": " + text +
              (text == raw ? QString() : " (raw " + raw + ")"));
    }
    return zepctl::ExitOk;
}

int schemes(const QStringList& args) {
    return serve(args, SchemesUsage, defaultSchemesPath(), &answerSchemes);
}

int presets(const QStringList& args) {
    return serve(args, PresetsUsage, defaultPresetsPath(), &answerPresets);
}

// These constructors run before main() and enter the commands in its registry, a function-local
// static that is created on first use, so the order in which files are initialised does not
// matter.
const zepctl::ZepctlCommand schemesCommand("schemes", SchemesUsage, &schemes);
const zepctl::ZepctlCommand presetsCommand("presets", PresetsUsage, &presets);

} // namespace
