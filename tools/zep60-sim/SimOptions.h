#pragma once
// zep60-sim's command line.

#include "MonitorModel.h"

#include <QString>
#include <QStringList>

namespace sim {

struct SimOptions {
    QString linkPath;
    QString logPath;
    int intervalMs = 1000;  // period of the unasked readings
    double speed = 60.0;    // battery seconds per real second
    bool garbage = false;   // random bytes between frames
    bool split = false;     // frames written in pieces with small pauses
    int silenceAfterS = -1; // stop sending after this many seconds (-1: never)
    quint32 seed = 0;       // 0: a different sequence every run
    bool verbose = false;
    ModelOptions model;
};

// Fills options from the arguments (without the program name). On a usage error returns
// false with the message in error; help is set when the user asked for the usage text.
bool parseOptions(const QStringList& args, SimOptions* options, QString* error, bool* help);
QString usageText();

} // namespace sim
