// Where the programs find their data and write the person's files, in the program folder's
// layout (build folder, Setup installation) and in the system layout (installed into a
// prefix), with the XDG variables as a desktop sets them or leaves them out.

#include "platform/ProgramLocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The one list for saving and restoring: saved holds the old values in this order, matched by
// index.
const char* const xdgVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                    "XDG_CACHE_HOME", "HOME"};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker makes a file that cannot be opened differ from one that is empty.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A prefix with bin/ and the delivered files in share/zeplink, and a home of its own.
class ProgramLocationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : xdgVariables)
            saved.push_back(qgetenv(name));
        // Only named, not created: the tests can then tell whether the code under test makes
        // folders in it.
        qputenv("HOME", home().toLocal8Bit());
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            qunsetenv(name);
        ASSERT_TRUE(QDir().mkpath(prefix() + "/bin"));
        ASSERT_TRUE(writeFile(prefix() + "/share/zeplink/Presets.zep", "delivered presets"));
        ASSERT_TRUE(writeFile(prefix() + "/share/zeplink/ZEPLink.ini", "Communication port=0\n"));
        // As a package delivers them: read only.
        for (const char* name : {"Presets.zep", "ZEPLink.ini"})
            QFile(prefix() + "/share/zeplink/" + name)
                .setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    void TearDown() override {
        // Runs over saved rather than the list of names, because a SetUp that stopped at its first
        // assertion has saved nothing. A null value means the variable was not set, and it is
        // removed again instead of being set to an empty text.
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i].isNull())
                qunsetenv(xdgVariables[i]);
            else
                qputenv(xdgVariables[i], saved[i]);
    }
    QString prefix() const { return dir.filePath("usr"); }
    QString home() const { return dir.filePath("home"); }
    // Worked out anew at each call, so a test can change the XDG variables first and then ask.
    ProgramLocations installed() const {
        return ProgramLocations::of(prefix() + "/bin", ProgramLayout::System);
    }

    QTemporaryDir dir;
    std::vector<QByteArray> saved;
};

TEST_F(ProgramLocationsTest, TheProgramFolderLayoutKeepsEverythingBesideTheProgram) {
    const QString folder = dir.filePath("opt/ZEPLink");
    // The trailing slash is deliberate: the folders must come out without it, or the joined paths
    // below would hold two.
    const ProgramLocations l = ProgramLocations::of(folder + "/", ProgramLayout::Folder);
    for (const QString& f :
         {l.programFolder, l.dataFolder, l.configFolder, l.userFolder, l.stateFolder})
        EXPECT_EQ(f, folder);
    EXPECT_EQ(l.configFile(), folder + "/ZEPLink.ini");
    EXPECT_EQ(l.userFile("Presets.zep"), folder + "/Presets.zep");
    EXPECT_EQ(l.exponentCalculator(), folder + "/ExponentCalculator");
    // Plots and temporary files are the exception to the layout: they go to the home folder even
    // when everything else lies beside the program.
    EXPECT_EQ(l.graphFolder, home());
    EXPECT_EQ(l.temporaryFolder, home() + "/.cache/ZEPLink");
    EXPECT_EQ(l.registryFoldersKey(), "\\Software\\Kestrel Electronics\\ZEPLink\\Path");
    EXPECT_TRUE(l.registersProgramFolder());
    EXPECT_TRUE(l.makeWritableFolders());
    // Although two of the folders point into home, asking for the writable ones must not create
    // it.
    EXPECT_FALSE(QFileInfo::exists(home())) << "nothing is made outside the program folder";
}

TEST_F(ProgramLocationsTest, AnInstalledProgramReadsThePrefixAndWritesTheXdgFolders) {
    // The last four members are base folders, to which the checks add the program's own subfolder:
    // XDG_CONFIG_HOME set to c in the test folder gives c/ZEPLink/ZEPLink.ini there. Relative
    // values are ignored as the XDG base directory specification demands, so "conf" leads back to
    // .config in the home folder.
    struct Case {
        const char* what;
        QList<QPair<const char*, QString>> environment;
        QString config, user, state, cache;
    };
    const QString h = home();
    const Case cases[] = {
        {"no XDG variables",
         {},
         h + "/.config",
         h + "/.local/share",
         h + "/.local/state",
         h + "/.cache"},
        {"all set",
         {{"XDG_CONFIG_HOME", dir.filePath("c")},
          {"XDG_DATA_HOME", dir.filePath("d")},
          {"XDG_STATE_HOME", dir.filePath("s")},
          {"XDG_CACHE_HOME", dir.filePath("k")}},
         dir.filePath("c"),
         dir.filePath("d"),
         dir.filePath("s"),
         dir.filePath("k")},
        {"relative values count as unset",
         {{"XDG_CONFIG_HOME", "conf"},
          {"XDG_DATA_HOME", "./data"},
          {"XDG_STATE_HOME", "st"},
          {"XDG_CACHE_HOME", "c"}},
         h + "/.config",
         h + "/.local/share",
         h + "/.local/state",
         h + "/.cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, value] : c.environment)
            qputenv(name, value.toLocal8Bit());
        const ProgramLocations l = installed();
        EXPECT_EQ(l.dataFolder, prefix() + "/share/zeplink");
        EXPECT_EQ(l.configFile(), c.config + "/ZEPLink/ZEPLink.ini");
        EXPECT_EQ(l.userFolder, c.user + "/ZEPLink");
        EXPECT_EQ(l.stateFolder, c.state + "/ZEPLink");
        EXPECT_EQ(l.temporaryFolder, c.cache + "/ZEPLink");
        EXPECT_EQ(l.exponentCalculator(), prefix() + "/bin/zeplink-exponent-calculator");
        EXPECT_EQ(l.registryFoldersKey(), "\\Software\\Kestrel Electronics\\ZEPLink\\Folders");
        EXPECT_FALSE(l.registersProgramFolder());
        EXPECT_TRUE(l.makeWritableFolders());
        // These three must exist after the call; the temporary folder is not checked.
        for (const QString& f : {l.configFolder, l.userFolder, l.stateFolder})
            EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
        // Leaves the variables unset for the next case, which relies on starting without them.
        for (const auto& [name, value] : c.environment)
            qunsetenv(name);
    }
}

TEST_F(ProgramLocationsTest, ThePersonsCopiesAreSeededOnceAndThenKept) {
    const ProgramLocations l = installed();
    // Asking for the path is what makes the copy. The folders have not been created beforehand, so
    // the call has to do that as well.
    const QString presets = l.userFile("Presets.zep");
    EXPECT_EQ(presets, home() + "/.local/share/ZEPLink/Presets.zep");
    EXPECT_EQ(contents(presets), "delivered presets");
    // A plain QFile::copy would carry over the read-only permissions of the delivered file, and
    // later saving would fail.
    EXPECT_EQ(QFileInfo(presets).permissions() & QFile::WriteOwner, QFile::WriteOwner)
        << "the copy of a read-only delivered file can be saved into";
    // Such a leftover would also show up in the folder listing at the end, which expects
    // Presets.zep alone.
    EXPECT_FALSE(QFileInfo::exists(presets + ".part"));

    // What the person saved stays, also when the delivered file changes with an update.
    ASSERT_TRUE(writeFile(presets, "my presets"));
    // The delivered file is read only, so an ordinary user cannot open it for writing; removing it
    // needs rights to the folder only, and a new one can then take its place.
    ASSERT_TRUE(QFile::remove(prefix() + "/share/zeplink/Presets.zep"));
    ASSERT_TRUE(writeFile(prefix() + "/share/zeplink/Presets.zep", "newer delivered presets"));
    // The same call that seeded the copy now finds one and leaves it alone, whatever has been
    // delivered since.
    EXPECT_EQ(contents(l.userFile("Presets.zep")), "my presets");

    // The first call copies the delivered settings into the config folder, the second finds them
    // there; both return the path.
    EXPECT_EQ(contents(l.seededConfigFile()), "Communication port=0\n");
    EXPECT_EQ(l.seededConfigFile(), home() + "/.config/ZEPLink/ZEPLink.ini");

    // Nothing delivered: nothing made, the caller's own error follows.
    EXPECT_FALSE(QFileInfo::exists(l.userFile("GraphSchemes.zep")));
    // The settings copy is not listed, as it went to the config folder.
    EXPECT_EQ(QDir(l.userFolder).entryList(QDir::Files), QStringList({"Presets.zep"}));
}

// The layout is one setting for the whole process. It is put back at the end, because other tests
// in the same run, and the first check here when repeated, expect the folder layout.
TEST_F(ProgramLocationsTest, TheLayoutOfTheRunningProgramIsTheFolderOneUnlessItsMainSaysSo) {
    EXPECT_EQ(thisProgramLayout(), ProgramLayout::Folder);
    setThisProgramLayout(ProgramLayout::System);
    EXPECT_EQ(ProgramLocations::ofThisProgram().layout, ProgramLayout::System);
    setThisProgramLayout(ProgramLayout::Folder);
}

} // namespace
