// --version and --help of every program of the build: the version of the build on standard
// output, the help, exit code 0 and nothing else, also while ZEPLink is running already (the
// answer comes before the one-copy check).

#include "TestSupport.h"
#include "platform/ProgramVersion.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Finished {
    int exitCode = -1;
    QString out, err;
};

Finished run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProgram(QDir(programDir()).filePath(program));
    p.setArguments(args);
    p.start();
    Finished r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(StandardOptions, EveryProgramAnswersVersionAndHelp) {
    // This test holds the lock a running ZEPLink would hold, in a runtime folder of its own.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    SingleInstance running("XYZ");
    ASSERT_TRUE(running.isFirst());
    for (const char* program : {"ZEPLink", "zepctl", "zep60-sim", "ExponentCalculator"}) {
        SCOPED_TRACE(program);
        for (const char* option : {"--version", "-V"}) {
            const Finished r = run(program, {option});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.out, QString(program) + ' ' + programVersion() + '\n');
            EXPECT_EQ(r.err, "");
        }
        for (const char* option : {"--help", "-h"}) {
            const Finished r = run(program, {option});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(r.out.startsWith("usage: ", Qt::CaseInsensitive)) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains("--version")) << "the help names the options";
            EXPECT_TRUE(r.out.contains("Exit status")) << "and the exit codes";
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(StandardOptions, ZepctlWithoutACommandShowsItsUsageAsAnError) {
    const Finished r = run("zepctl", {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("usage: zepctl")) << r.err.toStdString();
}

} // namespace
