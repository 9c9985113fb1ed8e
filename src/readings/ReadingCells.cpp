/*
 * Lays out a reading's text as glyph codes. Each builder starts from an array that already holds
 * any unit glyphs, and fillFromRight then overwrites the value cells alone. Signs come from a flag
 * and have a cell of their own, so the text's length never moves them.
 */
#include "readings/ReadingCells.h"

#include "link/ChannelText.h"
#include "readings/SpriteLayout.h"

namespace {

// Writes text into cells[first..last] from the right, '.' as point. A text that does not fit
// turns every one of those cells into a dash.
template <size_t N>
void fillFromRight(std::array<quint8, N>& cells, int first, int last, const QString& text,
                   quint8 point = GlyphPoint) {
    // The point takes a cell too: in cells 0 to 4 "12.34" just fits, while "123.45" gives five
    // dashes.
    if (text.size() > last - first + 1) {
        for (int i = first; i <= last; ++i)
            cells[i] = GlyphMinus;
        return;
    }
    // Cells left of a shorter text keep the caller's glyphs: "5.4" in cells 0 to 4 sets only 2, 3
    // and 4. The length check above keeps cell from passing first.
    int cell = last;
    for (qsizetype i = text.size() - 1; i >= 0; --i, --cell) {
        const QChar ch = text[i];
        if (ch.isDigit())
            cells[cell] = quint8(ch.digitValue());
        else if (ch == QLatin1Char('.'))
            cells[cell] = point;
        else
            cells[cell] = GlyphBlank;
    }
}

} // namespace

std::array<quint8, 6> VoltageCells(const QString& text) {
    std::array<quint8, 6> cells{10, 10, 10, 10, 10, GlyphVolt};
    fillFromRight(cells, 0, 4, text);
    return cells;
}

std::array<quint8, 8> CurrentCells(const QString& text, bool negative) {
    std::array<quint8, 8> cells{10, 10, 10, 10, 10, 10, 10, GlyphAmpere};
    // Outside the filled range 1 to 6, so the sign survives even when the value turns to dashes.
    cells[0] = negative ? GlyphMinus : GlyphBlank;
    fillFromRight(cells, 1, 6, text);
    return cells;
}

std::array<quint8, 9> AmphourCells(const QString& text, bool negative) {
    std::array<quint8, 9> cells{10, 10, 10, 10, 10, 10, 10, GlyphAmpere, GlyphHour};
    cells[0] = negative ? GlyphMinus : GlyphBlank;
    fillFromRight(cells, 1, 6, text);
    return cells;
}

QString TimeToGoText(quint16 minutes) {
    return channelText(ChTimeToGo, minutes, 0, QLatin1Char('.'));
}

std::array<quint8, 6> TimeToGoCells(const QString& text, qint32 current, quint16 timeToGo,
                                    bool blinkOn) {
    const quint8 separator = blinkOn ? GlyphSeparatorLit : GlyphPoint;
    if (current >= 0 && timeToGo == 0)
        return {GlyphMinus, GlyphMinus, GlyphMinus, separator, GlyphMinus, GlyphMinus};
    std::array<quint8, 6> cells{10, 10, 10, 10, 10, 10};
    // "5.45" fills cells 2 to 5 with the separator in cell 3, where the dashed form above has it
    // too.
    fillFromRight(cells, 0, 5, text, separator);
    return cells;
}

QList<quint8> TemperatureCells(const QString& text, bool precise, bool noTemperature) {
    // Tested before the text is used, yet precise still sets the length, so the line keeps its 7
    // or 4 cells.
    if (noTemperature) {
        if (precise)
            return {13, 13, 13, 13, 13, GlyphDegree, GlyphCelsius};
        return {13, 13, GlyphDegree, GlyphCelsius};
    }
    if (precise) {
        std::array<quint8, 7> cells{10, 10, 10, 10, 10, GlyphDegree, GlyphCelsius};
        fillFromRight(cells, 0, 4, text);
        return QList<quint8>(cells.begin(), cells.end());
    }
    std::array<quint8, 4> cells{10, 10, GlyphDegree, GlyphCelsius};
    // Two cells hold whole degrees: "21" fits, "100" shows as two dashes.
    fillFromRight(cells, 0, 1, text);
    return QList<quint8>(cells.begin(), cells.end());
}
