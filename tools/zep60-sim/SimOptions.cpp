/*
 * Turns the command line into a SimOptions that the channel and the battery model take their
 * settings from, and holds the help text. Arguments are read once from left to right, and each
 * option is stored as soon as it is read, so a repeated option takes its last value and a failed
 * parse leaves the earlier ones already set. Two local helpers fetch and range-check values, and
 * they share the loop's index and the error string.
 */
#include "SimOptions.h"

#include <cmath>

namespace sim {

// The defaults quoted here are plain text, repeated from the initialisers in SimOptions and
// ModelOptions; a change there has to be made here too.
QString usageText() {
    return QStringLiteral(
        "usage: zep60-sim [--link PATH] [options]\n"
        "Plays a ZEP-60 battery monitor on a pseudo-terminal. The first line of output is the\n"
        "device to open; the simulator runs until interrupted (SIGINT or SIGTERM).\n"
        "\n"
        "  --link PATH          make PATH a symbolic link to the device (removed at exit)\n"
        "  --interval MS        send the readings every MS milliseconds (default 1000)\n"
        "  --speed X            battery seconds per real second (default 60)\n"
        "  --soc PERCENT        state-of-charge at start (default 85)\n"
        "  --firmware X.YY      firmware version to report (default 1.23)\n"
        "  --locked CODE        start with the super lock on, unlocked by CODE (0..65535)\n"
        "  --no-sensor          no temperature sensor: status bit 11 in automatic mode\n"
        "  --deaf               ignore every command (a monitor that only talks)\n"
        "  --garbage            random bytes and stray start bytes between frames\n"
        "  --split              write every frame in several pieces with small pauses\n"
        "  --silence-after N    stop sending anything after N seconds\n"
        "  --seed N             seed for the injected faults (repeatable runs)\n"
        "  --log FILE           write what is sent and received as JSON lines\n"
        "  --verbose            report commands and peers on standard error\n"
        "  -h, --help           show this help and exit\n"
        "  -V, --version        show the version and exit\n"
        "\n"
        "Exit status: 0 when stopped by a signal, 1 when the device or its link cannot be\n"
        "made, 2 for an option it does not know or a value out of range.\n");
}

bool parseOptions(const QStringList& args, SimOptions* o, QString* error, bool* help) {
    *help = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Advances the loop's own index, so the loop does not see the value as an option. Whatever
        // follows is taken as it stands: "--link --verbose" makes "--verbose" the path.
        const auto value = [&](QString* out) {
            if (i + 1 >= args.size()) {
                *error = QString("option %1 needs a value").arg(a);
                return false;
            }
            *out = args[++i];
            return true;
        };
        const auto number = [&](double lo, double hi, double* out) {
            QString text;
            if (!value(&text))
                return false;
            bool ok = false;
            *out = text.toDouble(&ok);
            if (!ok || !std::isfinite(*out) || *out < lo || *out > hi) {
                *error = QString("option %1: '%2' is not a number from %3 to %4")
                             .arg(a, text)
                             .arg(lo)
                             .arg(hi);
                return false;
            }
            return true;
        };
        double n = 0;
        if (a == "--help" || a == "-h") {
            *help = true;
            // Returns success at once, leaving later arguments unchecked; the caller has to look
            // at help before using the options.
            return true;
        } else if (a == "--link") {
            if (!value(&o->linkPath))
                return false;
        } else if (a == "--log") {
            if (!value(&o->logPath))
                return false;
        } else if (a == "--interval") {
            if (!number(10, 60000, &n))
                return false;
            // Fractions are cut off: 10.9 gives 10.
            o->intervalMs = int(n);
        } else if (a == "--speed") {
            if (!number(0, 100000, &n))
                return false;
            o->speed = n;
        } else if (a == "--soc") {
            if (!number(0, 100, &n))
                return false;
            o->model.startSoc = n / 100.0;
        } else if (a == "--firmware") {
            if (!number(0, 163.83, &n))
                return false;
            // Rounded because the product can fall just short: 0.29 * 100 is 28.999..., which a
            // plain cast would make 28. The upper limit gives 16383, the most that two 7-bit
            // groups hold.
            o->model.firmware = int(std::lround(n * 100));
        } else if (a == "--locked") {
            if (!number(0, 65535, &n))
                return false;
            o->model.locked = true;
            o->model.lockCode = quint16(n);
        } else if (a == "--no-sensor") {
            o->model.noSensor = true;
        } else if (a == "--deaf") {
            o->model.answerCommands = false;
        } else if (a == "--garbage") {
            o->garbage = true;
        } else if (a == "--split") {
            o->split = true;
        } else if (a == "--silence-after") {
            if (!number(0, 1e6, &n))
                return false;
            // 0 means silent from the start, and so does 0.5 after the cast; only the default of
            // -1 turns the limit off.
            o->silenceAfterS = int(n);
        } else if (a == "--seed") {
            if (!number(0, 4294967295.0, &n))
                return false;
            // A seed of 0, or a fraction below 1, counts as no seed, and the channel then draws a
            // random one.
            o->seed = quint32(n);
        } else if (a == "--verbose") {
            o->verbose = true;
        } else {
            *error = QString("unknown option '%1'").arg(a);
            return false;
        }
    }
    return true;
}

} // namespace sim
