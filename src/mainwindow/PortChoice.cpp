/*
 * Keeps two things per port in step: the device text in its box and whether its radio button can
 * be chosen. The text in ports decides the second: setSerialPorts replaces it, and a user's edit
 * rewrites it through deviceEdited once a device check is set. Both end in applySerialPorts, which
 * derives the enabled buttons from it. The setters for device texts block signals, so filling the
 * boxes from code changes no port.
 */
#include "mainwindow/PortChoice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>

PortChoice::PortChoice(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        // Index i holds port i + 1, and applySerialPorts looks for this same button text in ports.
        buttons[size_t(i)] = new QRadioButton(QString("COM%1").arg(i + 1), this);
        group->addButton(buttons[size_t(i)]);
        QComboBox* box = devices[size_t(i)] = new QComboBox(this);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(28);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setToolTip("The device this port stands for");
        grid->addWidget(buttons[size_t(i)], i, 0);
        grid->addWidget(box, i, 1);
        connect(box, &QComboBox::currentTextChanged, this, [this, i] { deviceEdited(i + 1); });
    }
}

void PortChoice::setSerialPorts(const QString& serialPorts) {
    ports = serialPorts;
    applySerialPorts();
}

void PortChoice::setDevicePaths(const QStringList& paths) {
    for (int i = 0; i < 4; ++i) {
        QSignalBlocker block(devices[size_t(i)]);
        // A list shorter than four leaves the remaining boxes empty, as value() gives an empty
        // string past the end.
        devices[size_t(i)]->setEditText(paths.value(i));
    }
}

void PortChoice::setOfferedDevices(const QStringList& offered) {
    for (QComboBox* box : devices) {
        QSignalBlocker block(box);
        // Clearing and refilling the list changes the edit text, so what was there is kept and put
        // back.
        const QString text = box->currentText();
        box->clear();
        box->addItems(offered);
        box->setEditText(text);
    }
}

QStringList PortChoice::devicePaths() const {
    QStringList paths;
    for (QComboBox* box : devices)
        paths << box->currentText().trimmed();
    return paths;
}

int PortChoice::selectedPort() const {
    for (int i = 0; i < 4; ++i)
        if (buttons[size_t(i)]->isChecked())
            return i + 1;
    return 0;
}

void PortChoice::setSelectedPort(int port) {
    if (port >= 1 && port <= 4)
        buttons[size_t(port - 1)]->setChecked(true);
}

void PortChoice::selectFirstEnabled() {
    for (QRadioButton* b : buttons) {
        if (b->isEnabled()) {
            b->setChecked(true);
            return;
        }
    }
}

bool PortChoice::portEnabled(int port) const {
    return buttons[size_t(port - 1)]->isEnabled();
}

void PortChoice::applySerialPorts() {
    bool any = false;
    for (QRadioButton* b : buttons) {
        const bool present = !ports.isEmpty() && ports.contains(b->text());
        b->setEnabled(present);
        any = any || present;
    }
    // With no port present all four are enabled, so the user is never left without a choice.
    if (!any)
        for (QRadioButton* b : buttons)
            b->setEnabled(true);
}

// A device typed or picked by the user changes whether its port is present, as the system
// would report it once the port map holds the new device. The checked port stays checked while
// it can still be chosen.
void PortChoice::deviceEdited(int port) {
    if (!deviceUsable)
        return;
    const QString name = QString("COM%1").arg(port);
    const bool usable = deviceUsable(devices[size_t(port - 1)]->currentText().trimmed());
    QStringList names = ports.split(' ', Qt::SkipEmptyParts);
    names.removeAll(name);
    if (usable)
        names << name;
    names.sort();
    // Rebuilt in the form setSerialPorts takes, a space after each name: "COM1 COM3 " with COM1's
    // device now unusable becomes "COM3 ", and a checked COM1 then gives way to COM3.
    ports = names.isEmpty() ? QString() : names.join(' ') + ' ';
    const int kept = selectedPort();
    applySerialPorts();
    if (kept > 0 && portEnabled(kept))
        setSelectedPort(kept);
    else
        selectFirstEnabled();
}
