#include "plot/PlotStreamCheck.h"

#include "plot/PlotStream.h"
#include "plot/RunCheck.h"

#include <QFile>
#include <algorithm>
#include <limits>

namespace {

QString recordAt(qint64 index) {
    return QString("record %1 (byte %2)").arg(index + 1).arg(index * PlotRecord::Size);
}

} // namespace

bool PlotStreamChecker::Feed(const char* bytes, qint64 n) {
    if (!damage.isEmpty())
        return false;
    // The state in locals: the loops run over every record of a long plot.
    qint32 previous = last;
    bool none = first;
    qint64 i = 0;
    bool broken = false;
    while (i < n && !broken) {
        if (!none) {
            // Whole blocks whose (time, channel) keys strictly rise from the last time on keep
            // the rules (a recorder's plot is made of them): the edit passes' vector block
            // check takes them many records at a time.
            const plotpass::RunBlockCheck run{(qint64(previous) << 32) - 1,
                                              std::numeric_limits<qint64>::max(),
                                              ChannelMask(0xFF), 0};
            const int most = int(std::min<qint64>(n - i, qint64(1) << 24));
            const plotpass::RunBlockResult taken =
                plotpass::checkRunBlocks(bytes + i * PlotRecord::Size, nullptr, most, run);
            if (taken.records > 0) {
                previous = qint32(taken.lastKey >> 32);
                i += taken.records;
                continue;
            }
        }
        // The records of a block that does not (times repeated by a channel, channels above
        // 7, the end of the batch, a damaged record) one by one.
        const qint64 end = std::min(n, i + plotpass::RunBlock);
        for (; i < end; ++i) {
            const quint64 word = qFromLittleEndian<quint64>(bytes + i * PlotRecord::Size);
            if (((word >> 32) & 0xFF) >= PlotChannelCount)
                continue;
            const qint32 t = qint32(quint32(word));
            if (t < 0 || (none && t != 0) || t < previous) {
                broken = true;
                break;
            }
            none = false;
            previous = t;
        }
    }
    bytes += i * PlotRecord::Size;
    const qint64 at = index + i;
    index += n;
    good = at;
    first = none;
    last = previous;
    if (i == n)
        return true;
    const qint32 t = qint32(qFromLittleEndian<quint32>(bytes));
    const QString damaged = "damaged plot, cannot be edited: " + recordAt(at);
    if (t < 0)
        damage =
            damaged +
            QString(" has the time %1 s, more than a plot can hold (2147483647 s)").arg(quint32(t));
    else if (none)
        damage = damaged + QString(" is the first and has the time %1 s, not 0").arg(t);
    else
        damage = damaged + QString(" has the time %1 s, before the %2 s of the record ahead of it")
                               .arg(t)
                               .arg(previous);
    return false;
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

qint64 readablePlotRecords(const QString& path, QString* damage, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = path + ": " + f.errorString();
        return -1;
    }
    PlotChunkReader in(f, PlotPassRecords);
    PlotStreamChecker check;
    for (int n; (n = in.buffered()) > 0; in.take(n)) {
        if (!check.Feed(in.bytes(), n)) {
            if (damage)
                *damage = path + ": " + check.Damage();
            return check.GoodRecords();
        }
    }
    if (in.failed()) {
        if (error)
            *error = path + ": " + f.errorString();
        return -1;
    }
    if (damage)
        damage->clear();
    return check.GoodRecords();
}
