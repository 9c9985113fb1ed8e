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
