#pragma once
// Shared by the plot commands: the usage message and the check that two paths name one file.

#include "ZepctlCommand.h"

#include <QFileInfo>
#include <QString>
#include <cstdio>

namespace zepctl {

inline int usage(const char* text, const QString& problem) {
    std::fprintf(stderr, "zepctl: %s\nusage: %s\n", qPrintable(problem), text);
    return ExitUsage;
}

// Writing an output over an input would lose the input.
inline bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace zepctl
