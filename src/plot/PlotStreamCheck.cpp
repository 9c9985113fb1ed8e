#include "plot/PlotStreamCheck.h"

#include "plot/PlotStream.h"

#include <QFile>

namespace {

QString recordAt(qint64 index) {
    return QString("record %1 (byte %2)").arg(index + 1).arg(index * PlotRecord::Size);
}

} // namespace

QString checkEditablePlot(QIODevice& device, const QString& name) {
    const QString damaged = name + ": damaged plot, cannot be edited: ";
    PlotChunkReader in(device, PlotPassRecords);
    qint64 index = 0;
    bool first = true;
    qint32 last = 0;
    for (int n; (n = in.buffered()) > 0; in.take(n)) {
        const char* p = in.bytes();
        for (int i = 0; i < n; ++i, ++index, p += PlotRecord::Size) {
            const quint64 word = qFromLittleEndian<quint64>(p);
            if (((word >> 32) & 0xFF) >= PlotChannelCount)
                continue;
            const qint32 t = qint32(quint32(word));
            if (t < 0)
                return damaged + recordAt(index) +
                       QString(" has the time %1 s, more than a plot can hold (2147483647 s)")
                           .arg(quint32(t));
            if (first && t != 0)
                return damaged + recordAt(index) +
                       QString(" is the first and has the time %1 s, not 0").arg(t);
            if (t < last)
                return damaged + recordAt(index) +
                       QString(" has the time %1 s, before the %2 s of the record ahead of it")
                           .arg(t)
                           .arg(last);
            first = false;
            last = t;
        }
    }
    if (in.failed())
        return name + ": " + device.errorString();
    return {};
}

QString checkEditablePlot(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return path + ": " + f.errorString();
    return checkEditablePlot(f, path);
}
