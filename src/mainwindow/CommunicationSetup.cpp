#include "mainwindow/CommunicationSetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TCommunicationSetup::TCommunicationSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Communication Setup");
    auto* group = new QGroupBox("Select COM port", this);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QRadioButton(QString("COM%1").arg(i + 1), group);
        devices[i] = new QComboBox(group);
        devices[i]->setEditable(true);
        devices[i]->setInsertPolicy(QComboBox::NoInsert);
        devices[i]->setMinimumContentsLength(28);
        devices[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        devices[i]->setToolTip("The device this port stands for");
        grid->addWidget(buttons[i], i, 0);
        grid->addWidget(devices[i], i, 1);
        connect(devices[i], &QComboBox::currentTextChanged, this,
                [this, i] { deviceEdited(i + 1); });
    }
    auto* ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCommunicationSetup::setDevicePaths(const QStringList& paths) {
    for (int i = 0; i < 4; ++i) {
        QSignalBlocker block(devices[i]);
        devices[i]->setEditText(paths.value(i));
    }
}

void TCommunicationSetup::setOfferedDevices(const QStringList& offered) {
    for (QComboBox* box : devices) {
        QSignalBlocker block(box);
        const QString text = box->currentText();
        box->clear();
        box->addItems(offered);
        box->setEditText(text);
    }
}

QStringList TCommunicationSetup::devicePaths() const {
    QStringList paths;
    for (QComboBox* box : devices)
        paths << box->currentText().trimmed();
    return paths;
}

int TCommunicationSetup::selectedPort() const {
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked())
            return i + 1;
    return 1;
}

bool TCommunicationSetup::portEnabled(int port) const {
    return buttons[port - 1]->isEnabled();
}

void TCommunicationSetup::showEvent(QShowEvent* event) {
    applySerialPorts();
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// A port can be chosen when its name is among the serial ports the system reports; when none
// is, every port can be chosen. The first port that can be chosen is selected.
void TCommunicationSetup::applySerialPorts() {
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const bool present = !ports.isEmpty() && ports.contains(buttons[i]->text());
        buttons[i]->setEnabled(present);
        any = any || present;
    }
    for (QRadioButton* b : buttons)
        if (!any)
            b->setEnabled(true);
    for (QRadioButton* b : buttons) {
        if (b->isEnabled()) {
            b->setChecked(true);
            break;
        }
    }
}

// A device typed or picked by the user changes whether its port is present, as the system
// would report it once the port map holds the new device.
void TCommunicationSetup::deviceEdited(int port) {
    if (!deviceUsable)
        return;
    const QString name = QString("COM%1").arg(port);
    const bool usable = deviceUsable(devices[port - 1]->currentText().trimmed());
    QStringList names = ports.split(' ', Qt::SkipEmptyParts);
    names.removeAll(name);
    if (usable)
        names << name;
    names.sort();
    ports = names.isEmpty() ? QString() : names.join(' ') + ' ';
    const int kept = selectedPort();
    applySerialPorts();
    if (buttons[kept - 1]->isEnabled())
        buttons[kept - 1]->setChecked(true);
}

void TCommunicationSetup::done(int) {
    QDialog::done(selectedPort());
}
