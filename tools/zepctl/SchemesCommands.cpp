// zepctl schemes list|show NAME [--file F]: the schemes file of the program folder (the
// folder of zepctl) or the one given.

#include "RecordFileRequest.h"
#include "ZepctlCommand.h"

#include "appearance/SchemeFile.h"
#include "plot/PlotStream.h"

namespace zepctl {
namespace {

const char* const SchemesUsage = "zepctl schemes list|show NAME [--file F]";

QString colorText(quint32 c) {
    return QString::asprintf("#%02X%02X%02X", colorRed(c), colorGreen(c), colorBlue(c));
}

int answerSchemes(const RecordFileRequest& r) {
    if (r.verb == "list") {
        // Every record, the two last-used schemes included, in file order.
        for (const TAppearanceScheme& s : loadAllSchemes(r.file))
            printLine(printableName(s.schemeName()));
        return ExitOk;
    }
    TAppearanceScheme s;
    if (!LoadScheme(r.name, s, r.file))
        return recordNotFound("scheme", r);
    printLine("Name: " + printableName(s.schemeName()));
    printLine("Background: " + colorText(s.BackgroundColor));
    printLine("Selection: " + colorText(s.SelectionColor));
    printLine("Ruler line: " + colorText(s.RulerLineColor));
    printLine("Ruler value: " + colorText(s.RulerValueColor));
    for (int c = 0; c < PlotChannelCount; ++c)
        printLine(QString("%1 line: %2 width %3")
                      .arg(plotChannelName(c), colorText(s.LineColor[c]))
                      .arg(s.LineWidth[c]));
    return ExitOk;
}

int schemes(const QStringList& args) {
    return serveRecordFileRequest(args, SchemesUsage, defaultSchemesPath(), &answerSchemes);
}

const ZepctlCommand schemesCommand("schemes", SchemesUsage, &schemes);

} // namespace
} // namespace zepctl
