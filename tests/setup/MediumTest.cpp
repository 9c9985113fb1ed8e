// The installation medium the build lays out, installed into a folder whose name holds a
// blank, quotes and '$', opened by the desktop's tools, and removed again.
#include "InstallSandbox.h"
#include "setup/DeliveredFiles.h"
#include "setup/SetupMain.h"
#include "setup/WizardPage.h"
#include "uninstall/SelfRemoval.h"
#include "uninstall/UninstallWindow.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Installer;

namespace {

// Takes the medium the build produced, at a path compiled in, through its whole life. One test
// compares it with the list of delivered files; the other installs it through TMain, reads the
// desktop entry back through execArguments, asks the desktop's tools about it, and removes it
// through TUninstall and the removal script. Each stage of that second test works on what the
// stage before left behind, so a stage that fails ends the test.
const QString builtMedium = ZEPLINK_MEDIUM_DIR;

// A desktop entry's Exec value taken apart as the desktop does: the string escapes first,
// then the quoted arguments.
QStringList execArguments(const QString& entry) {
    // If several lines start with "Exec=" the last one counts; without one the result is an empty
    // list.
    QString exec;
    for (const QString& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            exec = line.mid(5);
    QString unescaped;
    // The file text \\$HOME, with two backslashes, leaves this pass as \$HOME, and the argument
    // pass below turns that into $HOME. A backslash at the very end is kept.
    for (int i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const QChar c = exec[++i];
            unescaped += c == 's'   ? QChar(' ')
                         : c == 'n' ? QChar('\n')
                         : c == 't' ? QChar('\t')
                                    : c;
        } else {
            unescaped += exec[i];
        }
    }
    QStringList args;
    QString current;
    // any records that an argument has begun, so "" yields an empty argument while a run of blanks
    // yields none.
    bool quoted = false, any = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        // A backslash escapes only between quotes, where \" adds a quote without ending the
        // argument; outside quotes it is an ordinary character.
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            current += unescaped[++i]; // a literal percent sign
            any = true;
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        args << current;
    return args;
}

class MediumTest : public InstallSandbox {};

TEST_F(MediumTest, HoldsSetupAndEveryFileTheInstallerCopies) {
    ASSERT_TRUE(QFileInfo(builtMedium + "/Setup").isExecutable());
    for (const DeliveredFile& file : deliveredFiles()) {
        const bool onMedium = QFileInfo::exists(builtMedium + '/' + file.source);
        // An optional file may be absent from the medium only if the program folder lacks it too.
        if (file.condition == DeliveredFile::Condition::WhenOnMedium)
            EXPECT_EQ(onMedium, QFileInfo::exists(programDir() + '/' + file.target))
                << "delivered exactly when the build has it: " << qPrintable(file.source);
        else
            EXPECT_TRUE(onMedium) << qPrintable(file.source);
    }
    EXPECT_TRUE(QFileInfo::exists(builtMedium + "/help/index.html"));
}

TEST_F(MediumTest, AnAwkwardFolderInstallsOpensPlotFilesAndUninstallsCleanly) {
    // A blank splits arguments, quotes and '$' need escapes, and a percent sign must be doubled in
    // Exec; the same name also has to survive the removal script.
    const QString dest = home + "/ZEP 'Link' \"$HOME\" $(id) 100%";
    {
        TMain main(builtMedium);
        ASSERT_TRUE(waitFor([&] { return main.page(InstallWindowValue::Welcome1)->isVisible(); }));
        // Jumps straight to copying; setDestination supplies the folder that the skipped pages
        // would have asked for.
        main.page(InstallWindowValue::Welcome1)->hide();
        setDestination(main.state(), dest);
        main.SetInstallWindow(InstallWindowValue::InstallProgress);
        // Waiting for the end as well lets a failed installation report its messages at once
        // instead of running into the time limit.
        ASSERT_TRUE(waitFor([&] {
            return main.page(InstallWindowValue::SetupComplete)->isVisible() || main.ended();
        }));
        ASSERT_FALSE(main.ended()) << qPrintable(boxes.texts().join('\n'));
    }
    ASSERT_TRUE(QFileInfo(dest + "/ZEPLink").isExecutable());
    const QString desktop = applications() + "/ZEPLink/ZEPLink.desktop";
    const QString entry = readFile(desktop);
    // The single %F passes through execArguments unchanged, because only a doubled percent sign is
    // reduced there.
    EXPECT_EQ(execArguments(entry), QStringList({dest + "/ZEPLink", "%F"})) << qPrintable(entry);

    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validate.isEmpty()) {
        QProcess p;
        p.start(validate, {desktop, applications() + "/ZEPLink/Uninstall ZEPLink.desktop"});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData();
    }
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty()) {
        std::printf("xdg-mime is not installed (package xdg-utils): the desktop's answer for "
                    "plot files is not checked\n");
    } else {
        QProcess p;
        p.start(xdgMime, {"query", "default", "application/x-zeplink-plot"});
        ASSERT_TRUE(p.waitForFinished());
        // The desktop names an entry by its path below the applications folder with '/' turned
        // into '-', hence ZEPLink/ZEPLink.desktop becomes this.
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), "ZEPLink-ZEPLink.desktop");
    }

    boxes.answer(MsgResult::Yes);
    TUninstall window(dest + "/Uninstall");
    ASSERT_TRUE(window.FormShow());
    ASSERT_TRUE(waitFor([&] { return window.finished(); }));
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(applications() + "/ZEPLink"));
    // The uninstaller named as the running one stays behind, and the script started below has to
    // remove it.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Uninstall"});
    if (!xdgMime.isEmpty()) {
        QProcess p;
        p.start(xdgMime, {"query", "default", "application/x-zeplink-plot"});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.readAllStandardOutput().trimmed(), "");
    }

    // A short sleep plays the running uninstaller, since the test's own process cannot end here.
    QProcess uninstaller;
    uninstaller.start("sleep", {"0.2"});
    ASSERT_TRUE(uninstaller.waitForStarted());
    ASSERT_FALSE(startSelfRemoval(root.filePath("runtime"), dest + "/Uninstall",
                                  uninstaller.processId(), true)
                     .isEmpty());
    // This also reaps the child; until then its process number would still exist for the script.
    uninstaller.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(dest); }, 5000));
    EXPECT_TRUE(QFileInfo::exists(home));
}

} // namespace
