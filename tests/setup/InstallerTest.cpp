// The installer's state, its install worker and the painting it shares with the uninstaller.
#include "InstallSandbox.h"
#include "platform/gui/PercentBar.h"
#include "setup/InstallThread.h"
#include "setup/SetupMain.h"

#include <QImage>
#include <QStandardPaths>

using namespace Installer;

namespace {

// Runs the real install worker inside the sandbox and compares what it leaves in the destination
// folder, the registry store and Setup's record with what the medium held. stateFor() reads the
// state for the medium and redirects it to a test folder; install() runs the worker on that state
// and gathers its reports in a Run. A test may first put an earlier copy or an incomplete medium
// in place, since the worker finds both on disk. The tests at the end check the rounding of the
// progress bar and of the background's bands, and need no sandbox.
class InstallerTest : public InstallSandbox {
protected:
    // Runs the worker to its end, collecting what it reported on the main thread.
    struct Run {
        bool success = false;
        QStringList status, details;
        QList<int> percentages;
        // Starts true and is combined with &=, so a single report on another thread leaves it
        // false for the whole run.
        bool allOnMainThread = true;
    };
    // The worker emits from its own thread, while receiver belongs to the calling thread. Qt
    // therefore queues each report and runs the lambdas only when the caller's event loop turns,
    // which waitFor() does. Blocking in QThread::wait() instead would leave the reports
    // undelivered.
    Run install(const InstallState& state) {
        Run run;
        TInstallThread worker(state);
        QThread* main = QThread::currentThread();
        auto onMain = [&run, main] { run.allOnMainThread &= QThread::currentThread() == main; };
        QObject receiver;
        QObject::connect(&worker, &TInstallThread::Status, &receiver, [&](const QString& t) {
            onMain();
            run.status << t;
        });
        QObject::connect(&worker, &TInstallThread::Detail, &receiver, [&](const QString& t) {
            onMain();
            run.details << t;
        });
        QObject::connect(&worker, &TInstallThread::Progress, &receiver, [&](int p) {
            onMain();
            run.percentages << p;
        });
        bool ended = false;
        // finished is queued to the same receiver as the reports and events for one receiver keep
        // their order, so once ended is true the earlier reports have been handled and run is
        // complete.
        QObject::connect(&worker, &QThread::finished, &receiver, [&] { ended = true; });
        worker.start();
        EXPECT_TRUE(waitFor([&] { return ended; }));
        run.success = worker.success();
        return run;
    }

    // Setting the destination replaces the application, graph and temporary folders; the rest of
    // the state stays as read from the registry store and the medium.
    InstallState stateFor(const QString& folder) {
        InstallState s = readInstallState(medium);
        setDestination(s, folder);
        return s;
    }
};

TEST_F(InstallerTest, StateComesFromTheRegistryStoreWithDefaultsForAFreshMachine) {
    // The medium is given with a trailing slash here, yet DirectXFolder below must not get a
    // double one.
    InstallState fresh = readInstallState(medium + "/");
    EXPECT_FALSE(fresh.Installed);
    EXPECT_TRUE(fresh.DcomEnabled);
    // SetUp() wrote this ProgramFilesDir value into the sandbox's registry store; the default
    // folders below are built on it.
    EXPECT_EQ(fresh.ProgramFilesDir, home + "/.local/opt");
    EXPECT_EQ(fresh.ApplicationFolder, home + "/.local/opt/ZEPLink");
    EXPECT_EQ(fresh.GraphFolder, home + "/.local/opt/ZEPLink/Graph");
    EXPECT_EQ(fresh.TemporaryFolder, home + "/.local/opt/ZEPLink/Temporary");
    EXPECT_EQ(fresh.DirectXFolder, medium + "/DirectX");
    EXPECT_EQ(firstInstallWindow(fresh), InstallWindowValue::Welcome1);

    // A program run from another folder writes the Path key at its exit: no installation.
    writePathKey(home + "/build/bin", home, home + "/.cache/ZEPLink");
    writeFile(home + "/build/bin/ZEPLink", "program");
    const InstallState notInstalled = readInstallState(medium);
    // The Path key and a program file are not enough. Without Setup's record in that folder the
    // defaults hold, for the graph folder too, although the key names home.
    EXPECT_FALSE(notInstalled.Installed);
    EXPECT_EQ(notInstalled.ApplicationFolder, home + "/.local/opt/ZEPLink");
    EXPECT_EQ(notInstalled.GraphFolder, home + "/.local/opt/ZEPLink/Graph");
    EXPECT_EQ(firstInstallWindow(notInstalled), InstallWindowValue::Welcome1);

    // This adds the record that makes the folder count as an installation. The graph folder is
    // then moved outside it, to show that a user's own choice is read back, less its trailing
    // slash.
    registerInstallation(home + "/zep");
    setValue(RegistryRoot::LocalMachine, "\\Software\\Kestrel Electronics\\ZEPLink\\Path", "Graph",
             "/home/u/Plots/");
    const InstallState installed = readInstallState(medium);
    EXPECT_TRUE(installed.Installed);
    EXPECT_EQ(installed.ApplicationFolder, home + "/zep");
    EXPECT_EQ(installed.GraphFolder, "/home/u/Plots");
    EXPECT_EQ(firstInstallWindow(installed), InstallWindowValue::AlreadyInstalled);

    // The installation is still registered, so this also fixes the order of the checks: DCOM being
    // off comes before the question about an existing copy.
    setValue(RegistryRoot::LocalMachine, "\\Software\\Microsoft\\OLE", "EnableDCOM", "N");
    EXPECT_EQ(firstInstallWindow(readInstallState(medium)), InstallWindowValue::InstallDCOM);
}

TEST_F(InstallerTest, DestinationLosesItsTrailingSeparatorAndCarriesTheOtherFolders) {
    // Several trailing separators go as one does. Both "~/Programs/ZEP" and the relative
    // "Programs/ZEP" are resolved against the home folder, not the current directory.
    const struct {
        QString typed, application;
    } cases[] = {
        {"/opt/ZEP/", "/opt/ZEP"},
        {"/opt/ZEP//", "/opt/ZEP"},
        {"~/Programs/ZEP", home + "/Programs/ZEP"},
        {"Programs/ZEP", home + "/Programs/ZEP"},
    };
    for (const auto& c : cases) {
        InstallState s;
        setDestination(s, c.typed);
        EXPECT_EQ(s.ApplicationFolder, c.application) << qPrintable(c.typed);
        EXPECT_EQ(s.GraphFolder, c.application + "/Graph");
        EXPECT_EQ(s.TemporaryFolder, c.application + "/Temporary");
    }
    // The boundary lies between 4.03 and 4.04: the first is too old, the second is accepted.
    EXPECT_TRUE(directXTooOld("4.03.00.0000"));
    EXPECT_FALSE(directXTooOld("4.04.00.0000"));
    EXPECT_FALSE(directXTooOld("4.07.00.0700"));
}

TEST_F(InstallerTest, FreshInstallCopiesRegistersAndReportsOnTheMainThread) {
    makeMedium();
    const QString dest = home + "/Apps/ZEPLink";
    // The worker makes only the last folder of the destination, so its parent must exist
    // beforehand.
    QDir().mkpath(home + "/Apps");
    const Run run = install(stateFor(dest));
    ASSERT_TRUE(run.success);
    EXPECT_TRUE(run.allOnMainThread);
    EXPECT_EQ(run.status, QStringList({"Creating directories...", "Copying program files...",
                                       "Updating registry...", "Done!"}));
    EXPECT_TRUE(run.details.contains("Associating file extension '.zpf' (&ZEP60 &Plot &File)"));
    EXPECT_TRUE(run.details.contains("Creating " + dest + "/Graph"));
    // The last detail is an empty text, so no file name stays on display beside "Done!".
    EXPECT_EQ(run.details.last(), "");
    EXPECT_EQ(run.percentages.last(), 100);
    // Equal neighbours pass as well: the percentage may stand still but must not go back.
    EXPECT_TRUE(std::is_sorted(run.percentages.begin(), run.percentages.end()));

    // Maps each installed name to its packed name on the medium. With no earlier copy in the
    // folder, even ZEPLink.ini must arrive unchanged.
    for (const auto& [target, source] :
         std::map<QString, QString>{{"ZEPLink", "_ZEPLink._ex"},
                                    {"Uninstall", "_Uninstall._ex"},
                                    {"ZEPLink.ini", "_ZEPLink._in"},
                                    {"ZEP60.ddb", "_ZEP60._dd"},
                                    {"Presets.zep", "_Presets._ze"},
                                    {"GraphSchemes.zep", "_GraphSchemes._ze"},
                                    {"help/index.html", "help/index.html"},
                                    {"Version history.txt", "Version history.txt"}})
        EXPECT_EQ(readFile(dest + '/' + target), readFile(medium + '/' + source))
            << qPrintable(target);
    // writeFile() creates the medium's files without the executable bit, so the worker has to set
    // it, and only on programs.
    EXPECT_TRUE(QFileInfo(dest + "/ZEPLink").isExecutable());
    EXPECT_FALSE(QFileInfo(dest + "/ZEP60.ddb").isExecutable());
    // This program may be absent from a medium without failing the installation, unlike the
    // sprites in the failure test below.
    EXPECT_FALSE(QFileInfo::exists(dest + "/ExponentCalculator")) << "not on this medium";
    EXPECT_TRUE(QFileInfo(dest + "/Graph").isDir());
    EXPECT_TRUE(QFileInfo(dest + "/Temporary").isDir());

    const auto lm = RegistryRoot::LocalMachine;
    const auto cr = RegistryRoot::ClassesRoot;
    const QString path = "\\Software\\Kestrel Electronics\\ZEPLink\\Path";
    EXPECT_EQ(value(lm, "\\Software\\Kestrel Electronics\\ZEPLink", "Communication Port"), "1");
    EXPECT_EQ(value(lm, path, "Application"), dest);
    EXPECT_EQ(value(lm, path, "Graph"), dest + "/Graph");
    EXPECT_EQ(value(lm, path, "Temporary"), dest + "/Temporary");
    // The extension names a class and the class holds the command, so opening a .zpf file depends
    // on all three entries agreeing.
    EXPECT_EQ(value(cr, ".zpf", ""), "ZEPLink.PlotFile");
    EXPECT_EQ(value(cr, "ZEPLink.PlotFile", ""), "ZEPLink Plot File");
    // Both the program path and %1 are quoted, so that a folder or plot name with spaces stays one
    // argument.
    EXPECT_EQ(value(cr, "ZEPLink.PlotFile\\Shell\\Open\\Command", ""),
              "\"" + dest + "/ZEPLink\" \"%1\"");
    const QString uninstall = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEPLink";
    EXPECT_EQ(value(lm, uninstall, "DisplayName"), "ZEPLink");
    EXPECT_EQ(value(lm, uninstall, "UninstallString"), dest + "/Uninstall");

    const QString mime = home + "/.local/share/mime";
    EXPECT_TRUE(readFile(mime + "/packages/ZEPLink.xml").contains("application/x-zeplink-plot"));
    // globs2 is generated by update-mime-database from the package file, so it can be expected
    // only where that tool is installed.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_TRUE(readFile(mime + "/globs2").contains("application/x-zeplink-plot:*.zpf"));
    }

    // Setup's record: what it made, so that the uninstaller removes that and nothing else.
    const auto record = readInstallRecord(dest);
    // An assertion, not an expectation, because the lines below dereference the record.
    ASSERT_TRUE(record.has_value());
    // None of the three folders existed before. The parent, Apps, was made by the test and has no
    // part in the record.
    EXPECT_TRUE(record->applicationFolderCreated && record->graphFolderCreated &&
                record->temporaryFolderCreated);
    // Files are recorded under their installed names, not the packed ones. The keys come sorted by
    // character code: "ZEP60.ddb" precedes "ZEPLink" because '6' sorts before 'L', and lower-case
    // "help" comes last.
    EXPECT_EQ(record->files.keys(),
              QStringList({"GraphSchemes.zep", "Presets.zep", "Uninstall", "Version history.txt",
                           "ZEP60.ddb", "ZEPLink", "ZEPLink.ini", "ZEPLink.png", "help/index.html",
                           "help/style.css"}));
    EXPECT_EQ(record->files.value("Presets.zep"), fileDigest(medium + "/_Presets._ze"));
    // Parent keys that had to be made on the way are recorded too, such as Kestrel Electronics
    // above ZEPLink\Path, so that removal can take away the whole branch.
    for (const InstallRecord::Key& key :
         {InstallRecord::Key{lm, "\\Software\\Kestrel Electronics"},
          InstallRecord::Key{lm, "\\Software\\Kestrel Electronics\\ZEPLink\\Path"},
          InstallRecord::Key{lm, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
          InstallRecord::Key{cr, "ZEPLink.PlotFile\\Shell\\Open\\Command"}})
        EXPECT_TRUE(record->createdKeys.contains(key)) << qPrintable(key.path);
    // SetUp() created this key when it wrote ProgramFilesDir, so it was not made by Setup and must
    // stay out of the record.
    EXPECT_FALSE(record->createdKeys.contains(
        InstallRecord::Key{lm, "\\Software\\Microsoft\\Windows\\CurrentVersion"}))
        << "it was there before";
}

TEST_F(InstallerTest, InstallingOverAnEarlierCopyKeepsTheUsersFilesAndValues) {
    makeMedium();
    const QString dest = home + "/ZEPLink";
    writeFile(dest + "/Presets.zep", "my presets");
    writeFile(dest + "/GraphSchemes.zep", "my schemes");
    writeFile(dest + "/ZEP60.ddb", "old sprites");
    // The old configuration mixes values to keep with lines that must have no effect: "system
    // speed" differs from the delivered name in case, "Print legend" has no value, and the last
    // line has no name.
    writeFile(dest + "/ZEPLink.ini", "Communication port=3\n"
                                     "system speed=5\n"
                                     "COM1 device=/dev/serial/by-id/usb-adapter\n"
                                     "Print legend=\n"
                                     "Opened reading 0=1 5 5\n"
                                     "=orphan\n");
    ASSERT_TRUE(install(stateFor(dest)).success);

    // Presets and schemes are the user's to edit, so existing ones stay; the sprites belong to the
    // program and are replaced.
    EXPECT_EQ(readFile(dest + "/Presets.zep"), "my presets");
    EXPECT_EQ(readFile(dest + "/GraphSchemes.zep"), "my schemes");
    EXPECT_EQ(readFile(dest + "/ZEP60.ddb"), "delivered sprites");
    // The delivered file's lines in its order, with the values the user had.
    QStringList expected = readFile(medium + "/_ZEPLink._in").split('\n', Qt::SkipEmptyParts);
    // Only three values are carried over, each under the delivered spelling of its name: "system
    // speed=5" becomes "System speed=5". All other delivered lines stay as they are.
    for (QString& line : expected) {
        if (line.startsWith("Communication port="))
            line = "Communication port=3";
        else if (line.startsWith("System speed="))
            line = "System speed=5";
        else if (line.startsWith("COM1 device="))
            line = "COM1 device=/dev/serial/by-id/usb-adapter";
    }
    EXPECT_EQ(readFile(dest + "/ZEPLink.ini").split('\n', Qt::SkipEmptyParts), expected);
}

TEST_F(InstallerTest, FailuresEndTheWorkerAndLeaveWhatWasDoneBeforeRegistered) {
    {
        SCOPED_TRACE("a file missing on the medium");
        // The sprites are left out because they come midway in the copying: the programs and the
        // configuration are copied before them, the presets after them.
        makeMedium({"_ZEP60._dd"});
        const QString dest = home + "/ZEPLink";
        EXPECT_FALSE(install(stateFor(dest)).success);
        EXPECT_TRUE(QFileInfo::exists(dest + "/ZEPLink"));
        EXPECT_TRUE(QFileInfo::exists(dest + "/ZEPLink.ini"));
        EXPECT_FALSE(QFileInfo::exists(dest + "/ZEP60.ddb"));
        EXPECT_FALSE(QFileInfo::exists(dest + "/Presets.zep"));
        // What was copied is registered, so that the uninstaller can remove it and a second
        // Setup offers to complete it.
        const auto record = readInstallRecord(dest);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->files.keys(),
                  QStringList({"Uninstall", "ZEPLink", "ZEPLink.ini", "ZEPLink.png"}));
        // The folders are made before any file is copied, so all three are recorded although the
        // copying failed.
        EXPECT_TRUE(record->applicationFolderCreated && record->graphFolderCreated &&
                    record->temporaryFolderCreated);
        // The Path key and the record were both written despite the failure, which is what
        // readInstallState() needs to count the folder as an installation.
        EXPECT_TRUE(readInstallState(medium).Installed);
        EXPECT_EQ(value(RegistryRoot::LocalMachine,
                        "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEPLink",
                        "UninstallString"),
                  dest + "/Uninstall");
        // The file type is not registered after a failed copy, so plots are not tied to an
        // incomplete program.
        EXPECT_FALSE(keyExists(RegistryRoot::ClassesRoot, ".zpf"));
    }
    {
        SCOPED_TRACE("a destination two levels below an existing folder");
        const QString dest = home + "/missing/ZEPLink";
        // Here home/missing does not exist. The worker gives up rather than create it, and leaves
        // no folder behind.
        EXPECT_FALSE(install(stateFor(dest)).success);
        EXPECT_FALSE(QFileInfo::exists(home + "/missing"));
    }
}

TEST(PercentBarTest, FillsUpToThePercentageRoundedHalfToEven) {
    const struct {
        // An exact half goes to the even neighbour: 25% of 2 is 0.5 and gives 0, 75% of 2 is 1.5
        // and gives 2. Other values go to the nearest: 1% of 332 is 3.32 and gives 3, 33% is
        // 109.56 and gives 110.
        int percent, width, x;
    } cases[] = {{50, 332, 166}, {0, 332, 0}, {100, 332, 332}, {1, 332, 3},
                 {25, 2, 0},     {75, 2, 2},  {33, 332, 110}};
    for (const auto& c : cases)
        EXPECT_EQ(PercentBar::filledWidth(c.percent, c.width), c.x)
            << c.percent << "% of " << c.width;

    PercentBar bar(QSize(332, 20));
    bar.setPercent(50);
    const QImage image = bar.barImage();
    ASSERT_EQ(image.size(), QSize(332, 20));
    const QColor caption = bar.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor window = bar.palette().color(QPalette::Active, QPalette::Base);
    // At 50% the filled width is 166, so column 165 is the last one filled and column 166 the
    // first one empty.
    EXPECT_EQ(image.pixelColor(165, 1), caption);
    EXPECT_EQ(image.pixelColor(166, 1), window);
    EXPECT_EQ(image.pixelColor(5, 18), caption);
    EXPECT_EQ(image.pixelColor(330, 18), window);
    // A value above the range is held at 100 instead of filling past the bar's end.
    bar.setPercent(250);
    EXPECT_EQ(bar.percent(), 100);
}

TEST(BackgroundTest, GradientBandsMeetWithoutGapsRoundingHalfToEven) {
    EXPECT_EQ(TMain::bandEdge(1, 128), 0); // 0.5
    EXPECT_EQ(TMain::bandEdge(3, 128), 2); // 1.5
    // An edge is index * size / 256, so index 256 falls exactly on the full size and no strip is
    // left over; likewise 100 * 1024 / 256 = 400.
    EXPECT_EQ(TMain::bandEdge(256, 768), 768);
    EXPECT_EQ(TMain::bandEdge(100, 1024), 400);
}

} // namespace
