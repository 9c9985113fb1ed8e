/*
 * Edits the monitor's settings on a copy held by the pages and writes them back only on OK. Each
 * show event reloads the pages from the component, so what a cancelled session left in them is
 * replaced. OkClick applies pending entries, then checks the alarm levels, then stores and sends.
 */
#include "config/ZEPSetup.h"

#include "config/SettingsFields.h"
#include "config/SettingsPages.h"
#include "link/ZEP60.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TZEPSetup::TZEPSetup(TZEP60& monitor, QWidget* parent) : QDialog(parent), zep(monitor) {
    setWindowTitle(QStringLiteral("ZEP-60 Setup"));
    setHelpContext(this, SetupDialogHelpContext);
    Pages = new SettingsPages(this);
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    connect(OkButton, &QPushButton::clicked, this, &TZEPSetup::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // showHelp is set after construction, so it is tested at the click and not here; while it is
    // empty the button does nothing.
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp(SetupDialogHelpContext);
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TZEPSetup::Load() {
    Pages->load(zep.FunctionDump);
}

void TZEPSetup::showEvent(QShowEvent* event) {
    Load();
    QDialog::showEvent(event);
    Pages->focusBox(QStringLiteral("CapacityEdit"));
}

void TZEPSetup::OkClick() {
    // The box being edited takes its rule first, as when the focus moves to the button.
    OkButton->setFocus();
    // Boxes still marked as typed in are applied here, so the check below sees the final values.
    Pages->applyPendingEntries();
    // A refusal returns before the component's record is touched and leaves the dialog open on the
    // box to correct.
    if (!alarmLevelsInOrder(Pages->record())) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, alarmOrderMessage());
        Pages->focusBox(QString::fromLatin1(alarmOrderBox));
        return;
    }
    zep.FunctionDump = Pages->record();
    zep.SetFunctionDump(zep.FunctionDump);
    accept();
}
