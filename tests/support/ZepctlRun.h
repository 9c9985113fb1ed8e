#pragma once
// Runs the built zepctl with arguments and collects its exit code and output; checks a table of
// runs against their exit codes and error texts.

#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

struct ZepctlRun {
    int code;
    QString out;
    QString err;
};

inline ZepctlRun zepctl(const QStringList& args) {
    QProcess p;
    p.start(programDir() + "/zepctl", args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// One run in a table of cases: the exit code and a text the error output holds.
struct ZepctlCase {
    QStringList args;
    int code;
    QString inError;
};

inline void expectZepctlCases(const QList<ZepctlCase>& cases) {
    for (const ZepctlCase& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ZepctlRun r = zepctl(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.inError)) << r.err.toStdString();
    }
}
