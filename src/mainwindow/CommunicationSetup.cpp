/*
 * Puts the port choice above a single Ok button and gives back the selected port as the dialog's
 * result code.
 */
#include "mainwindow/CommunicationSetup.h"

#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TCommunicationSetup::TCommunicationSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Communication Setup");
    Ports = new PortChoice("Select COM port", this);
    auto* ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Ports);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The first port that can be chosen is selected.
void TCommunicationSetup::showEvent(QShowEvent* event) {
    Ports->selectFirstEnabled();
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// accept and reject both end here and their code is dropped: Escape with the third port checked
// returns 3, so the result does not tell Ok from Escape.
void TCommunicationSetup::done(int) {
    QDialog::done(selectedPort());
}
