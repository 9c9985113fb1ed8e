#pragma once
// Reading the tokens of configuration values ("Opened graph 3=<name> 10 20 ...") and the flags
// stored as numbers in configuration and scheme files.

#include <QString>
#include <cstdint>

// Takes the next blank-separated whole number off the front of text. Throws EConvertError
// when the token is not a whole number.
int NextIntToken(QString& text);
// Takes the next "<...>" name off the front of text into token (brackets removed).
void NextBracketToken(QString& text, QString& token);

// Any non-zero value is true.
inline bool intToBool(int value) {
    return value != 0;
}
inline bool byteToBool(uint8_t value) {
    return value != 0;
}
