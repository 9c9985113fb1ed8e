// ZEPLink: the program entry. One copy runs at a time; the main window is created, started up
// and shown, the dialogs are created after it, and the message loop runs until it closes.
// A second copy started with plot files hands them to the running copy, which opens them; one
// started without files ends at once, without a word.
//
// ZEPLINK_SCREENSHOT=FILE saves a picture of the main window to FILE (PNG) after
// ZEPLINK_SCREENSHOT_DELAY milliseconds (default 4000) and then closes the program, as if the
// user had chosen Exit; scripts/screenshot.sh uses it. A dialog open in front of the main
// window at that moment is pictured instead, and cancelled before the program closes
// (scripts/screenshot-recording.sh opens the recording dialog with the keyboard).
//
// Built twice: ZEPLink for the program folder (build folder, Setup installation) and, with
// ZEPLINK_SYSTEM_LAYOUT, zeplink for installation into a prefix (platform/ProgramLocations.h).

#include "mainwindow/ProgramIcon.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/InstanceChannel.h"
#include "platform/ProgramLocations.h"
#include "platform/SingleInstance.h"
#include "platform/StandardOptions.h"
#include "platform/gui/QtMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const char* const helpText =
    "Usage: zeplink [--] [FILE.zpf]...\n"
    "Connects the PC to a ZEP-60 battery monitor over a serial port: live readings, recording\n"
    "into plot files, graph windows with editing, printing, text export and the monitor's\n"
    "settings.\n"
    "\n"
    "Plot files named on the command line open in graph windows, also in a ZEPLink that is\n"
    "running already (a second copy hands them over and ends).\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             every argument after it is a file, also one that starts with '-'\n"
    "                 (otherwise Qt's own options, such as -reverse, are taken as options)\n"
    "\n"
    "Exit status: 0 when the program ends normally (or handed its files to the running copy),\n"
    "1 when it cannot start or the running copy did not take the files.\n";

} // namespace

int main(int argc, char** argv) {
    if (auto answered = answerStandardOptions(argc, argv, helpText))
        return *answered;
#ifdef ZEPLINK_SYSTEM_LAYOUT
    setThisProgramLayout(ProgramLayout::System);
#endif
    // A file-size limit fails a write with its cause shown instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every argument after "--" is a file name, whatever it looks like: Qt sees only those
    // before it.
    int qtArgc = argc;
    QStringList afterDashes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            for (int j = i + 1; j < argc; ++j)
                afterDashes << QFile::decodeName(argv[j]);
            break;
        }
    }

    // Before anything else: a second copy ends at once, without a word.
    SingleInstance instance("XYZ");
    if (!instance.isFirst()) {
        QStringList files;
        for (int i = 1; i < qtArgc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        files += afterDashes;
        if (files.isEmpty() || InstanceChannel::send("XYZ", files))
            return 0;
        std::fprintf(stderr, "ZEPLink: a copy is running but did not take the files to open\n");
        return 1;
    }

    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("ZEPLink");
    QApplication::setWindowIcon(programIcon());
    installQtMessageBoxHandler();

    QStringList files = QApplication::arguments();
    files.removeFirst();
    files += afterDashes;
    TMain main(QApplication::applicationDirPath(), files);
    if (!main.FormCreate())
        return 1;
    main.createDialogs();
    InstanceChannel channel("XYZ");
    channel.listen([&main](const QStringList& handed) { main.openHandedFiles(handed); });

    const QString screenshot = qEnvironmentVariable("ZEPLINK_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        bool ok = false;
        int delay = qEnvironmentVariableIntValue("ZEPLINK_SCREENSHOT_DELAY", &ok);
        QTimer::singleShot(ok ? delay : 4000, &main, [&main, screenshot] {
            QWidget* front = QApplication::activeModalWidget();
            if (!(front ? front : &main)->grab().save(screenshot, "PNG"))
                std::fprintf(stderr, "ZEPLink: cannot write %s\n", qPrintable(screenshot));
            if (auto* dialog = qobject_cast<QDialog*>(front))
                dialog->reject();
            main.close();
        });
    }

    main.show();
    return QApplication::exec();
}
