#pragma once
// --version and --help, answered the same way by every program before it starts anything
// else (no display, no monitor, no second-copy check): the text goes to standard output and
// the program ends with 0 (1 when standard output cannot be written).

#include <QString>
#include <optional>

// When the first argument is --version (or -V): "<program file name> <version>". When it is
// --help (or -h): the help text. Returns the exit code then, else nothing.
std::optional<int> answerStandardOptions(int argc, char** argv, const QString& help);
