// ExponentCalculator: computes Peukert's exponent from two discharge tests. Started from
// ZEPLink's Tools menu; a program of its own beside ZEPLink.

#include "CalculatorWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CalculatorWindow window;
    window.show();
    return app.exec();
}
