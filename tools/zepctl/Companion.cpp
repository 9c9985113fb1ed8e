/*
 * Locates the companion executable from the running program's own folder and replaces the process
 * image with it, passing on the argv saved earlier. keepArguments must run before runInCompanion,
 * or no start is attempted and the call ends in the error exit.
 */
#include "Companion.h"

#include "ZepctlCommand.h"
#include "platform/ProgramLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace zepctl {

const char* const PlotPrintUsage =
    "zepctl plot print FILE --pdf OUT.pdf [--start S --end E] [--header] [--legend] "
    "[--landscape] [--border MM] [--scheme NAME]";

namespace {
std::vector<char*> keptArguments; // argv as main() got it, before Qt takes its options
const char* const installedCompanionFromPrograms = "../lib/zeplink";
const char* const companionName = "zepctl-full";
} // namespace

void keepArguments(int argc, char** argv) {
    keptArguments.assign(argv, argv + argc);
    // execv needs a null pointer after the last argument. Only the pointers are copied, so the
    // argv strings must stay alive.
    keptArguments.push_back(nullptr);
}

QString companionProgram() {
    const QString programs = QCoreApplication::applicationDirPath();
    if (thisProgramLayout() == ProgramLayout::Folder)
        return programs + '/' + companionName;
    return QDir::cleanPath(programs + '/' + installedCompanionFromPrograms) + '/' + companionName;
}

QString companionProgramFolder(const QString& companionFolder) {
    if (thisProgramLayout() == ProgramLayout::Folder)
        return companionFolder;
    // Two levels up from <prefix>/lib/zeplink is <prefix>, which gives <prefix>/bin.
    return QDir::cleanPath(companionFolder + "/../../bin");
}

int runInCompanion() {
    const QString program = companionProgram();
    // Stays the reported cause when no arguments were kept.
    int cause = ENOEXEC;
    if (!keptArguments.empty()) {
        const QByteArray file = QFile::encodeName(program);
        ::execv(file.constData(), keptArguments.data());
        // Reached only if execv failed; errno is saved before the string work below can change it.
        cause = errno;
    }
    printError(QString("this command runs in %1, which cannot be started (%2)")
                   .arg(program, QString::fromLocal8Bit(std::strerror(cause))));
    return ExitIoError;
}

} // namespace zepctl
