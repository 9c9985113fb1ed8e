#include "plot/PlotStreamCheck.h"

#include "plot/PlotStream.h"

#include <QFile>

namespace {

QString recordAt(qint64 index) {
    return QString("record %1 (byte %2)").arg(index + 1).arg(index * PlotRecord::Size);
}

} // namespace

bool PlotStreamChecker::Feed(const char* bytes, qint64 n) {
    if (!damage.isEmpty())
        return false;
    const QString damaged = "damaged plot, cannot be edited: ";
    for (qint64 i = 0; i < n; ++i, ++index, bytes += PlotRecord::Size) {
        const quint64 word = qFromLittleEndian<quint64>(bytes);
        if (((word >> 32) & 0xFF) >= PlotChannelCount)
            continue;
        const qint32 t = qint32(quint32(word));
        if (t < 0) {
            damage = damaged + recordAt(index) +
                     QString(" has the time %1 s, more than a plot can hold (2147483647 s)")
                         .arg(quint32(t));
            return false;
        }
        if (first && t != 0) {
            damage = damaged + recordAt(index) +
                     QString(" is the first and has the time %1 s, not 0").arg(t);
            return false;
        }
        if (t < last) {
            damage = damaged + recordAt(index) +
                     QString(" has the time %1 s, before the %2 s of the record ahead of it")
                         .arg(t)
                         .arg(last);
            return false;
        }
        first = false;
        last = t;
    }
    return true;
}

QString checkEditablePlot(QIODevice& device, const QString& name) {
    PlotChunkReader in(device, PlotPassRecords);
    PlotStreamChecker check;
    for (int n; (n = in.buffered()) > 0; in.take(n))
        if (!check.Feed(in.bytes(), n))
            return name + ": " + check.Damage();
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
