// The conversion of a raw capture on any content: no crash or hang, at most one hold record
// per input record, and a capture whose times never go back gives a plot whose times never go
// back, with at most one record per channel in each group, in channel order.
#include "recording/RecordingConversion.h"

#include "FuzzFiles.h"
#include "plot/PlotStream.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray raw =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in;
    in.setData(raw);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fuzzCheck(convertRecording(in, out) == StreamResult::Ok);

    bool ordered = true;
    qint32 previous = 0;
    for (qsizetype i = 0; i + 8 <= raw.size(); i += 8) {
        const PlotRecord r = PlotRecord::fromBytes(raw.constData() + i);
        if (r.Time < previous)
            ordered = false;
        previous = r.Time;
    }
    const QByteArray plot = out.data();
    fuzzCheck(plot.size() % 8 == 0 && plot.size() <= 2 * (raw.size() / 8) * 8);
    PlotRecord last;
    for (qsizetype i = 0; i < plot.size(); i += 8) {
        const PlotRecord r = PlotRecord::fromBytes(plot.constData() + i);
        fuzzCheck(r.Channel < PlotChannelCount);
        if (ordered && i > 0)
            fuzzCheck(r.Time > last.Time || (r.Time == last.Time && r.Channel > last.Channel));
        last = r;
    }
    return 0;
}
