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
