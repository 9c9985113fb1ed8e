// zepctl schemes list|show NAME [--file F]
// zepctl presets list|show NAME [--file F]
// The default files are those in the program folder (the folder of zepctl).
#include "ZepctlCommand.h"

#include "appearance/SchemeFile.h"
#include "config/PresetFile.h"
#include "link/SettingsCodec.h"
#include "plot/PlotStream.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char* const SchemesUsage = "zepctl schemes list|show NAME [--file F]";
const char* const PresetsUsage = "zepctl presets list|show NAME [--file F]";

struct Request {
    QString verb;
    QString name;
    QString file;
};

// Parses "list" or "show NAME", with an optional "--file F" anywhere. Returns an exit code
// when the arguments are wrong, else -1.
int parse(const QStringList& args, const char* usage, const QString& defaultFile, Request& r) {
    QStringList words;
    r.file = defaultFile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--file") {
            if (i + 1 >= args.size()) {
                words.clear();
                break;
            }
            r.file = args[++i];
            continue;
        }
        if (args[i].startsWith("--")) {
            words.clear();
            break;
        }
        words << args[i];
    }
    const bool ok =
        (words.size() == 1 && words[0] == "list") || (words.size() == 2 && words[0] == "show");
    if (!ok) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return zepctl::ExitUsage;
    }
    r.verb = words[0];
    r.name = words.value(1);
    return -1;
}

void print(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
}

QString colorText(quint32 c) {
    return QString::asprintf("#%02X%02X%02X", colorRed(c), colorGreen(c), colorBlue(c));
}

int notFound(const char* what, const Request& r) {
    std::fprintf(stderr, "zepctl: no %s named '%s' in %s\n", what, qPrintable(r.name),
                 qPrintable(r.file));
    return zepctl::ExitRefused;
}

int schemes(const QStringList& args) {
    Request r;
    if (const int code = parse(args, SchemesUsage, defaultSchemesPath(), r); code >= 0)
        return code;
    try {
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
        for (int c = 0; c < PlotChannelCount; ++c)
            print(QString("%1 line: %2 width %3")
                      .arg(plotChannelName(c), colorText(s.LineColor[c]))
                      .arg(s.LineWidth[c]));
    } catch (const DataFileError& e) {
        std::fprintf(stderr, "zepctl: %s\n", e.what());
        return zepctl::ExitIoError;
    }
    return zepctl::ExitOk;
}

int presets(const QStringList& args) {
    Request r;
    if (const int code = parse(args, PresetsUsage, defaultPresetsPath(), r); code >= 0)
        return code;
    try {
        if (r.verb == "list") {
            for (const QString& name : loadPresetNames(r.file))
                print(name);
            return zepctl::ExitOk;
        }
        TFunctionDump settings;
        if (!loadPreset(r.name, settings, r.file))
            return notFound("preset", r);
        print("Name: " + r.name);
        for (int f = 0; f < SettingsFieldCount; ++f) {
            const auto field = SettingsField(f);
            const QString text = displayText(field, settings);
            const QString raw = QString::number(fieldValue(field, settings));
            print(settingsFieldName(field) + ": " + text +
                  (text == raw ? QString() : " (raw " + raw + ")"));
        }
    } catch (const DataFileError& e) {
        std::fprintf(stderr, "zepctl: %s\n", e.what());
        return zepctl::ExitIoError;
    }
    return zepctl::ExitOk;
}

const zepctl::ZepctlCommand schemesCommand("schemes", SchemesUsage, &schemes);
const zepctl::ZepctlCommand presetsCommand("presets", PresetsUsage, &presets);

} // namespace
