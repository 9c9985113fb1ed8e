#include "output/TextExport.h"

#include "link/ChannelText.h"
#include "plot/PlotStream.h"

#include <QIODevice>
#include <array>
#include <charconv>

namespace {

// Held raw values start at their channel's absent marker: 32767 for the signed channels,
// 65535 for the others. A channel is a column when its value is no longer absent at time 0.
constexpr quint16 absentMarker(int channel) {
    return plotChannelSigned(channel) ? 0x7FFF : 0xFFFF;
}

// Time-to-go is recorded in minutes; the column gives hours with two decimals of the hour (as
// a spreadsheet can take them: 345 min -> 5.75), and its title says so.
const char* const ColumnTitles[PlotChannelCount] = {
    "Voltage",         "Current",           "Amphours",    "KiloWatthours",
    "State-of-Charge", "Time-to-go(Hours)", "Temperature", "Monitor status"};

// The channel table's number for a record's value, with the plot's decimals; time-to-go in
// hours (the column title says so).
QByteArray valueText(int channel, quint16 raw) {
    if (channel == ChTimeToGo)
        return clockHoursText(raw).toLatin1();
    return channelNumber(channel, plotChannelValue(channel, raw),
                         channelFacts(channel).plotDecimals)
        .toLatin1();
}

// Collects lines and writes them in large blocks.
class LineWriter {
public:
    explicit LineWriter(QIODevice& device) : dev(device) { buf.reserve(BlockSize + 4096); }
    // One line: the time, then the prepared tail (delimiters and values).
    void line(qint64 t, const QByteArray& tail) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, t).ptr;
        buf.append(digits, end - digits);
        buf.append(tail);
        buf.append("\r\n", 2);
        if (buf.size() >= BlockSize)
            flush();
    }
    void text(const QByteArray& line) {
        buf.append(line);
        buf.append("\r\n", 2);
    }
    bool flush() {
        if (!failed && !writeFully(dev, buf.constData(), buf.size()))
            failed = true;
        buf.clear();
        return !failed;
    }
    bool ok() const { return !failed; }

private:
    static constexpr qsizetype BlockSize = 1 << 16;
    QIODevice& dev;
    QByteArray buf;
    bool failed = false;
};

} // namespace

char exportDelimiter(int item) {
    static const char delimiters[] = {'\t', ',', ';'};
    return item >= 0 && item < 3 ? delimiters[item] : '\t';
}

int exportCompression(int item) {
    static const int every[] = {1, 6, 10, 60, 100, 600};
    return item >= 0 && item < 6 ? every[item] : 1;
}

StreamResult exportPlotText(QIODevice& plot, QIODevice& text, char delimiter, int every,
                            const ExportProgress& progress) {
    if (every < 1)
        every = 1;
    PlotChunkReader in(plot);
    LineWriter out(text);
    std::array<quint16, PlotChannelCount> held;
    for (int c = 0; c < PlotChannelCount; ++c)
        held[c] = absentMarker(c);
    ChannelMask columns = 0;
    // Texts are made again only for channels whose value changed, and the line's tail only
    // when a line is written after a change.
    std::array<QByteArray, PlotChannelCount> texts;
    ChannelMask stale = 0;
    QByteArray tail;
    const auto refreshTail = [&] {
        if (!(stale & columns))
            return;
        tail.truncate(0); // keeps its storage
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (!(columns & channelBit(c)))
                continue;
            if (stale & channelBit(c))
                texts[c] = valueText(c, held[c]);
            tail += delimiter;
            tail += texts[c];
        }
        stale = 0;
    };

    const qint64 total = plot.isSequential() ? 0 : plot.size();
    qint64 steps = 0;
    const PlotRecord* r = in.peek();
    for (qint64 t = 0;; ++t) {
        if (progress && (steps++ & 0xFFF) == 0 &&
            !progress(total > 0 ? double(plot.pos()) / double(total) : 0.0))
            throw ExportCancelled();
        // A record behind t (a stream whose times go backwards) is taken now rather than
        // never, which would leave the export running forever.
        while (r && r->Time <= t) {
            if (r->Channel < PlotChannelCount && held[r->Channel] != r->Value) {
                held[r->Channel] = r->Value;
                stale |= channelBit(r->Channel);
            }
            in.take();
            r = in.peek();
        }
        if (t == 0) {
            QByteArray title = "Time(Seconds)";
            for (int c = 0; c < PlotChannelCount; ++c) {
                if (held[c] != absentMarker(c)) {
                    columns |= channelBit(c);
                    title += delimiter;
                    title += ColumnTitles[c];
                }
            }
            out.text(title);
            stale = 0xFF;
        }
        if (t % every == 0) {
            refreshTail();
            out.line(t, tail);
        }
        if (!r)
            break;
        // Up to the next record every line repeats the same values.
        if (r->Time > t + 1) {
            const qint64 next = r->Time;
            refreshTail();
            for (qint64 u = (t / every + 1) * every; u < next && out.ok(); u += every)
                out.line(u, tail);
            t = next - 1;
        }
        if (!out.ok())
            break;
    }
    if (!out.flush())
        return StreamResult::WriteFailed;
    if (in.failed())
        return StreamResult::ReadFailed;
    return StreamResult::Ok;
}

void exportPlotTextFile(const QString& plotFile, const QString& textFile, char delimiter, int every,
                        const ExportProgress& progress) {
    // The cancellation leaves through convertStreamFile, whose unfinished target is dropped.
    convertStreamFile(plotFile, textFile, [&](QIODevice& plot, QIODevice& text) {
        return exportPlotText(plot, text, delimiter, every, progress);
    });
}
