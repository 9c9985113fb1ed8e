// zeplink-dialog-shot: pictures of the monitor configuration dialogs for the documentation.
// Opens the monitor on a device (the simulator), reads its settings as the setup dialog does,
// and saves the dialogs as PNG files; then the Environment Setup dialog's pages. Run it off screen:
// scripts/screenshot-dialogs.sh.
//
// usage: zeplink-dialog-shot --device PATH OUTPUT_FOLDER

#include "EnvironmentShot.h"
#include "config/PresetFile.h"
#include "config/gui/BatchProgrammer.h"
#include "config/gui/SettingsPages.h"
#include "config/gui/ZEPSetup.h"
#include "link/ZEP60.h"
#include "platform/WaitProcessingMessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPlainTextEdit>
#include <cstdio>

namespace {

bool save(QWidget* dialog, const QString& file) {
    dialog->show();
    WaitProcessingMessages(300);
    const bool ok = dialog->grab().save(file);
    dialog->hide();
    std::printf("%s\n", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf("--device");
    if (at < 0 || at + 2 >= args.size()) {
        std::fprintf(stderr, "usage: zeplink-dialog-shot --device PATH OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(args[at + 2]);
    TZEP60 zep;
    zep.setDevicePath(args[at + 1]);
    QString error;
    if (!zep.tryOpenLink(0, &error)) {
        std::fprintf(stderr, "zeplink-dialog-shot: %s\n", qPrintable(error));
        return 1;
    }
    bool settingsArrived = false;
    QObject::connect(&zep, &TZEP60::settingsReceived, [&] { settingsArrived = true; });
    zep.GetFunctionDump();
    QElapsedTimer clock;
    clock.start();
    while (!settingsArrived && clock.elapsed() < 3000)
        WaitProcessingMessages(50);
    if (!settingsArrived) {
        std::fprintf(stderr, "zeplink-dialog-shot: the monitor did not send its settings\n");
        return 1;
    }

    TZEPSetup setup(zep);
    bool ok = save(&setup, out.filePath("setup.png"));
    setup.show();
    setup.Pages->setCurrentIndex(2); // Readout: check boxes and the backlight modes
    ok = save(&setup, out.filePath("setup-readout.png")) && ok;

    // The batch programmer after programming the delivered Default preset.
    TBatchProgrammer programmer(zep, QDir(app.applicationDirPath()).filePath("Presets.zep"));
    programmer.show();
    WaitProcessingMessages(100);
    programmer.ProgramClick();
    ok = save(&programmer, out.filePath("batch-programmer.png")) && ok;
    zep.CloseLink();

    ok = shootEnvironment(out, app.applicationDirPath()) && ok;
    return ok ? 0 : 1;
}
