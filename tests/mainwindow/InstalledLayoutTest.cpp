// ZEPLink as installed into a prefix (the package): it reads what it delivers from
// <prefix>/share/zeplink and writes the person's files into their XDG folders, never into the
// prefix; it keeps its folders in the registry without claiming a Setup installation.

#include "FakeSerialPort.h"
#include "TestSupport.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The order counts: saved[i] holds the old value of environment[i], and TearDown pairs them by
// index.
const char* const environment[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                   "XDG_STATE_HOME", "XDG_CACHE_HOME",  "ZEPLINK_REGISTRY"};

// Every file below the folder with its size and time of change.
QStringList listing(const QString& folder) {
    QStringList out;
    // Hidden is needed for entries that start with a dot. AllEntries includes folders, so even a
    // new empty folder changes the listing.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        out << QString("%1 %2 %3")
                   .arg(f.filePath())
                   .arg(f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so without sorting two listings of the same tree could
    // differ.
    out.sort();
    return out;
}

// Home, prefix and registry store all lie in one temporary folder, so the test can compare the
// prefix before and after a run without touching the real home of the person running it.
class InstalledLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // qgetenv gives a null array for a variable that is not set and an empty one for a
        // variable set to nothing. TearDown needs that difference to restore either state.
        for (const char* name : environment)
            saved.push_back(qgetenv(name));
        // With the XDG variables gone, the folders follow from HOME by the standard defaults, such
        // as .config and .local/share, which the test spells out.
        for (const char* name : environment)
            qunsetenv(name);
        qputenv("HOME", home().toLocal8Bit());
        qputenv("ZEPLINK_REGISTRY", dir.filePath("registry").toLocal8Bit());

        const QString data = prefix() + "/share/zeplink";
        // The window is given bin as its program folder, so the delivered data is found beside it
        // under share and not in bin itself.
        ASSERT_TRUE(QDir().mkpath(prefix() + "/bin") && QDir().mkpath(data + "/help"));
        for (const char* name : {"ZEP60.ddb", "GraphSchemes.zep", "Presets.zep"})
            ASSERT_TRUE(QFile::copy(QDir(programDir()).filePath(name), data + '/' + name));
        ASSERT_TRUE(
            QFile::copy(QDir(sourceDir()).filePath("data/ZEPLink.ini"), data + "/ZEPLink.ini"));
        // The layout is set for the whole process, not for one window, so TearDown must put Folder
        // back for the tests that follow.
        setThisProgramLayout(ProgramLayout::System);
    }
    void TearDown() override {
        setThisProgramLayout(ProgramLayout::Folder);
        // The bound is saved.size(), so if SetUp stopped before saving anything, nothing is
        // changed here.
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i].isNull())
                qunsetenv(environment[i]);
            else
                qputenv(environment[i], saved[i]);
    }
    QString prefix() const { return dir.filePath("usr"); }
    QString home() const { return dir.filePath("home"); }

    // The fake port goes in before FormCreate runs. The window is returned even when FormCreate
    // fails, so callers must look at created.
    std::unique_ptr<TMain> create() {
        auto main = std::make_unique<TMain>(prefix() + "/bin");
        main->monitor()->setSerialPort(std::make_shared<FakeSerialPort>());
        created = main->FormCreate();
        return main;
    }

    QTemporaryDir dir;
    std::vector<QByteArray> saved;
    MessageBoxRecorder boxes;
    bool created = false;
};

TEST_F(InstalledLayout, ThePersonsFilesGoToTheXdgFoldersAndThePrefixStaysAsDelivered) {
    // Taken before the first window exists, so that the later comparison covers start, run and
    // exit.
    const QStringList delivered = listing(prefix());
    {
        // The block destroys the first window before its files are read and before a second one
        // starts.
        auto main = create();
        ASSERT_TRUE(created) << boxes.texts().join('\n').toStdString();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
        EXPECT_EQ(main->settings().value("COM1 device"), "/dev/ttyUSB0")
            << "the delivered configuration was read";
        EXPECT_EQ(main->paths().TemporaryPath, home() + "/.cache/ZEPLink/");
        EXPECT_EQ(main->paths().GraphPath, home() + "/Documents/ZEPLink/");
        EXPECT_TRUE(QFileInfo(main->paths().GraphPath).isDir());
        EXPECT_EQ(main->schemesFile(), home() + "/.local/share/ZEPLink/GraphSchemes.zep");
        EXPECT_TRUE(QFileInfo::exists(main->schemesFile())) << "seeded from the delivered one";
        EXPECT_TRUE(QFileInfo(home() + "/.local/state/ZEPLink").isDir())
            << "the folder of a recording's capture";
        // Changed while the program runs and before close(), so that the second start below has a
        // choice to bring back that differs from the default.
        main->paths().GraphPath = dir.filePath("plots/");
        main->close();
    }
    QFile ini(home() + "/.config/ZEPLink/ZEPLink.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Window position=")) << "written at exit";
    // Sizes and times are part of each entry, so a delivered file rewritten with the same content
    // would show up too.
    EXPECT_EQ(listing(prefix()), delivered) << "nothing written into the prefix";

    Registry reg(RegistryRoot::LocalMachine);
    EXPECT_FALSE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Path"))
        << "Setup and Uninstall take that key for an installation in a folder of its own";
    ASSERT_TRUE(reg.openKeyReadOnly("\\Software\\Kestrel Electronics\\ZEPLink\\Folders"));
    EXPECT_EQ(reg.readString("Application"), "");
    reg.closeKey();

    // The folders chosen in the last run come back.
    auto again = create();
    // Each create() overwrites created, so this is the result of the second start.
    ASSERT_TRUE(created);
    EXPECT_EQ(again->paths().GraphPath, dir.filePath("plots/"));
}

} // namespace
