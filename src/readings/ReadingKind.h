#pragma once
// The six reading windows. The number is also the window's Tag and the kind token of the
// "Opened reading N" settings.

#include <QString>
#include <optional>

enum class ReadingKind {
    Voltage = 1,
    Current = 2,
    Amphour = 3,
    StateOfCharge = 4,
    TimeToGo = 5,
    Temperature = 6,
};

inline constexpr ReadingKind AllReadingKinds[] = {
    ReadingKind::Voltage,       ReadingKind::Current,  ReadingKind::Amphour,
    ReadingKind::StateOfCharge, ReadingKind::TimeToGo, ReadingKind::Temperature,
};

// The kind with that number, or nothing for a number outside 1..6.
inline std::optional<ReadingKind> readingKindFromTag(int tag) {
    if (tag < 1 || tag > 6)
        return std::nullopt;
    return static_cast<ReadingKind>(tag);
}

inline int readingTag(ReadingKind kind) {
    return static_cast<int>(kind);
}

// `LcdColor`: which of the three coloured copies of the digits, bar strip and level mark.
enum LcdColor { LcdRed = 0, LcdGreen = 1, LcdYellow = 2 };

// The colour a reading draws with. Indexes outside 0..2 (a hand-edited ZEPLink.ini, "no entry
// chosen") draw in red, the default colour, so no copy reaches beyond the three coloured rows
// of the sprite sheet.
inline int shownLcdColor(quint16 color) {
    return color <= LcdYellow ? int(color) : int(LcdRed);
}
