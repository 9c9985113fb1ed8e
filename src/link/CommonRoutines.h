#pragma once
// Program-wide routines where fixed-unit integers meet text: fixed-point formatting and
// parsing, rounding and clamping, clock and elapsed-time texts, configuration tokens and the
// super-lock password check. They hold no state apart from the decimal separator.

#include <QString>
#include <cstdint>
#include <stdexcept>

// Base of the program's own exceptions: carries one message text.
class ZepError : public std::runtime_error {
public:
    explicit ZepError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The standard conversion error: a text that holds no number.
class EConvertError : public ZepError {
public:
    using ZepError::ZepError;
};

// The system's decimal separator, read once at program start. ParseFixed turns the first "."
// or "," it keeps into this character; formatting always writes a full stop.
char WinDecimalSeparator();
void setWinDecimalSeparator(char separator);

QString ZeroPad(int value, int width);
QString FormatFixed(int value, int decimals);
QString FormatFixed64(int64_t value, int decimals);
// Digits and the first separator are kept, everything else dropped; the result is the kept
// number times 10^decimals, halves away from zero, computed exactly on the decimal digits.
// Never negative; saturates at the largest 64-bit value. Throws EConvertError when only a
// separator was kept.
int64_t ParseFixed(const QString& text, int decimals);
int64_t RoundHalfAway(long double x);
int64_t Clamp64(int64_t value, int64_t low, int64_t high);
bool TextContains(const QString& pattern, const QString& text);
QString RemoveChar(QChar c, const QString& text);
int64_t MinutesToClock(int64_t minutes);
QString FormatClock(int hoursMinutes);
QString FormatElapsed(int seconds);
QString ActualFileName(const QString& path);
// Takes the next blank-separated whole number off the front of text. Throws EConvertError
// when the token is not a whole number.
int NextIntToken(QString& text);
// Takes the next "<...>" name off the front of text into token (brackets removed).
void NextBracketToken(QString& text, QString& token);
// Shows the reason through showMessageBox and returns false when the password is refused.
bool CheckPassword(const QString& password);

// Flags stored as numbers in configuration and scheme files: any non-zero value is true.
inline bool intToBool(int value) {
    return value != 0;
}
inline bool byteToBool(uint8_t value) {
    return value != 0;
}
