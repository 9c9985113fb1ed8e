#pragma once
// The list values of ZEPLink.ini that describe the windows open at exit ("Opened reading N",
// "Opened graph N", "Opened last N") and the reading of integer keys. Lines whose key begins
// with "Opened" form a block at the end of the file.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class SettingsList;

// An integer key: throws EConvertError when the key is missing or not a whole number.
int readIntegerKey(const SettingsList& settings, const QString& key);
bool readBooleanKey(const SettingsList& settings, const QString& key);

struct OpenedReading {
    int kind = 0; // ReadingKind 1..6
    int left = 0;
    int top = 0;
};

// The saved state of a graph window: document, frame, selection, the seven axes (time,
// voltage, current, amphours, state-of-charge, time-to-go, temperature) and the shown channels.
struct OpenedGraph {
    struct Axis {
        int64_t origin = 0;
        int scale = 1;
    };
    QString documentName;
    int left = 0, top = 0, width = 0, height = 0, state = 0;
    int selectionStart = 0, selectionEnd = 0;
    std::array<Axis, 7> axes;
    int channelMask = 1;
};

QString openedReadingKey(int n);
QString openedGraphKey(int n);
QString openedLastKey(int n);

QString formatOpenedReading(const OpenedReading& entry);
// Missing tokens read as 0; throws EConvertError for a token that is not a whole number.
OpenedReading parseOpenedReading(QString value);

QString formatOpenedGraph(const OpenedGraph& entry);
// Scales and the channel set are raised to at least 1 and the channel set keeps its low eight
// bits; a time scale of -2 or below (pixels per second, negated) is kept as it is. Throws
// EConvertError for a token that is not a whole number.
OpenedGraph parseOpenedGraph(QString value);

// Whether a file name can be kept in an entry and read back the same: not when it holds a line
// break (it would split the line) or '<' or '>' (they bound the name).
bool fitsOpenedEntry(const QString& fileName);

// The entries' format: the fields above, separated by single blanks. Fields added later go
// after the last one, so that an older reader ignores them and a newer reader takes a
// missing trailing field as its default.

QString formatOpenedLast(const QString& fileName);
QString parseOpenedLast(QString value);

// Removes the "Opened" entries before they are written anew: every line whose key is one of
// the three entry keys followed by its number, wherever it is (a key appended after the block
// would otherwise keep stale entries alive), and no other line.
void removeOpenedBlock(SettingsList& settings);
