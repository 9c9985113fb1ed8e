/*
 * Builds a fixed-width dialog with four input boxes and turns their text into an exponent. The
 * constructor creates the widgets and connects Calculate to calculate(), which parses the boxes,
 * stops at the first kind of mistake and otherwise hands both current and time pairs to
 * peukertExponent(). Result and Message are rewritten on each run, so the two labels describe the
 * same attempt.
 */
#include "CalculatorWindow.h"

#include "PeukertExponent.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CalculatorWindow::CalculatorWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Exponent Calculator"));
    auto* intro = new QLabel(
        QStringLiteral("Discharge the full battery twice, each time with a steady current, and "
                       "note how long it lasted. Time in hours (2.5) or hours and minutes "
                       "(2:30)."),
        this);
    intro->setWordWrap(true);

    auto* tests = new QGroupBox(QStringLiteral("Discharge tests"), this);
    auto* grid = new QGridLayout(tests);
    grid->addWidget(new QLabel(QStringLiteral("Current (A)"), tests), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Time (h)"), tests), 0, 2);
    // Adds a box to the grid and returns it; tests owns it. The order of the four calls also sets
    // the Tab order: Current1, Time1, Current2, Time2.
    const auto box = [&](int row, int column) {
        auto* e = new QLineEdit(tests);
        e->setFixedWidth(80);
        e->setAlignment(Qt::AlignRight);
        grid->addWidget(e, row, column);
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("Test 1 :"), tests), 1, 0);
    Current1 = box(1, 1);
    Time1 = box(1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Test 2 :"), tests), 2, 0);
    Current2 = box(2, 1);
    Time2 = box(2, 2);

    auto* resultGroup = new QGroupBox(QStringLiteral("Peukert's exponent"), this);
    auto* resultLayout = new QVBoxLayout(resultGroup);
    Result = new QLabel(QStringLiteral("-"), resultGroup);
    QFont big = Result->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    Result->setFont(big);
    Result->setAlignment(Qt::AlignCenter);
    Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Message = new QLabel(resultGroup);
    Message->setWordWrap(true);
    resultLayout->addWidget(Result);
    resultLayout->addWidget(Message);

    auto* calculateButton = new QPushButton(QStringLiteral("C&alculate"), this);
    // As the default button it also answers Enter pressed in one of the boxes.
    calculateButton->setDefault(true);
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    connect(calculateButton, &QPushButton::clicked, this, &CalculatorWindow::calculate);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(calculateButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(tests);
    layout->addWidget(resultGroup);
    layout->addLayout(buttons);
    setFixedWidth(340);
}

void CalculatorWindow::calculate() {
    const auto c1 = parseAmount(Current1->text());
    const auto t1 = parseHours(Time1->text());
    const auto c2 = parseAmount(Current2->text());
    const auto t2 = parseHours(Time2->text());
    // Clears the old number first, because the early returns below write to Message alone and
    // would leave a stale exponent beside the error.
    Result->setText(QStringLiteral("-"));
    // Currents are checked before times. Focus goes to the first bad box: if c1 parsed, the fault
    // must be in Current2.
    if (!c1 || !c2) {
        Message->setText(QStringLiteral("Type each current as a number of amperes above 0."));
        (c1 ? Current2 : Current1)->setFocus();
        return;
    }
    if (!t1 || !t2) {
        Message->setText(QStringLiteral("Type each time as hours (2.5) or hours and minutes "
                                        "(2:30), above 0."));
        (t1 ? Time2 : Time1)->setFocus();
        return;
    }
    // Values that are valid one by one can still be refused as a pair, for example two equal
    // currents.
    const PeukertResult r = peukertExponent({*c1, *t1}, {*c2, *t2});
    if (!r.exponent) {
        Message->setText(r.error);
        return;
    }
    // 10 A for 10 h and 20 A for 4 h give 1.3219, shown as 1.32. A warning replaces the hint below
    // but leaves the number visible.
    Result->setText(QString::number(*r.exponent, 'f', 2));
    Message->setText(r.warning.isEmpty()
                         ? QStringLiteral("Type this value into \"Peukert's exponent\" on the "
                                          "System page of the ZEP-60 Setup.")
                         : r.warning);
}
