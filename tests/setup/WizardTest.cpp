// The setup wizard as a user goes through it: its pages, their buttons and where they lead.
#include "InstallSandbox.h"
#include "setup/InstallProgress.h"
#include "setup/SetupMain.h"
#include "setup/WizardPages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Installer;
namespace W = InstallWindowValue;

namespace {

// The box text is compared whole, so the line feed followed by a carriage return must stay in that
// order.
const QString fatalText = "Fatal Error! There was an error during the installation process.\n\r"
                          "Click Ok to exit Setup.";

class WizardTest : public InstallSandbox {
protected:
    // The wait also stops once Setup has ended, so a wizard that quits early need not use up the
    // whole time limit. The second look at the page then tells the two endings apart: only a
    // visible page gives true.
    bool onPage(TMain& main, int value) {
        return waitFor([&] { return main.page(value)->isVisible() || main.ended(); }) &&
               main.page(value)->isVisible();
    }
    // The cast is unchecked, so the caller must pair the page number with its own class, such as
    // W::StartCopying with TStartCopying.
    template <typename Page> Page* page(TMain& main, int value) {
        return static_cast<Page*>(main.page(value));
    }
    // A test can pass a short limit to show that Setup is still running, as the cancel test does
    // with 100 ms.
    bool endsWithin(TMain& main, int milliseconds = 15000) {
        return waitFor([&] { return main.ended(); }, milliseconds);
    }
    // From a visible page straight to the progress page, as the already-installed page does.
    void startCopying(TMain& main, int from, const QString& destination) {
        // A failed assertion returns from this helper only; the calling test runs on to its next
        // check.
        ASSERT_TRUE(onPage(main, from));
        setDestination(main.state(), destination);
        main.page(from)->hide();
        main.SetInstallWindow(W::InstallProgress);
    }
};

TEST_F(WizardTest, FreshInstallGoesThroughEveryPageIntoTheProgramsFolder) {
    makeMedium();
    TMain main(medium);
    ASSERT_TRUE(onPage(main, W::Welcome1));
    EXPECT_FALSE(main.page(W::Welcome1)->backButton()->isEnabled());
    main.page(W::Welcome1)->nextButton()->click();
    ASSERT_TRUE(onPage(main, W::Welcome2));
    EXPECT_FALSE(main.page(W::Welcome1)->isVisible());
    // Back and forth once.
    main.page(W::Welcome2)->backButton()->click();
    ASSERT_TRUE(onPage(main, W::Welcome1));
    main.page(W::Welcome1)->nextButton()->click();
    ASSERT_TRUE(onPage(main, W::Welcome2));
    main.page(W::Welcome2)->nextButton()->click();

    ASSERT_TRUE(onPage(main, W::UserInformation));
    auto* user = page<TUserInformation>(main, W::UserInformation);
    // The name must already be filled in from the state, since the test clicks Next without typing
    // one.
    EXPECT_EQ(user->nameEdit()->text(), main.state().OwnerName);
    user->nextButton()->click();

    ASSERT_TRUE(onPage(main, W::ChooseDestination));
    auto* destination = page<TChooseDestination>(main, W::ChooseDestination);
    const QString dest = home + "/.local/opt/ZEPLink";
    EXPECT_EQ(destination->folderEdit()->text(), dest);
    destination->nextButton()->click();

    ASSERT_TRUE(onPage(main, W::StartCopying));
    const QString summary = page<TStartCopying>(main, W::StartCopying)->summary()->toPlainText();
    // Comparing line by line pins the layout: each heading, its values indented by a tab, and an
    // empty line between the groups.
    EXPECT_EQ(summary.split('\n'),
              QStringList({"Setup Type :", "\tComplete", "", "Target Folder :", "\t" + dest, "",
                           "User Information :", "\tName : " + main.state().OwnerName,
                           "\tCompany : " + main.state().OwnerCompany}));
    main.page(W::StartCopying)->nextButton()->click();

    ASSERT_TRUE(onPage(main, W::InstallProgress));
    ASSERT_TRUE(onPage(main, W::SetupComplete));
    EXPECT_FALSE(main.page(W::InstallProgress)->isVisible());
    auto* complete = page<TSetupComplete>(main, W::SetupComplete);
    EXPECT_EQ(complete->text()->text(),
              "Setup has finished copying files to your computer. Click Finish to complete Setup.");
    EXPECT_FALSE(complete->yesButton()->isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    // The programs folder did not exist in the fresh home: it was made for the installation.
    EXPECT_TRUE(QFileInfo(dest + "/ZEPLink").isExecutable());
    // The desktop entry is made at installation, because its icon path has to carry the folder
    // that was chosen.
    const QString entry = readFile(applications() + "/ZEPLink/ZEPLink.desktop");
    EXPECT_TRUE(entry.contains("MimeType=application/x-zeplink-plot;")) << qPrintable(entry);
    EXPECT_TRUE(entry.contains("Icon=" + dest + "/ZEPLink.png"));
    EXPECT_TRUE(
        readFile(applications() + "/ZEPLink/Uninstall ZEPLink.desktop").contains("Uninstall"));
    EXPECT_FALSE(QFileInfo::exists(applications() + "/ZEPLink/Exponent Calculator.desktop"))
        << "no entry for a program that was not delivered";

    complete->nextButton()->click();
    EXPECT_TRUE(endsWithin(main));
}

// Registering the copy beforehand is what makes the wizard open on the already-installed page. One
// Next must then reach completion with no question about user or folder, and the files must land
// in the registered folder, whose name holds a space.
TEST_F(WizardTest, AnInstalledCopyIsUpdatedStraightAwayInItsFolders) {
    makeMedium();
    const QString installed = home + "/Old ZEPLink";
    writeFile(installed + "/Presets.zep", "my presets");
    registerInstallation(installed);
    TMain main(medium);
    ASSERT_TRUE(onPage(main, W::AlreadyInstalled));
    EXPECT_FALSE(main.page(W::AlreadyInstalled)->backButton()->isEnabled());
    main.page(W::AlreadyInstalled)->nextButton()->click();
    ASSERT_TRUE(onPage(main, W::SetupComplete));
    // The two files show both halves of an update: the user's own presets keep their content,
    // while the sprite file holds what the medium delivered.
    EXPECT_EQ(readFile(installed + "/Presets.zep"), "my presets");
    EXPECT_EQ(readFile(installed + "/ZEP60.ddb"), "delivered sprites");
}

TEST_F(WizardTest, CopyingFailuresShowTheFatalErrorAndEndSetup) {
    // The first destination lies below two folders that the test never makes, home/no and
    // home/no/such. The second sits directly in home, but its medium lacks one file, so that copy
    // fails part of the way through.
    const struct {
        const char* what;
        QStringList leaveOut;
        QString destination;
    } cases[] = {
        {"two levels deep", {}, "/no/such/ZEPLink"},
        {"missing sprite sheet", {"_ZEP60._dd"}, "/ZEPLink"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The medium is built afresh for each case; otherwise a file named in leaveOut could still
        // be there from the case before.
        QDir(medium).removeRecursively();
        makeMedium(c.leaveOut);
        // Cleared so that the check below sees this case's box alone: exactly one error, not one
        // per failed file.
        boxes.clear();
        TMain main(medium);
        startCopying(main, W::Welcome1, home + c.destination);
        ASSERT_TRUE(endsWithin(main));
        EXPECT_EQ(boxes.texts(), QStringList{fatalText});
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Error);
        EXPECT_FALSE(main.page(W::SetupComplete)->isVisible());
    }
    EXPECT_TRUE(QFileInfo::exists(home + "/ZEPLink/Uninstall")) << "files copied before stay";
    // They are registered: the next Setup offers to complete them.
    TMain again(medium);
    // The second case left its files in home/ZEPLink, so a new wizard must open on the
    // already-installed page and take that folder as its own.
    EXPECT_TRUE(onPage(again, W::AlreadyInstalled));
    EXPECT_EQ(again.state().ApplicationFolder, home + "/ZEPLink");
}

TEST_F(WizardTest, CancelAsksFirstAndEndsOnlyOnYes) {
    makeMedium();
    TMain main(medium);
    ASSERT_TRUE(onPage(main, W::Welcome1));
    main.page(W::Welcome1)->nextButton()->click();
    ASSERT_TRUE(onPage(main, W::Welcome2));

    // The answer is queued ahead of the click that brings up the box.
    boxes.answer(MsgResult::No);
    main.page(W::Welcome2)->cancelButton()->click();
    ASSERT_EQ(boxes.texts(), QStringList{"ZEPLink installation is not complete. Are you sure you "
                                         "want to exit Setup?"});
    // Setup is expected to go on, so this check spends its whole limit; 100 ms keeps that short.
    EXPECT_FALSE(endsWithin(main, 100));
    EXPECT_TRUE(main.page(W::Welcome2)->isVisible());

    boxes.answer(MsgResult::Yes);
    main.page(W::Welcome2)->cancelButton()->click();
    EXPECT_TRUE(endsWithin(main));
    // Cancelling before the copying must leave nothing behind, not even an empty program folder.
    EXPECT_FALSE(QFileInfo::exists(main.state().ApplicationFolder));
}

TEST_F(WizardTest, WithoutDcomOnlyItsPageShowsAndStartsItsInstallerOnYes) {
    makeMedium();
    const QString marker = root.filePath("dcom95-ran");
    // A small shell script takes the place of the real installer: all it does is create the marker
    // file, so the marker's existence proves that it was started.
    writeFile(medium + "/DirectX/dcom95", "#!/bin/sh\ntouch '" + marker + "'\n");
    // The script needs the execute bit to be started and the read bit so that the shell can read
    // it.
    QFile::setPermissions(medium + "/DirectX/dcom95", QFile::ReadOwner | QFile::ExeOwner);
    setValue(RegistryRoot::LocalMachine, "\\Software\\Microsoft\\OLE", "EnableDCOM", "N");
    // No has to come first. The marker is not removed between the passes, so after a Yes pass it
    // would make the No pass fail.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TMain main(medium);
        ASSERT_TRUE(onPage(main, W::InstallDCOM));
        auto* dcom = page<TInstallDCOM>(main, W::InstallDCOM);
        EXPECT_EQ(dcom->nextButton()->text(), "&Close");
        (yes ? dcom->yesButton() : dcom->noButton())->setChecked(true);
        dcom->nextButton()->click();
        ASSERT_TRUE(endsWithin(main));
        EXPECT_FALSE(main.page(W::Welcome1)->isVisible());
        // The started script may finish after Setup has ended, so Yes allows it up to 5 seconds.
        // No has to wait its limit out to show that nothing appears, hence only 300 ms.
        EXPECT_EQ(waitFor([&] { return QFileInfo::exists(marker); }, yes ? 5000 : 300), yes);
    }
}

TEST_F(WizardTest, CompletionOffersTheDisplayInstallerOnlyForAnOldVersion) {
    const QString copied = "Setup has finished copying files to your computer.";
    const QString missing = "Setup has not found Microsoft DirectX installed on your computer. "
                            "ZEPLink needs DirectX to work properly.";
    // The offer needs both an old version and a DirectX folder on the medium. Version 4.03 with
    // the folder gives the question, 4.03 without it the advice to install by hand, and 4.07
    // neither, even though the folder is there.
    const struct {
        QString version;
        bool folder;
        QString text;
        bool offer;
    } cases[] = {
        {"4.03.00.0000", true,
         copied + "\n\n" + missing +
             " Would you like Setup to launch the DirectX 6.0 install program?",
         true},
        {"4.03.00.0000", false,
         copied + "\n\n" + missing +
             " You need to install DirectX manually.\n\nClick Finish to complete Setup.",
         false},
        {"4.07.00.0000", true, copied + " Click Finish to complete Setup.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.version));
        // Removed in every pass, since the second case must not find the folder that the first one
        // made. An empty folder is enough for the offer.
        QDir(medium + "/DirectX").removeRecursively();
        if (c.folder)
            QDir().mkpath(medium + "/DirectX");
        setValue(RegistryRoot::LocalMachine, "\\Software\\Microsoft\\DirectX", "Version",
                 c.version);
        TMain main(medium);
        ASSERT_TRUE(onPage(main, W::Welcome1));
        // Jumping from the first page to the last skips the copying, which the completion text
        // does not depend on.
        main.page(W::Welcome1)->hide();
        main.SetInstallWindow(W::SetupComplete);
        ASSERT_TRUE(onPage(main, W::SetupComplete));
        auto* complete = page<TSetupComplete>(main, W::SetupComplete);
        EXPECT_EQ(complete->text()->text(), c.text);
        EXPECT_EQ(complete->yesButton()->isVisible(), c.offer);
        // When the offer is made, Yes is already chosen, so the first case clicks Finish with Yes
        // checked and an empty DirectX folder; Setup must end all the same.
        EXPECT_EQ(complete->yesButton()->isChecked(), c.offer);
        EXPECT_EQ(complete->nextButton()->text(), "&Finish");
        complete->nextButton()->click();
        EXPECT_TRUE(endsWithin(main));
    }
}

// The other folders are derived from the typed one, so the separator has to go first:
// home/Tools/ZEP/ is stored as home/Tools/ZEP, and the graph folder becomes home/Tools/ZEP/Graph
// with a single separator.
TEST_F(WizardTest, DestinationTypedWithATrailingSeparatorIsStoredWithout) {
    makeMedium();
    TMain main(medium);
    ASSERT_TRUE(onPage(main, W::Welcome1));
    main.page(W::Welcome1)->hide();
    main.SetInstallWindow(W::ChooseDestination);
    ASSERT_TRUE(onPage(main, W::ChooseDestination));
    auto* destination = page<TChooseDestination>(main, W::ChooseDestination);
    destination->folderEdit()->setText(home + "/Tools/ZEP/");
    destination->nextButton()->click();
    ASSERT_TRUE(onPage(main, W::StartCopying));
    EXPECT_EQ(main.state().ApplicationFolder, home + "/Tools/ZEP");
    EXPECT_EQ(main.state().GraphFolder, home + "/Tools/ZEP/Graph");
    EXPECT_EQ(main.state().TemporaryFolder, home + "/Tools/ZEP/Temporary");
}

} // namespace
