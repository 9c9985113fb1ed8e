#include "plot/PlotFileCopy.h"

#include <QFile>
#include <QSaveFile>

bool copyPlotFile(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = from + ": " + in.errorString();
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = to + ": " + out.errorString();
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (error)
                *error = from + ": " + in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(buf, n) != n)
            break;
    }
    if (!out.commit()) {
        if (error)
            *error = to + ": " + out.errorString();
        return false;
    }
    return true;
}
