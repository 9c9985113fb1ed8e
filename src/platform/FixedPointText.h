#pragma once
// Where fixed-unit integers meet text: fixed-point formatting and parsing, rounding and
// clamping, clock and elapsed-time texts. Formatting always writes a full stop; the system's
// decimal separator, where a text shows it, is passed by the caller.

#include "platform/ZepError.h"

#include <QString>
#include <cstdint>

QString ZeroPad(int value, int width);
QString FormatFixed(int value, int decimals);
QString FormatFixed64(int64_t value, int decimals);
// Digits and the first "." or "," are kept, everything else dropped; the result is the kept
// number times 10^decimals, halves away from zero, computed exactly on the decimal digits.
// Never negative; saturates at the largest 64-bit value. Throws EConvertError when only a
// separator was kept, its message naming decimalSeparator (the system's).
int64_t ParseFixed(const QString& text, int decimals, QChar decimalSeparator = QLatin1Char('.'));
// The message of that error: "'<separator>' is not a valid floating point value".
QString notAFloatingPointValueText(QChar decimalSeparator);
int64_t RoundHalfAway(long double x);
int64_t Clamp64(int64_t value, int64_t low, int64_t high);
int64_t MinutesToClock(int64_t minutes);
QString FormatClock(int hoursMinutes);
QString FormatElapsed(int seconds);
