// zepctl monitor publish refuses a bad command line with exit code 2 before it opens anything.

#include "ZepctlRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString Secret = "s3cret-Pa55word";

// Usage errors end with exit code 2 before anything is opened; a password typed on the command
// line is refused without being repeated.
TEST(MqttPublish, UsageErrors) {
    const QStringList start{"monitor", "--device", "/nonexistent/zep60", "publish"};
    const QList<ZepctlCase> cases = {
        {start, 2, "publish needs --broker"},
        {start + QStringList{"--broker"}, 2, "--broker needs a value"},
        {start + QStringList{"--broker", "hub:0"}, 2, "--broker needs HOST or HOST:PORT"},
        {start + QStringList{"--broker", "hub:65536"}, 2, "--broker needs HOST or HOST:PORT"},
        {start + QStringList{"--broker", "[::1"}, 2, "--broker needs HOST or HOST:PORT"},
        {start + QStringList{"--broker", "hub", "--password", Secret}, 2,
         "never taken from the command line"},
        {start + QStringList{"--broker", "hub", "--password=" + Secret}, 2,
         "never taken from the command line"},
        {start + QStringList{"--broker", "hub", "--topic", "home/#"}, 2, "no topic prefix"},
        {start + QStringList{"--broker", "hub", "--id", "my boat"}, 2, "--id: 'my boat'"},
        {start + QStringList{"--broker", "hub", "--interval", "0"}, 2, "--interval needs"},
        {start + QStringList{"--broker", "hub", "--interval", "soon"}, 2, "--interval needs"},
        {start + QStringList{"--broker", "hub", "--password-file", "/etc/hostname"}, 2,
         "--password-file needs --username"},
        {start + QStringList{"--broker", "hub", "--username", "u", "--password-file",
                             "/nonexistent/pw"},
         2, "/nonexistent/pw: cannot be read"},
        {start + QStringList{"--broker", "hub", "--cafile", "/nonexistent/ca.crt"}, 2,
         "/nonexistent/ca.crt cannot be read"},
        {start + QStringList{"--broker", "hub", "--retain"}, 2, "unexpected '--retain'"},
    };
    expectZepctlCases(cases);
    // A pipe given as the password file would wait for a writer for ever; a line break in the
    // topic would only fail much later, at the broker's library.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("password");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    expectZepctlCases({
        {start + QStringList{"--broker", "hub", "--username", "u", "--password-file", fifo}, 2,
         fifo + ": not a regular file"},
        {start + QStringList{"--broker", "hub", "--topic", "home\nboat"}, 2, "no topic prefix"},
    });
    for (const ZepctlCase& c : cases) {
        if (c.inError.contains("command line")) {
            EXPECT_FALSE(zepctl(c.args).err.contains(Secret));
        }
    }
}

} // namespace
