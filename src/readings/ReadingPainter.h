#pragma once
// The six painting routines' pictures: every reading is composed in the back buffer, top left
// corner at 0, 0, from sprite sheet rectangles only. Pure: the picture depends on nothing but
// the arguments.

#include "readings/ReadingValues.h"
#include "readings/ReadingWindow.h"

class DisplaySurface;

void composeReading(const ReadingState& state, const ReadingValues& values, bool blinkOn,
                    DisplaySurface& back, const DisplaySurface& sprites);

// The state-of-charge window's hint: the value with one decimal and "%".
QString stateOfChargeHint(quint16 stateOfCharge);

// What a reading shows of its value, from the channel table with the monitor's decimals: the
// text its cells are built from (current and amphours without the sign, which has a cell of
// its own; time-to-go as hours and minutes with '.' for the separator; the temperature in
// whole degrees, or with two decimals when precise), or the state-of-charge window's hint.
QString readingText(ReadingKind kind, const ReadingValues& values, bool precise);
