// zepctl's workshop commands against the simulator: program and verify from a preset with
// the batch programmer's log lines, the super lock from a file or the environment, the
// refusals that send nothing, and presets saved from a monitor and removed.

#include "SimHarness.h"
#include "TestSupport.h"

#include "config/PresetFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Eight characters in mixed case: long enough for the six-character minimum, and different from
// its own lower-case spelling, which the unlock step uses.
const char* const Password = "Garage#7";

// Puts the device option ahead of the subcommand, so {"unlock", "garage#8"} runs as monitor
// --device DEVICE unlock garage#8.
QStringList monitorArgs(const QString& device, const QStringList& rest) {
    return QStringList{"monitor", "--device", device} + rest;
}

// Gives each test its own temporary folder with a copy of the presets file and a password file, so
// saving and removing presets never touches the file in the program folder.
class Workshop : public ::testing::Test {
protected:
    void SetUp() override {
        presets = dir.filePath("Presets.zep");
        // QFile::copy does not overwrite, which is fine in a fresh folder. A fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(QFile::copy(programDir() + "/Presets.zep", presets));
        // The copy takes over the permissions of its source. If that is read-only, saving or
        // removing presets would fail without this.
        QFile::setPermissions(presets, QFile::ReadOwner | QFile::WriteOwner);
        passwordFile = dir.filePath("password");
        QFile f(passwordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The newline must not become part of the password: the monitor locked from this file is
        // later unlocked with the bare word. The text is written out when f closes at the end of
        // SetUp.
        f.write(QByteArray(Password) + "\n");
    }
    // No output of any command may show the password.
    void expectNoPassword(const ToolResult& r) {
        // Letter case is ignored because a lower-case spelling unlocks the monitor too, so
        // printing that would give the password away as well.
        EXPECT_FALSE((r.out + r.err).contains(Password, Qt::CaseInsensitive));
    }
    QTemporaryDir dir;
    QString presets;
    QString passwordFile;
};

// The steps share one simulator and build on each other: program, lock, try to change, unlock,
// clear, lock again. Moving a step changes the lock state that the later ones rely on.
TEST_F(Workshop, ProgramVerifyLockAndUnlockPrintTheDialogsLines) {
    SimProcess sim({"--interval", "300"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    TFunctionDump preset;
    ASSERT_TRUE(loadPreset("Default", preset, presets));

    ToolResult r = runZepctl(monitorArgs(sim.device, {"program", "Default", "--presets", presets}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.lines(), (QStringList{"Programming settings...Ok!", "Verifying settings...Ok!",
                                      "Device programmed succesfully."}));

    r = runZepctl(monitorArgs(sim.device, {"verify", "Default", "--presets", presets}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.lines(), QStringList{"Verifying settings...Ok!"});

    // The lock lines come after the verify line. A locked simulator keeps its settings, so locking
    // first would make a new preset fail.
    r = runZepctl(monitorArgs(
        sim.device, {"program", "Default", "--presets", presets, "--lock-file", passwordFile}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.lines(),
              (QStringList{"Programming settings...Ok!", "Verifying settings...Ok!",
                           "Checking super-lock password...Ok!", "Programming super-lock...Ok!",
                           "Device programmed succesfully."}));
    expectNoPassword(r);

    // Another preset cannot go onto the locked monitor.
    const QString other = presets.left(presets.size() - 4) + "-other.zep";
    PresetRecord changed;
    changed.setPresetName("Boat");
    changed.PresetSettings = preset;
    // The preset must differ from what the monitor holds. With equal settings the verify step
    // would pass even though the write was ignored. The sum is an int, hence the cast back to 16
    // bits.
    changed.PresetSettings.Capacity = uint16_t(preset.Capacity + 10);
    // The copy is Presets-other.zep beside the original: the last four characters, ".zep", are cut
    // off before the new ending is added.
    QFile::copy(presets, other);
    savePreset(changed, other);
    r = runZepctl(monitorArgs(sim.device, {"program", "Boat", "--presets", other}));
    EXPECT_EQ(r.exitCode, 1);
    // Programming still reports Ok on a locked monitor; only the verify step reveals that the
    // settings did not change.
    EXPECT_EQ(r.lines(), (QStringList{"Programming settings...Ok!", "Verifying settings...Failed!",
                                      "There were errors during programming!"}));
    // A separate run confirms that the monitor still does not hold the Boat settings.
    r = runZepctl(monitorArgs(sim.device, {"verify", "Boat", "--presets", other}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(), QStringList{"Verifying settings...Failed!"});

    // Only the right password unlocks; letter case does not matter.
    r = runZepctl(monitorArgs(sim.device, {"unlock", "garage#8"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << qPrintable(r.err);
    // Also shows that the wrong password left the lock in place.
    r = runZepctl(monitorArgs(sim.device, {"clear-history"}));
    EXPECT_EQ(r.exitCode, 1) << "nothing is cleared on a locked monitor";

    // Started by hand because runZepctl takes no environment.
    QProcess unlock;
    // setProcessEnvironment replaces the whole environment, so the variable is added to a copy of
    // the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEPLINK_SUPERLOCK_PASSWORD", QString(Password).toLower());
    unlock.setProcessEnvironment(env);
    unlock.start(programDir() + "/zepctl", monitorArgs(sim.device, {"unlock", "--password-env"}));
    ASSERT_TRUE(unlock.waitForFinished(10000));
    EXPECT_EQ(unlock.exitCode(), 0) << unlock.readAllStandardError().constData();
    EXPECT_EQ(unlock.readAllStandardOutput(), "Super Lock succesfully disabled!\n");

    // The same command failed while the monitor was locked, so its success now shows that the lock
    // was what stopped it.
    r = runZepctl(monitorArgs(sim.device, {"clear-history"}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.lines(), QStringList{"History data succesfully cleared!"});
    r = runZepctl(monitorArgs(sim.device, {"lock", Password}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.lines(), QStringList{"Super Lock succesfully enabled!"});
    // Here the password was given as an argument instead of in a file, and it must not be echoed
    // either.
    expectNoPassword(r);
}

// Runs a table of bad requests against one simulator and then looks in its log. In this table exit
// code 2 goes with a password that breaks a rule or cannot be read, 1 with a preset or presets
// file that is missing or damaged.
TEST_F(Workshop, RefusalsSendNothing) {
    SimProcess sim({"--interval", "300"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    struct Case {
        QStringList args;
        int exitCode;
        const char* message; // part of the one line on standard error
    };
    QFile::copy(presets, dir.filePath("broken.zep"));
    QFile broken(dir.filePath("broken.zep"));
    ASSERT_TRUE(broken.open(QIODevice::Append));
    broken.write("x"); // a partial record
    // Writes out the buffered byte. Until then zepctl, a separate process, could still find an
    // intact file.
    broken.close();
    const Case cases[] = {
        {{"program", "Default", "--presets", presets, "--lock", "short"},
         2,
         "at least 6 characters"},
        {{"program", "Default", "--presets", presets, "--lock", "a=bcdef"},
         2,
         "cannot contain any of the following characters"},
        {{"lock", " spaced "}, 2, "cannot start or end with a space"},
        {{"program", "Nowhere", "--presets", presets}, 1, "no preset named 'Nowhere'"},
        {{"program", "Default", "--presets", dir.filePath("missing.zep")}, 1, "missing.zep"},
        {{"verify", "Default", "--presets", broken.fileName()}, 1, "broken.zep"},
        {{"program", "Default", "--presets", presets, "--lock-file", dir.filePath("none")},
         2,
         "none: cannot be read"},
    };
    for (const Case& c : cases) {
        // Names the arguments in any failure message, since all cases share the same checks.
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const ToolResult r = runZepctl(monitorArgs(sim.device, c.args));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
        EXPECT_TRUE(r.err.contains(c.message)) << qPrintable(r.err);
        EXPECT_EQ(r.err.count('\n'), 1) << qPrintable(r.err);
    }
    // Checked once after the loop: the log covers the whole run, so a command with either code
    // sent by any of the cases would show up here.
    EXPECT_TRUE(sim.commandsReceived(0x71).isEmpty());
    EXPECT_TRUE(sim.commandsReceived(0x74).isEmpty());
}

TEST_F(Workshop, AMonitorThatDoesNotAnswerEndsWithOneLineAfterAboutThreeSeconds) {
    SimProcess sim({"--deaf", "--silence-after", "0"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    // Started only once the simulator is up, so its start does not count towards the measured
    // wait.
    QElapsedTimer clock;
    clock.start();
    const ToolResult r =
        runZepctl(monitorArgs(sim.device, {"program", "Default", "--presets", presets}));
    EXPECT_EQ(r.exitCode, 1);
    // The promise is the wait of three seconds for an answer; that the wait ends at all is
    // shown by the program ending by itself (the runner's deadline would fail it otherwise).
    // How much longer a loaded machine takes is no fault of the program's.
    EXPECT_GE(clock.elapsed(), 2900);
    // Not even the "Programming settings" line may appear when no answer came.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.count('\n'), 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(sim.device)) << qPrintable(r.err);
}

TEST_F(Workshop, PresetsAreSavedFromAMonitorAndRemovedWithTheDialogsRules) {
    SimProcess sim({"--interval", "300"});
    ASSERT_TRUE(sim.running()) << qPrintable(sim.startError);
    // The baseline for the whole test: one name more after the save, and the identical list after
    // the removal.
    const QStringList before = loadPresetNames(presets);
    ASSERT_TRUE(before.contains("Default"));

    ToolResult r = runZepctl(
        {"presets", "save", "Default", "--from-device", sim.device, "--presets", presets});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "zepctl: Unable to overwrite the default preset!\n");
    // The default preset stays even when --yes is given.
    r = runZepctl({"presets", "remove", "Default", "--presets", presets, "--yes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "zepctl: Unable to remove the default preset!\n");

    r = runZepctl({"presets", "save", "Boat", "--from-device", sim.device, "--presets", presets});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    QStringList names = loadPresetNames(presets);
    EXPECT_EQ(names.size(), before.size() + 1);
    QStringList sorted = names;
    // Orders by Latin-1 byte values, not by the rules of a language, so capitals come before small
    // letters: "Zebra" sorts ahead of "apple".
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
    // A new preset has to land at its sorted place; one merely appended could break the order.
    EXPECT_EQ(names, sorted);
    TFunctionDump saved;
    ASSERT_TRUE(loadPreset("Boat", saved, presets));
    // Shows that the saved settings came from the monitor.
    EXPECT_EQ(saved.Capacity, 200) << "the simulator's capacity";

    r = runZepctl({"presets", "remove", "Boat", "--presets", presets, "--yes"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(loadPresetNames(presets), before);
    // No side file with this extension may remain next to the presets after they were changed.
    EXPECT_FALSE(QFile::exists(dir.filePath("Presets.~ze")));
}

} // namespace
