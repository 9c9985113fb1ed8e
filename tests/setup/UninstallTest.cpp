// The uninstaller: its removal steps, what it leaves of the person's files (everything) and
// names, the questions about plot files, the registry keys of other products, and the script
// that removes the uninstaller after it ended.
#include "InstallSandbox.h"
#include "platform/WorkingFileNames.h"
#include "platform/gui/PercentBar.h"
#include "setup/InstallProgress.h"
#include "setup/InstallThread.h"
#include "setup/SetupMain.h"
#include "setup/ShellLinks.h"
#include "setup/WizardPage.h"
#include "uninstall/Removal.h"
#include "uninstall/SelfRemoval.h"
#include "uninstall/UninstallWindow.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Installs into a sandboxed home, removes the installation again and compares files and registry
// keys with what was there before. The fixture lays out the medium and a person's files; install()
// copies without any window, and remove() calls removeInstallation with a view that records its
// progress. Tests about questions and buttons go through TMain and TUninstall instead, with the
// answers to the message boxes queued before the boxes appear. The last two tests run the
// self-removal script alone, giving it the process number it has to wait for.
const QString makerKey = "\\Software\\Kestrel Electronics";
const QString notInstalled =
    "Uninstall was unable to detect a properly installed version of 'ZEPLink' on your computer!";

// Keeps each report in the order it came, repeats included, so tests can compare whole sequences.
// pause() does nothing, which keeps the removal free of waiting.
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

// Every key of a root, the live ones included, so that the registry before an installation can
// be compared with the registry after its removal.
QStringList allKeys(RegistryRoot root, const QString& key = QString()) {
    Registry reg(root);
    // A key that cannot be opened adds no children, but its own path was already listed by the
    // call for its parent.
    if (!reg.openKeyReadOnly(key))
        return {};
    QStringList keys;
    for (const QString& child : reg.keyNames()) {
        // Top-level keys of LocalMachine get a leading backslash, as in \Software, and those of
        // ClassesRoot do not, as in .zpf. Deeper keys just extend the path of their parent.
        const QString path = key.isEmpty() && root == RegistryRoot::LocalMachine
                                 ? '\\' + child
                                 : (key.isEmpty() ? child : key + '\\' + child);
        keys << path << allKeys(root, path);
    }
    // Sorting makes two listings comparable even if the registry hands out its keys in another
    // order.
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

class UninstallTest : public InstallSandbox {
protected:
    void SetUp() override {
        // The base comes first because the medium, home and root used below belong to it.
        InstallSandbox::SetUp();
        makeMedium();
        // The tables below spell out "/ZEPLink/..." relative to home, so they depend on this
        // folder name.
        dest = home + "/ZEPLink";
        plantPersonsFiles();
    }

    // What a person has in their home: plain files, dotfiles, a plot, a subfolder, a link
    // pointing out of the home.
    void plantPersonsFiles() {
        writeFile(home + "/.bashrc", "alias ll='ls -l'\n");
        writeFile(home + "/notes.txt", "battery bank: 4 x 200 Ah\n");
        writeFile(home + "/Discharge 2026-11.zpf", "a plot of the person's");
        writeFile(home + "/Boat/log.txt", "engine hours\n");
        // This folder lies outside the home and is reached from it only through the link made
        // next; a removal that followed the link would destroy target.txt.
        writeFile(root.filePath("elsewhere/target.txt"), "outside the home\n");
        ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), home + "/link out"));
    }

    // The person's files: everything under the home but what the installation and the desktop
    // folders hold.
    std::map<QString, QByteArray> personsFiles() const {
        std::map<QString, QByteArray> files = snapshot(home);
        // The slash in the prefix test matters: with dest ending in /ZEPLink, a neighbour such as
        // /ZEPLink2 still counts as the person's.
        std::erase_if(files, [&](const auto& entry) {
            for (const QString& ours :
                 {dest, home + "/.local", home + "/.cache", home + "/.config"})
                if (entry.first == ours || entry.first.startsWith(ours + '/'))
                    return true;
            return false;
        });
        // Added separately so that a loss behind the link out of the home shows in the comparison
        // too.
        for (const auto& [path, contents] : snapshot(root.filePath("elsewhere")))
            files[path] = contents;
        return files;
    }

    void install() {
        // Does the copying and then the shell links, in that order, with no wizard page involved;
        // the desktop entry checked at the end shows that both steps ran.
        Installer::InstallState state = Installer::readInstallState(medium);
        Installer::setDestination(state, dest);
        Installer::TInstallThread worker(state);
        worker.start();
        ASSERT_TRUE(worker.wait(20000));
        ASSERT_TRUE(worker.success()) << qPrintable(worker.errorText());
        Installer::createShellLinks(dest);
        ASSERT_TRUE(QFileInfo::exists(applications() + "/ZEPLink/ZEPLink.desktop"));
    }

    // The removal as the installed uninstaller runs it.
    RemovalResult remove(RecordingView& view) {
        // The state is read anew at each call, so changes a test made to the registry after
        // install() take effect. Naming the installed uninstaller as the running program is what
        // makes it stay behind.
        return removeInstallation(readUninstallState(), view, dest + "/Uninstall");
    }

    // Only the running uninstaller (for its script) and what was named stay of the installation.
    void expectRemoved(const QStringList& namedInDest = {}) {
        QStringList expected = QStringList{"Uninstall"} + namedInDest;
        expected.sort();
        // Hidden entries are listed as well, so a forgotten dotfile fails the comparison.
        QStringList left =
            QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        left.sort();
        EXPECT_EQ(left, expected);
        EXPECT_FALSE(QFileInfo::exists(applications() + "/ZEPLink"));
        EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/mime/packages/ZEPLink.xml"));
        // Only the product's own key is required to be gone; the maker's key above it may stay for
        // another product, so tests that expect it gone check that themselves.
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

TEST_F(UninstallTest, RemovesEverythingSetupMadeStepByStepAndLeavesNoEmptyKeys) {
    // Both listings are taken before install(), so a key that Setup created and the removal forgot
    // shows up as a difference.
    const QStringList machineKeys = allKeys(RegistryRoot::LocalMachine);
    const QStringList classKeys = allKeys(RegistryRoot::ClassesRoot);
    const auto before = personsFiles();
    install();
    RecordingView view;
    const RemovalResult result = remove(view);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(result.graphFolderRemoved);
    // The running uninstaller cannot finish its own removal here, so the result asks for the
    // script.
    EXPECT_TRUE(result.selfRemovalNeeded);
    EXPECT_EQ(result.kept, QList<KeptItem>{});
    EXPECT_TRUE(boxes.shown().empty()) << "an empty graph folder goes without a question";
    // The exact sequence is compared, so a step added, dropped or weighted differently shows here.
    // From 52 on it climbs by 4 up to 100, and 100 is then reported a second time.
    EXPECT_EQ(view.percentages, QList<int>({10, 15, 20, 26, 32, 35, 38, 44, 50, 52,  56, 60,
                                            64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 100}));
    EXPECT_EQ(view.checkMarks, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(view.status.first(), "Deleting 'ZEPLink'...");
    // These texts may come at any point between the first and the last status; only their presence
    // is checked.
    for (const QString& text :
         {"Removing '" + dest + "/Graph'...", "Clearing '" + dest + "/Temporary'...",
          QString("Removing key : '\\Software\\Kestrel Electronics'"),
          QString("Removing file association '.zpf'"),
          QString("Removing Add/Remove Programs entry")})
        EXPECT_TRUE(view.status.contains(text)) << qPrintable(text);
    EXPECT_EQ(view.status.last(), "Uninstall succesfully completed.");
    expectRemoved();
    // No other product is registered under the maker's key here, so it has to go together with the
    // product.
    EXPECT_FALSE(keyExists(RegistryRoot::LocalMachine, makerKey));
    EXPECT_EQ(allKeys(RegistryRoot::LocalMachine), machineKeys) << "no empty keys stay behind";
    EXPECT_EQ(allKeys(RegistryRoot::ClassesRoot), classKeys);
    EXPECT_EQ(personsFiles(), before);
}

// After the installation the person (or the program at its exit) changes something; the
// removal must leave every file of the person's as it was and name what it leaves.
struct LeftInPlaceCase {
    const char* what;
    // Runs between install() and the removal. The table is built before any sandbox exists, so the
    // folders come in as arguments.
    std::function<void(UninstallTest&, const QString& home, const QString& dest)> change;
    // What is named at the end, as (path relative to home, reason).
    QList<QPair<QString, QString>> named;
    QStringList namedInDest; // entries that stay in the installation folder
};

// GoogleTest finds this by the type of its argument and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const LeftInPlaceCase& c, std::ostream* out) {
    *out << c.what;
}

class UninstallLeavesInPlace : public UninstallTest,
                               public ::testing::WithParamInterface<LeftInPlaceCase> {};

// The values Graph and Temporary under this key say which folders the removal looks at; the cases
// redirect them by overwriting these values.
const QString graphPath = "\\Software\\Kestrel Electronics\\ZEPLink\\Path";

const LeftInPlaceCase leftInPlaceCases[] = {
    {"the graph folder is the home folder",
     [](UninstallTest&, const QString& home, const QString&) {
         // The worst choice of graph folder: removing it would take the whole home. The empty path
         // in the expectation stands for home itself, since the test puts home in front of each
         // path.
         InstallSandbox::setValue(RegistryRoot::LocalMachine, graphPath, "Graph", home);
     },
     {{"", "the graph folder, not made by Setup"}},
     {}},
    {"the graph folder is one the person chose",
     [](UninstallTest&, const QString& home, const QString&) {
         InstallSandbox::writeFile(home + "/Plots/Charge.zpf", "plot");
         // The folder is named once as a whole; its files, the hidden one included, are covered by
         // the comparison of the person's files.
         InstallSandbox::writeFile(home + "/Plots/.hidden", "dot");
         InstallSandbox::setValue(RegistryRoot::LocalMachine, graphPath, "Graph", home + "/Plots");
     },
     {{"/Plots", "the graph folder, not made by Setup"}},
     {}},
    {"the temporary folder is the home folder, holding ZEPLink's working files too",
     [](UninstallTest&, const QString& home, const QString&) {
         // Ours: they go. Look-alikes: they stay.
         for (const char* name : {"Temp000.tmp", "12345.undo", "Clipboard.tmp", ".Temp001.tmp.~1f"})
             InstallSandbox::writeFile(home + '/' + name, "working file");
         // Working files and personal files now share one folder, so the removal has to choose by
         // file name and must leave the folder itself.
         InstallSandbox::setValue(RegistryRoot::LocalMachine, graphPath, "Temporary", home);
     },
     {{"", "the temporary folder, not made by Setup"}},
     {}},
    {"presets and schemes: one changed by the person, one as delivered",
     [](UninstallTest&, const QString&, const QString& dest) {
         // Different contents are all that sets this file apart from the delivered one. The test
         // also compares its text before and after the removal.
         InstallSandbox::writeFile(dest + "/Presets.zep", "delivered presets + 'House bank'");
     },
     {{"/ZEPLink/Presets.zep", "changed since it was installed"}},
     {"Presets.zep"}},
    {"a recording that was never converted",
     [](UninstallTest&, const QString&, const QString& dest) {
         // The file is named with a reason of its own, so the person learns that it holds records
         // not yet turned into a plot.
         InstallSandbox::writeFile(dest + "/TemporaryRecording.tmp", "captured records");
     },
     {{"/ZEPLink/TemporaryRecording.tmp", "a recording that was never converted into a plot"}},
     {"TemporaryRecording.tmp"}},
    {"the person's own files in the installation folder and in help/",
     [](UninstallTest&, const QString&, const QString& dest) {
         InstallSandbox::writeFile(dest + "/wiring.txt", "mine");
         // One file below help/ gives two named items, the file and the folder it keeps alive. The
         // installation folder itself is listed only one level deep, so there just "help" appears.
         InstallSandbox::writeFile(dest + "/help/my notes.html", "mine");
     },
     {{"/ZEPLink/help/my notes.html", "not made by Setup"},
      {"/ZEPLink/help", "holds files Setup did not make"},
      {"/ZEPLink/wiring.txt", "not made by Setup"}},
     {"help", "wiring.txt"}},
    {"links in place of delivered files and folders, pointing out",
     [](UninstallTest&, const QString& home, const QString& dest) {
         QFile::remove(dest + "/ZEP60.ddb");
         // The link has the name of a delivered file but leads to the person's notes. Neither the
         // link nor notes.txt may go.
         ASSERT_TRUE(QFile::link(home + "/notes.txt", dest + "/ZEP60.ddb"));
         // The real folder has to go first, because the link takes its name.
         QDir(dest + "/Temporary").removeRecursively();
         // By its name this would pass for a working file, yet it can be reached only through the
         // link; deleting it would mean the removal had left its own folder.
         InstallSandbox::writeFile(home + "/Boat/Temp000.tmp", "looks like ours, is not");
         ASSERT_TRUE(QFile::link(home + "/Boat", dest + "/Temporary"));
     },
     {{"/ZEPLink/ZEP60.ddb", "not made by Setup"}, {"/ZEPLink/Temporary", "not made by Setup"}},
     {"Temporary", "ZEP60.ddb"}},
};

TEST_P(UninstallLeavesInPlace, EveryFileOfThePersonsAndNamesWhatStays) {
    const LeftInPlaceCase& c = GetParam();
    install();
    c.change(*this, home, dest);
    // ZEPLink's own working files go wherever the temporary folder was; all else stays.
    auto before = personsFiles();
    // Only files directly in the home are dropped from the expectation. Boat/Temp000.tmp has a
    // matching name but another folder, so it stays in the comparison and must survive.
    std::erase_if(before, [&](const auto& e) {
        const QFileInfo info(e.first);
        return info.absolutePath() == home && isWorkingFileName(info.fileName());
    });
    // Read after the change was made, so it holds the person's version in the presets case.
    const QString presetsBefore = readFile(dest + "/Presets.zep");
    RecordingView view;
    const RemovalResult result = remove(view);
    EXPECT_TRUE(result.completed);
    QList<KeptItem> expected;
    for (const auto& [path, reason] : c.named)
        expected << KeptItem{home + path, reason};
    // Equal size together with the search for each item compares the lists without depending on
    // the order in which the removal names things.
    EXPECT_EQ(result.kept.size(), expected.size());
    for (const KeptItem& item : expected)
        EXPECT_TRUE(result.kept.contains(item))
            << "not named: " << qPrintable(item.path + " (" + item.reason + ")");
    EXPECT_EQ(personsFiles(), before);
    expectRemoved(c.namedInDest);
    if (c.namedInDest.contains("Presets.zep")) {
        EXPECT_EQ(readFile(dest + "/Presets.zep"), presetsBefore);
    }
    // The comparison above relies on isWorkingFileName; if that stopped recognising these names,
    // they would be expected to stay and the test would still pass. Checking two of them by name
    // closes that gap.
    EXPECT_FALSE(QFileInfo::exists(home + "/Temp000.tmp"));
    EXPECT_FALSE(QFileInfo::exists(home + "/12345.undo"));
}

// Test names may hold only letters, digits and underscores, so the index is used: the first case
// is Case0.
INSTANTIATE_TEST_SUITE_P(Cases, UninstallLeavesInPlace, ::testing::ValuesIn(leftInPlaceCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UninstallTest, ASharedTemporaryFolderLosesOnlyTheCallersWorkingFiles) {
    install();
    // Set up like a system's temporary folder: everyone may write, but the sticky bit keeps people
    // from deleting each other's files.
    const QString shared = root.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    setValue(RegistryRoot::LocalMachine, graphPath, "Temporary", shared);
    for (const char* name : {"Temp000.tmp", "54321.undo", "Clipboard.tmp"})
        writeFile(shared + '/' + name, "ours");
    // Near misses: Temp1.tmp has one digit where Temp000.tmp has three, 123.undo has three where
    // 54321.undo has five, and Temp000.tmp.bak carries something after the ending.
    for (const char* name : {"report.pdf", ".X0-lock", "Temp000.tmp.bak", "Temp1.tmp", "123.undo"})
        writeFile(shared + '/' + name, "someone else's");
    // Only root may give a file to another user, so that part is tried only then. The name of that
    // file fits the pattern, which leaves the owner as the only difference.
    const bool otherUser = ::geteuid() == 0;
    if (otherUser) {
        // Another person's working file of the same name pattern stays.
        writeFile(shared + "/Temp007.tmp", "another person's graph");
        ASSERT_EQ(::chown(QFile::encodeName(shared + "/Temp007.tmp").constData(), 65534, 65534), 0);
    } else {
        std::printf("not root: another user's working file in the shared folder is not tried\n");
    }
    // Built and called on the spot, before the removal: the folder's contents without the three
    // working files. Equality afterwards proves both that those three went and that the rest
    // stayed.
    const auto others = [&] {
        auto files = snapshot(shared);
        std::erase_if(files, [&](const auto& e) {
            return QStringList({"Temp000.tmp", "54321.undo", "Clipboard.tmp"})
                .contains(QFileInfo(e.first).fileName());
        });
        return files;
    }();
    RecordingView view;
    const RemovalResult result = remove(view);
    EXPECT_EQ(snapshot(shared), others);
    EXPECT_TRUE(result.kept.contains(KeptItem{shared, "the temporary folder, not made by Setup"}));
    expectRemoved();
}

TEST_F(UninstallTest, PlotFilesInSetupsGraphFolderGoOnlyOnYesAndNothingElseGoes) {
    const QString graph = home + "/ZEPLink/Graph";
    const QString notRemoved =
        "The folder '" + graph +
        "' was not removed by Uninstall! Please remove this folder manually.";
    // In the third case four files lead to "1 plot file": .hidden.zpf is hidden, Older/Charge.zpf
    // lies in a subfolder and wiring.txt is no plot, so only "Discharge test.zpf" is counted and
    // removed.
    const struct {
        const char* what;
        MsgResult answer;
        QStringList files;     // in the graph folder
        QString question;      // empty: none is asked
        QStringList remaining; // what is left in the graph folder; empty: the folder goes
    } cases[] = {
        {"No", MsgResult::No, {"Discharge test.zpf"}, "1 plot file", {"Discharge test.zpf"}},
        {"Yes", MsgResult::Yes, {"Discharge test.zpf", "Charge.zpf"}, "2 plot files", {}},
        {"Yes, with other files beside the plots",
         MsgResult::Yes,
         {"Discharge test.zpf", ".hidden.zpf", "wiring.txt", "Older/Charge.zpf"},
         "1 plot file",
         {".hidden.zpf", "Older", "wiring.txt"}},
        {"no plot files: nothing to ask", MsgResult::Yes, {"wiring.txt"}, "", {"wiring.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case installs again, because the removal at the end of the case before took the
        // program away.
        install();
        for (const QString& name : c.files)
            writeFile(graph + '/' + name, "the person's " + name);
        boxes.clear();
        boxes.answer(MsgResult::Yes); // remove ZEPLink?
        boxes.answer(c.answer);       // user files?
        TUninstall window(dest + "/Uninstall");
        ASSERT_TRUE(window.FormShow());
        ASSERT_TRUE(waitFor([&] { return window.finished(); }));
        // The first question is taken over as it came, since its wording is checked in another
        // test; what matters here is which boxes follow it and in what order.
        QStringList expected = {boxes.texts()[0]};
        if (!c.question.isEmpty())
            expected << "Uninstall has located user-files in the folder '" + graph + "' (" +
                            c.question + ")! Remove this folder anyway?";
        // This message comes whenever something is left in the graph folder, even after a Yes and
        // even if no question about plots was asked.
        if (!c.remaining.isEmpty())
            expected << notRemoved;
        EXPECT_EQ(boxes.texts(), expected);
        EXPECT_EQ(QDir(graph).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  c.remaining);
        for (const QString& name : c.remaining) {
            // Older is a folder and has no text of its own to compare.
            if (QFileInfo(graph + '/' + name).isFile()) {
                EXPECT_EQ(readFile(graph + '/' + name), "the person's " + name);
            }
        }
        EXPECT_EQ(QFileInfo::exists(graph), !c.remaining.isEmpty());
        EXPECT_EQ(window.result().graphFolderRemoved, c.remaining.isEmpty());
        EXPECT_TRUE(window.result().completed) << "the removal goes on after the question";
        // A graph folder that stays must not keep the registry keys alive.
        EXPECT_FALSE(keyExists(RegistryRoot::LocalMachine, makerKey));
        EXPECT_TRUE(window.okButton()->isEnabled());
        // Clears what the case left, so that the next one starts with an empty graph folder and
        // counts only its own files.
        QDir(graph).removeRecursively();
    }
}

TEST_F(UninstallTest, NothingInstalledIsSaidBeforeAnyQuestionAlsoTheSecondTime) {
    const auto before = personsFiles();
    // The program ran from a build folder and wrote the Path key at its exit.
    writeFile(home + "/build/ZEPLink", "program");
    // The Path key alone does not amount to an installation, so the uninstaller has to refuse
    // although a program file lies in the folder.
    writePathKey(home + "/build", home, home + "/.cache/ZEPLink");
    {
        TUninstall window(home + "/build/Uninstall");
        EXPECT_FALSE(window.FormShow());
    }
    EXPECT_EQ(boxes.texts(), QStringList{notInstalled});
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Error);
    // The refusal must not have touched the program in the build folder.
    EXPECT_EQ(readFile(home + "/build/ZEPLink"), "program");

    install();
    boxes.clear();
    // With No, FormShow() returns false like the refusal above, but after a question instead of an
    // error, and the program stays in place.
    boxes.answer(MsgResult::No);
    {
        TUninstall window(dest + "/Uninstall");
        EXPECT_FALSE(window.FormShow());
    }
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure you want to completely remove 'ZEPLink' and "
                                         "all of its components?"});
    EXPECT_TRUE(QFileInfo::exists(dest + "/ZEPLink"));

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    {
        TUninstall window(dest + "/Uninstall");
        // A child widget counts as visible only while its window is shown, so the checks of the
        // marks need this call.
        window.show();
        ASSERT_TRUE(window.FormShow());
        // FormShow() returns before the removal is through, which leaves time to see the button
        // disabled and the marks hidden.
        EXPECT_FALSE(window.okButton()->isEnabled());
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(window.checkMark(i)->isVisible());
        ASSERT_TRUE(waitFor([&] { return window.finished(); }));
        EXPECT_TRUE(window.okButton()->isEnabled());
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(window.checkMark(i)->isVisible()) << i;
        EXPECT_EQ(window.statusLabel()->text(), "Uninstall succesfully completed.");
        EXPECT_EQ(window.bar()->percent(), 100);
    }
    expectRemoved();

    // No answer is queued, because this time the error is expected to come before any question.
    boxes.clear();
    {
        TUninstall window(dest + "/Uninstall");
        EXPECT_FALSE(window.FormShow());
    }
    EXPECT_EQ(boxes.texts(), QStringList{notInstalled}) << "the second time";
    auto after = personsFiles();
    // The build folder was written after the first listing, so its entries are taken out before
    // the two are compared.
    after.erase(home + "/build");
    after.erase(home + "/build/ZEPLink");
    EXPECT_EQ(after, before);
}

TEST_F(UninstallTest, OkAndTheCloseThatEndingBringsLeaveOnce) {
    install();
    boxes.answer(MsgResult::Yes);
    // An uninstaller started from elsewhere removes the installed one itself: no script here.
    TUninstall window(programDir() + "/Uninstall");
    // Counts how often the window reports its end; every way of leaving used below has to add up
    // to one.
    int ended = 0;
    QObject::connect(&window, &TUninstall::ended, [&] { ++ended; });
    window.show();
    ASSERT_TRUE(window.FormShow());
    // This close has to be refused, as the removal is still under way.
    window.close();
    EXPECT_TRUE(window.isVisible()) << "no leaving while the removal runs";
    ASSERT_TRUE(waitFor([&] { return window.finished(); }));
    window.okButton()->click();
    EXPECT_FALSE(window.isVisible());
    // The window is already gone, so neither another close nor another click may report the end
    // again.
    window.close();
    window.okButton()->click();
    // Lets events that are still waiting be delivered, so that a late second report would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window.result().selfRemovalNeeded);
    EXPECT_FALSE(QFileInfo::exists(dest)) << "the installed uninstaller and its folder went";
}

TEST_F(UninstallTest, TheMakersKeyStaysWhileAnotherProductIsRegistered) {
    install();
    // Registered after install(), so when the removal reaches the maker's key it finds a second
    // product below it.
    setValue(RegistryRoot::LocalMachine, makerKey + "\\ZEP Logger", "Version", "2.0");
    RecordingView view;
    EXPECT_TRUE(remove(view).completed);
    expectRemoved();
    EXPECT_EQ(value(RegistryRoot::LocalMachine, makerKey + "\\ZEP Logger", "Version"), "2.0");
}

TEST_F(UninstallTest, FailedAndCancelledInstallationsLeaveOnlyWhatTheUninstallerRemoves) {
    // Taken once for both cases, so the second is also measured against the state before the
    // first.
    const auto before = personsFiles();
    const struct {
        const char* what;
        QStringList leaveOut; // files missing on the medium
        bool cancel;
    } cases[] = {{"a file missing on the medium", {"_ZEP60._dd"}, false},
                 {"Cancel while copying", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The medium is built anew for each case; otherwise the file left out in the first would
        // be missing in the second too.
        QDir(medium).removeRecursively();
        makeMedium(c.leaveOut);
        boxes.clear();
        {
            Installer::TMain main(medium);
            auto* progress = static_cast<Installer::TInstallProgress*>(
                main.page(Installer::InstallWindowValue::InstallProgress));
            // The jump to the copying page waits until the wizard has really opened with its first
            // page.
            ASSERT_TRUE(waitFor(
                [&] { return main.page(Installer::InstallWindowValue::Welcome1)->isVisible(); }));
            main.page(Installer::InstallWindowValue::Welcome1)->hide();
            Installer::setDestination(main.state(), dest);
            main.SetInstallWindow(Installer::InstallWindowValue::InstallProgress);
            if (c.cancel) {
                // Cancel once the program files are being copied.
                ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dest + "/ZEPLink"); }));
                // The answer is queued before the click, since the click brings up the question.
                boxes.answer(MsgResult::Yes);
                for (QPushButton* button : progress->findChildren<QPushButton*>())
                    if (button->text() == "&Cancel")
                        button->click();
            } else {
                boxes.answer(MsgResult::Ok);
            }
            // A failure and a cancellation both have to end the wizard; the completion page is not
            // waited for.
            ASSERT_TRUE(waitFor([&] { return main.ended(); }));
        }
        EXPECT_FALSE(QFileInfo::exists(applications() + "/ZEPLink/ZEPLink.desktop"))
            << "no entry starts a half-installed program";
        // Cancel can fall before or after the uninstaller was copied, so the two are compared with
        // each other: the entry exists exactly when there is a program for it to start.
        EXPECT_EQ(QFileInfo::exists(applications() + "/ZEPLink/Uninstall ZEPLink.desktop"),
                  QFileInfo::exists(dest + "/Uninstall"));
        ASSERT_TRUE(readUninstallState().Installed) << "the uninstaller recognises what was copied";
        RecordingView view;
        // Removed by an uninstaller that is not the one in the folder: the folder goes at once.
        const RemovalResult result =
            removeInstallation(readUninstallState(), view, programDir() + "/Uninstall");
        EXPECT_TRUE(result.completed);
        EXPECT_EQ(result.kept, QList<KeptItem>{});
        EXPECT_FALSE(QFileInfo::exists(dest));
        EXPECT_FALSE(QFileInfo::exists(applications() + "/ZEPLink"));
        EXPECT_FALSE(keyExists(RegistryRoot::LocalMachine, makerKey));
        EXPECT_EQ(personsFiles(), before);
    }
}

TEST_F(UninstallTest, TheScriptRemovesTheUninstallerAndItsFolderOnceItEnded) {
    const QString runtime = root.filePath("runtime");
    // The first folder name is full of characters a shell would act on, so the script must treat
    // it as plain text. The other two cases give the reasons for a folder to stay: a foreign file
    // in it, or not being made by Setup.
    const struct {
        const char* folder;
        bool otherFile;
        bool removeFolder; // Setup made the folder
    } cases[] = {{"it's a $HOME \"dir\" `id` ;rm %u", false, true},
                 {"plain", true, true},
                 {"made by the person", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = home + '/' + c.folder;
        const QString uninstaller = folder + "/Uninstall";
        writeFile(uninstaller, "program");
        if (c.otherFile)
            writeFile(folder + "/notes.txt", "kept");
        QProcess stillRunning;
        // Stands for the uninstaller that is still running; the script gets its process number and
        // has to wait for it.
        stillRunning.start("sleep", {"1"});
        ASSERT_TRUE(stillRunning.waitForStarted());
        const QString script =
            startSelfRemoval(runtime, uninstaller, stillRunning.processId(), c.removeFolder);
        ASSERT_FALSE(script.isEmpty());
        // The script gets a folder of its own, giving runtime/<folder>/Uninstall.sh, and that
        // folder can be removed as a whole afterwards.
        const QString scriptFolder = QFileInfo(script).absolutePath();
        EXPECT_EQ(QFileInfo(scriptFolder).absolutePath(), runtime);
        EXPECT_EQ(QFileInfo(script).fileName(), "Uninstall.sh");
        const QFileInfo scriptFolderInfo(scriptFolder);
        // If others could write to this folder, they could exchange the script before it runs.
        EXPECT_FALSE(scriptFolderInfo.permission(QFile::WriteGroup) ||
                     scriptFolderInfo.permission(QFile::WriteOther));
        // 200 ms lie well within the one second of the sleep, so the file must still be there; a
        // script that did not wait would have removed it by now.
        QThread::msleep(200);
        EXPECT_TRUE(QFileInfo::exists(uninstaller)) << "removed only after the program ended";
        stillRunning.waitForFinished();
        // The disappearance of the script's own folder is taken as the sign that it is done, so
        // the checks below rely on the script removing that folder last.
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(scriptFolder); }, 5000));
        EXPECT_FALSE(QFileInfo::exists(uninstaller));
        // The first folder goes. "plain" stays because of notes.txt, and "made by the person"
        // stays although it is empty, because removeFolder is false.
        EXPECT_EQ(QFileInfo::exists(folder), c.otherFile || !c.removeFolder);
        EXPECT_TRUE(QFileInfo::exists(home)) << "nothing outside the folder goes";
    }
}

TEST_F(UninstallTest, ALinkPlantedWhereTheScriptWentIsNeverWrittenThrough) {
    // Without a runtime folder the script goes to the shared temporary folder, where anyone can
    // place a link under a name they expect.
    const QString shared = root.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    writeFile(home + "/.profile", "the victim");
    // Writing to shared/Uninstall.sh would follow this link and overwrite .profile in the home.
    ASSERT_TRUE(QFile::link(home + "/.profile", shared + "/Uninstall.sh"));
    const QString uninstaller = dest + "/Uninstall";
    writeFile(uninstaller, "program");
    // This process number lies far above those Linux gives out, so it stands for a program that
    // has already ended and the script has nothing to wait for.
    const QString script = startSelfRemoval(shared, uninstaller, 0x7ffffff0, true);
    ASSERT_FALSE(script.isEmpty());
    EXPECT_NE(script, shared + "/Uninstall.sh");
    // The script must have run to its end before the link and its target are looked at, or later
    // damage would go unseen.
    EXPECT_TRUE(
        waitFor([&] { return !QFileInfo::exists(QFileInfo(script).absolutePath()); }, 5000));
    EXPECT_EQ(readFile(home + "/.profile"), "the victim");
    // isSymLink() looks at the link itself, so this shows that the link was neither replaced by a
    // file nor deleted.
    EXPECT_TRUE(QFileInfo(shared + "/Uninstall.sh").isSymLink()) << "not ours to remove";
    // Nothing was installed here, so the folder held only the uninstaller and goes with it.
    EXPECT_FALSE(QFileInfo::exists(dest));
}

} // namespace
