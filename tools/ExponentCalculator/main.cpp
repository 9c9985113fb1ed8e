// ExponentCalculator: computes Peukert's exponent from two discharge tests. Started from
// ZEPLink's Tools menu; a program of its own beside ZEPLink (installed as
// zeplink-exponent-calculator).

#include "CalculatorWindow.h"
#include "platform/StandardOptions.h"

#include <QApplication>

namespace {

const char* const helpText =
    "Usage: zeplink-exponent-calculator\n"
    "Computes the Peukert exponent of a battery from two discharge tests, each with a steady\n"
    "current: the two currents and how long the full battery lasted each time. ZEPLink starts\n"
    "it from Tools > Exponent Calculator.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when it cannot start.\n";

} // namespace

int main(int argc, char** argv) {
    if (auto answered = answerStandardOptions(argc, argv, helpText))
        return *answered;
    QApplication app(argc, argv);
    CalculatorWindow window;
    window.show();
    return app.exec();
}
