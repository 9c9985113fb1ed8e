/*
 * Converts between integers that carry an implied number of decimals and their text, and holds the
 * rounding, clamping and clock helpers that go with them. Formatting splits a value into sign and
 * unsigned magnitude and places the point by digit count, so no floating-point error enters.
 * Parsing goes the other way on the digits alone and saturates at the largest int64_t instead of
 * wrapping.
 */
#include "platform/FixedPointText.h"

#include <cmath>
#include <limits>

namespace {

QString fixedText(bool negative, uint64_t magnitude, int decimals) {
    QString digits = QString::number(magnitude);
    if (decimals > 0) {
        // With two decimals, 1234 has digits to spare and becomes 12.34, while 5 is padded to
        // 0.05.
        if (digits.size() > decimals) {
            digits.insert(digits.size() - decimals, QLatin1Char('.'));
        } else {
            digits = QStringLiteral("0.") + digits.rightJustified(decimals, QLatin1Char('0'));
        }
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString twoDigits(int v) {
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

} // namespace

QString notAFloatingPointValueText(QChar decimalSeparator) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(decimalSeparator);
}

// Pads but does not cut: 7 at width 3 gives 007, and 1234 stays 1234.
QString ZeroPad(int value, int width) {
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(QLatin1Char('0'));
    return text;
}

QString FormatFixed(int value, int decimals) {
    return FormatFixed64(value, decimals);
}

QString FormatFixed64(int64_t value, int decimals) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does
    // not fit the signed type.
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return fixedText(negative, magnitude, decimals);
}

int64_t ParseFixed(const QString& text, int decimals, QChar decimalSeparator) {
    // The kept digits before and after the separator. Whatever the separator character is,
    // the standard conversion reads it as the decimal point, so the number is the same.
    QString whole, fraction;
    bool separatorKept = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (separatorKept ? fraction : whole).append(c);
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separatorKept) {
            // Only the first point or comma separates; later ones and other characters, a minus
            // sign included, are skipped. So "1.2.3" reads as 1.23, and the result is never
            // negative. Text without digits gives 0, unless it holds a separator, which throws
            // below.
            separatorKept = true;
        }
    }
    if (separatorKept && whole.isEmpty() && fraction.isEmpty())
        throw EConvertError(notAFloatingPointValueText(decimalSeparator));

    // Scale by moving the first `decimals` fraction digits in front of the point; the next
    // digit decides the rounding (a positive value: 5 or more rounds away from zero).
    constexpr uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t result = 0;
    bool saturated = false;
    auto push = [&](int digit) {
        if (saturated)
            return;
        // Tests before multiplying, so result * 10 + digit cannot pass the limit.
        if (result > (limit - digit) / 10) {
            saturated = true;
            result = limit;
            return;
        }
        result = result * 10 + digit;
    };
    for (const QChar c : whole)
        push(c.digitValue());
    for (int i = 0; i < decimals; ++i)
        push(i < fraction.size() ? fraction[i].digitValue() : 0);
    // "1.256" with two decimals has collected 125 here, and the 6 raises it to 126.
    if (!saturated && decimals >= 0 && decimals < fraction.size() &&
        fraction[decimals].digitValue() >= 5 && result < limit)
        ++result;
    return static_cast<int64_t>(result);
}

int64_t RoundHalfAway(long double x) {
    constexpr long double top = 9223372036854775807.0L;
    if (std::isnan(x))
        return 0;
    // The range checks must precede the cast below, because converting an out-of-range floating
    // value to an integer is undefined.
    if (x >= top)
        return std::numeric_limits<int64_t>::max();
    if (x <= -top)
        return std::numeric_limits<int64_t>::min();
    // Rounding the magnitude and restoring the sign last treats both sides alike: 2.5 gives 3 and
    // -2.5 gives -3.
    const long double magnitude = std::fabs(x);
    const long double whole = std::trunc(magnitude);
    int64_t result = static_cast<int64_t>(whole);
    if (magnitude - whole >= 0.5L)
        ++result;
    return x < 0 ? -result : result;
}

int64_t Clamp64(int64_t value, int64_t low, int64_t high) {
    // An empty or reversed range yields low, whatever the value.
    if (high <= low)
        return low;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

int64_t MinutesToClock(int64_t minutes) {
    // Packs hours and minutes into one decimal number: 345 minutes become 545, which FormatClock
    // shows as 5:45.
    return (minutes / 60) * 100 + minutes % 60;
}

QString FormatClock(int hoursMinutes) {
    return QString::number(hoursMinutes / 100) + QLatin1Char(':') + twoDigits(hoursMinutes % 100);
}

QString FormatElapsed(int seconds) {
    // Days are not wrapped, the smaller units are: 90061 seconds give 1:01:01:01.
    const int days = seconds / 86400;
    const int hours = (seconds / 3600) % 24;
    const int minutes = (seconds / 60) % 60;
    const int secs = seconds % 60;
    return QString::number(days) + QLatin1Char(':') + twoDigits(hours) + QLatin1Char(':') +
           twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}
