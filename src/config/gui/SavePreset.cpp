/*
 * Asks for a preset name in a small modal form. The caller sets the starting name, runs the dialog
 * and reads the name back after it was accepted; the text is returned as typed, and judging it is
 * left to the caller.
 */
#include "config/gui/SavePreset.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSavePreset::TSavePreset(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Save Preset"));
    auto* group = new QGroupBox(QStringLiteral("Save As"), this);
    auto* form = new QFormLayout(group);
    NameEdit = new QLineEdit(group);
    // The batch programmer cuts names to the same 255 characters, so a change here needs one
    // there.
    NameEdit->setMaxLength(255);
    NameEdit->setMinimumWidth(180);
    form->addRow(QStringLiteral("Preset name :"), NameEdit);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TSavePreset::presetName() const {
    return NameEdit->text();
}

// Selecting the whole text lets the first key typed replace the suggested name, while Enter alone
// keeps it.
void TSavePreset::setPresetName(const QString& name) {
    NameEdit->setText(name);
    NameEdit->selectAll();
}
