// The text export on any plot stream: no crash or hang, and a table whose lines all have the
// title's number of columns, with ascending times that are multiples of the compression.
// The first byte picks the delimiter and the compression; record times are folded into
// -4095..4095 so that one input cannot ask for billions of lines.
#include "output/TextExport.h"

#include "FuzzFiles.h"
#include "plot/PlotStream.h"

#include <QBuffer>
#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char delimiter = exportDelimiter(data[0] % 3);
    const int every = exportCompression(data[0] / 3 % 6);
    QByteArray plot(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    for (qsizetype i = 0; i + 8 <= plot.size(); i += 8) {
        const qint32 t = qFromLittleEndian<qint32>(plot.constData() + i);
        qToLittleEndian<qint32>(t % 4096, plot.data() + i);
    }
    QBuffer in;
    in.setData(plot);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fuzzCheck(exportPlotText(in, out, delimiter, every) == StreamResult::Ok);

    const QByteArray text = out.data();
    fuzzCheck(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.left(text.size() - 2).split('\n');
    fuzzCheck(lines.size() >= 2 && lines[0].startsWith("Time(Seconds)"));
    const qsizetype columns = lines[0].count(delimiter);
    qint64 previous = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        fuzzCheck(lines[i].count(delimiter) == columns);
        const qsizetype end = lines[i].indexOf(delimiter); // none when no channel is present
        const qint64 t = lines[i].left(end < 0 ? lines[i].size() : end).trimmed().toLongLong();
        fuzzCheck(t > previous && t % every == 0);
        previous = t;
    }
    return 0;
}
