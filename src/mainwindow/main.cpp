// ZEPLink: the program entry. One copy runs at a time; the main window is created, started up
// and shown, the dialogs are created after it, and the message loop runs until it closes.
// A second copy started with plot files hands them to the running copy, which opens them; one
// started without files ends at once, without a word.
//
// ZEPLINK_SCREENSHOT=FILE saves a picture of the main window to FILE (PNG) after
// ZEPLINK_SCREENSHOT_DELAY milliseconds (default 4000) and then closes the program, as if the
// user had chosen Exit; scripts/screenshot.sh uses it.

#include "mainwindow/ProgramIcon.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/InstanceChannel.h"
#include "platform/SingleInstance.h"
#include "platform/gui/QtMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    // Before anything else: a second copy ends at once, without a word.
    SingleInstance instance("XYZ");
    if (!instance.isFirst()) {
        QStringList files;
        for (int i = 1; i < argc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        if (files.isEmpty() || InstanceChannel::send("XYZ", files))
            return 0;
        std::fprintf(stderr, "ZEPLink: a copy is running but did not take the files to open\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("ZEPLink");
    QApplication::setWindowIcon(programIcon());
    installQtMessageBoxHandler();

    QStringList files = QApplication::arguments();
    files.removeFirst();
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
            if (!main.grab().save(screenshot, "PNG"))
                std::fprintf(stderr, "ZEPLink: cannot write %s\n", qPrintable(screenshot));
            main.close();
        });
    }

    main.show();
    return QApplication::exec();
}
