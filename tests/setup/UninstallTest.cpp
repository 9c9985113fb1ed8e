// The uninstaller: its removal steps, the questions about user files, the registry keys of
// other products, and the script that removes the uninstaller after it ended.
#include "InstallSandbox.h"
#include "platform/gui/PercentBar.h"
#include "setup/InstallThread.h"
#include "setup/ShellLinks.h"
#include "uninstall/Removal.h"
#include "uninstall/SelfRemoval.h"
#include "uninstall/UninstallWindow.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>

namespace {

const QString makerKey = "\\Software\\Kestrel Electronics";

class RecordingView : public RemovalView {
public:
    QStringList status;
    QList<int> percentages;
    QList<int> checkMarks;
    void setStatus(const QString& text) override { status << text; }
    void setPercent(int percent) override { percentages << percent; }
    void showCheckMark(int line) override { checkMarks << line; }
    void pause() override {}
};

class UninstallTest : public InstallSandbox {
protected:
    void SetUp() override {
        InstallSandbox::SetUp();
        makeMedium();
        dest = home + "/ZEPLink";
    }

    void install() {
        Installer::InstallState state = Installer::readInstallState(medium);
        Installer::setDestination(state, dest);
        Installer::TInstallThread worker(state);
        worker.start();
        ASSERT_TRUE(worker.wait(20000));
        ASSERT_TRUE(worker.success()) << qPrintable(worker.errorText());
        Installer::createShellLinks(dest);
        ASSERT_TRUE(QFileInfo::exists(applications() + "/ZEPLink/ZEPLink.desktop"));
    }

    RemovalResult remove(RecordingView& view) {
        return removeInstallation(readUninstallState(), view);
    }

    void expectRemoved() {
        EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"Uninstall"})
            << "only the uninstaller waits for its script";
        EXPECT_FALSE(QFileInfo::exists(applications() + "/ZEPLink"));
        EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/mime/packages/ZEPLink.xml"));
        EXPECT_FALSE(
            keyExists(RegistryRoot::LocalMachine, "\\Software\\Kestrel Electronics\\ZEPLink"));
        for (const char* key : {".zpf", "ZEPLink.PlotFile"})
            EXPECT_FALSE(keyExists(RegistryRoot::ClassesRoot, key)) << key;
        EXPECT_FALSE(
            keyExists(RegistryRoot::LocalMachine,
                      "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEPLink"));
    }

    QString dest;
};

TEST_F(UninstallTest, RemovesEverythingTheInstallerPutThereStepByStep) {
    install();
    RecordingView view;
    const RemovalResult result = remove(view);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(result.graphFolderRemoved);
    EXPECT_TRUE(boxes.shown().empty()) << "an empty graph folder goes without a question";
    EXPECT_EQ(view.percentages, QList<int>({10, 15, 20, 26, 32, 35, 38, 44, 50, 52,  56, 60,
                                            64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 100}));
    EXPECT_EQ(view.checkMarks, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(view.status.first(), "Deleting 'ZEPLink'...");
    for (const QString& text :
         {"Removing '" + dest + "/Graph'...", "Clearing '" + dest + "/Temporary'...",
          QString("Removing key : '\\Software\\Kestrel Electronics'"),
          QString("Removing file association '.zpf'"),
          QString("Removing Add/Remove Programs entry")})
        EXPECT_TRUE(view.status.contains(text)) << qPrintable(text);
    EXPECT_EQ(view.status.last(), "Uninstall succesfully completed.");
    expectRemoved();
    EXPECT_FALSE(keyExists(RegistryRoot::LocalMachine, makerKey));
}

TEST_F(UninstallTest, UserFilesInTheGraphFolderAreRemovedOnlyOnYes) {
    const QString question = "Uninstall has located user-files in the folder '" + home +
                             "/ZEPLink/Graph'! Remove this folder anyway?";
    const QString notRemoved = "The folder '" + home +
                               "/ZEPLink/Graph' was not removed by Uninstall! Please remove this "
                               "folder manually.";
    const struct {
        const char* what;
        MsgResult answer;
        bool subfolder;
        bool folderStays;
    } cases[] = {
        {"No", MsgResult::No, false, true},
        {"Yes", MsgResult::Yes, false, false},
        {"Yes, but a subfolder", MsgResult::Yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        install();
        writeFile(dest + "/Graph/Discharge test.zpf", "plot");
        if (c.subfolder)
            writeFile(dest + "/Graph/Older/Charge.zpf", "plot");
        boxes.clear();
        boxes.answer(MsgResult::Yes); // remove ZEPLink?
        boxes.answer(c.answer);       // user files?
        TUninstall window(dest + "/Uninstall");
        ASSERT_TRUE(window.FormShow());
        ASSERT_TRUE(waitFor([&] { return window.finished(); }));
        QStringList expected = {boxes.texts()[0], question};
        if (c.folderStays)
            expected << notRemoved;
        EXPECT_EQ(boxes.texts(), expected);
        EXPECT_EQ(QFileInfo(dest + "/Graph").isDir(), c.folderStays);
        EXPECT_EQ(QFileInfo::exists(dest + "/Graph/Discharge test.zpf"), c.answer == MsgResult::No);
        EXPECT_EQ(window.result().graphFolderRemoved, !c.folderStays);
        EXPECT_TRUE(window.result().completed) << "the removal goes on after the question";
        EXPECT_FALSE(keyExists(RegistryRoot::LocalMachine, makerKey));
        EXPECT_TRUE(window.okButton()->isEnabled());
        QDir(dest + "/Graph").removeRecursively();
    }
}

TEST_F(UninstallTest, TheWindowAsksFirstAndNeedsAnInstallation) {
    boxes.answer(MsgResult::No);
    {
        TUninstall window(dest + "/Uninstall");
        EXPECT_FALSE(window.FormShow());
    }
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure you want to completely remove 'ZEPLink' and "
                                         "all of its components?"});
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    {
        TUninstall window(dest + "/Uninstall");
        EXPECT_FALSE(window.FormShow());
    }
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], "Uninstall was unable to detect a properly installed version of "
                                "'ZEPLink' on your computer!");
    EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Error);

    install();
    boxes.answer(MsgResult::Yes);
    TUninstall window(dest + "/Uninstall");
    window.show();
    ASSERT_TRUE(window.FormShow());
    EXPECT_FALSE(window.okButton()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(window.checkMark(i)->isVisible());
    ASSERT_TRUE(waitFor([&] { return window.finished(); }));
    EXPECT_TRUE(window.okButton()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(window.checkMark(i)->isVisible()) << i;
    EXPECT_EQ(window.statusLabel()->text(), "Uninstall succesfully completed.");
    EXPECT_EQ(window.bar()->percent(), 100);
    expectRemoved();
}

TEST_F(UninstallTest, TheMakersKeyStaysWhileAnotherProductIsRegistered) {
    install();
    setValue(RegistryRoot::LocalMachine, makerKey + "\\ZEP Logger", "Version", "2.0");
    RecordingView view;
    EXPECT_TRUE(remove(view).completed);
    expectRemoved();
    EXPECT_EQ(value(RegistryRoot::LocalMachine, makerKey + "\\ZEP Logger", "Version"), "2.0");
}

TEST_F(UninstallTest, TheScriptRemovesTheUninstallerAndItsFolderOnceItEnded) {
    EXPECT_EQ(selfRemovalScriptPath("/run/user/1000", "/opt/ZEPLink/Uninstall"),
              "/run/user/1000/Uninstall.sh");
    const QString runtime = root.filePath("runtime");
    const struct {
        const char* folder;
        bool otherFile;
    } cases[] = {{"it's a $HOME \"dir\" `id` ;rm", false}, {"plain", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = home + '/' + c.folder;
        const QString uninstaller = folder + "/Uninstall";
        writeFile(uninstaller, "program");
        if (c.otherFile)
            writeFile(folder + "/notes.txt", "kept");
        QProcess stillRunning;
        stillRunning.start("sleep", {"1"});
        ASSERT_TRUE(stillRunning.waitForStarted());
        ASSERT_TRUE(startSelfRemoval(runtime, uninstaller, stillRunning.processId()));
        QThread::msleep(200);
        EXPECT_TRUE(QFileInfo::exists(uninstaller)) << "removed only after the program ended";
        stillRunning.waitForFinished();
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(runtime + "/Uninstall.sh"); }, 5000));
        EXPECT_FALSE(QFileInfo::exists(uninstaller));
        EXPECT_EQ(QFileInfo::exists(folder), c.otherFile);
        EXPECT_TRUE(QFileInfo::exists(home)) << "nothing outside the folder goes";
    }
}

} // namespace
