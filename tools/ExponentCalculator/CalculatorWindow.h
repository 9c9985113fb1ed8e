#pragma once
// The Exponent Calculator's window: the current and time of two discharge tests, and the
// exponent to type into the monitor's "Peukert's exponent" box.

#include <QDialog>

class QLabel;
class QLineEdit;

class CalculatorWindow : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorWindow(QWidget* parent = nullptr);

    // Reads the four boxes and shows the exponent or what is wrong.
    void calculate();

    QLineEdit* Current1;
    QLineEdit* Time1;
    QLineEdit* Current2;
    QLineEdit* Time2;
    QLabel* Result;
    QLabel* Message;
};
