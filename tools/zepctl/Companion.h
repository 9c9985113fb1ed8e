#pragma once
// zepctl starts on Qt Core alone, so that the plot commands run in a small program that starts
// at once. The two commands that need more, `plot print` (fonts and a paint engine: Qt Gui) and
// `monitor publish` (the MQTT client library), live in a companion program built from the same
// sources with every command: zepctl hands such a command over to it with its own arguments
// (the companion replaces the zepctl process), so it runs exactly as if zepctl held it.

#include <QString>

namespace zepctl {

extern const char* const PlotPrintUsage;

// main() keeps its arguments here for runInCompanion.
void keepArguments(int argc, char** argv);
// The companion's file: beside zepctl in a program folder, <prefix>/lib/zeplink/zepctl-full in
// an installed prefix. Never looked up on the PATH.
QString companionProgram();
// The program folder the companion counts as its own (that of zepctl), from the folder it
// runs in.
QString companionProgramFolder(const QString& companionFolder);
// Replaces this process by the companion with zepctl's own arguments; prints the cause and
// returns ExitIoError when that cannot be done.
int runInCompanion();

} // namespace zepctl
