#pragma once
// Runs the built zepctl with arguments and collects its exit code and output.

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
