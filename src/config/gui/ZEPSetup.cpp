/*
 * Edits a copy of the monitor's settings in the pages and writes it back only on Ok. Each show
 * reloads the pages from the monitor component, so Cancel has nothing to undo. Two remembered
 * records steer what happens when the monitor sends settings meanwhile: one tells whether the
 * arrival is news, the other whether the person has changed anything.
 */
#include "config/gui/ZEPSetup.h"

#include "config/SettingsFields.h"
#include "config/gui/SettingsPages.h"
#include "link/ZEP60.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QString settingsChangedQuestion() {
    return QStringLiteral("The ZEP-60 sent settings that differ from the ones you are editing. "
                          "Load them and discard your changes?");
}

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
    loadRecord(zep.FunctionDump);
}

void TZEPSetup::loadRecord(const TFunctionDump& record) {
    Pages->load(record);
    monitorRecord = record;
    // Taken from the pages, not from the argument, because loading may alter the record: a
    // DisplayParameters of 0 becomes 127, which would otherwise count as an edit straight away.
    loadedForm = Pages->record();
}

bool TZEPSetup::hasEdits() const {
    // Text in a box not yet left hasn't been through its entry rule, so comparing records alone
    // could miss it.
    return Pages->hasPendingEntries() || Pages->record() != loadedForm;
}

void TZEPSetup::settingsArrived(const TFunctionDump& record) {
    // The question box below runs its own event loop, so another record can arrive before the
    // answer. It is only stored, which avoids a second question on top of the first.
    if (asking) {
        arrivedWhileAsking = record; // the answer applies to the latest record
        return;
    }
    if (!isVisible()) {
        loadRecord(record);
        return;
    }
    if (record == monitorRecord)
        return; // what the boxes started from: nothing to show, nothing lost
    // Remembered because loading switches to the first page.
    const int page = Pages->currentIndex();
    if (!hasEdits()) {
        loadRecord(record);
        Pages->setCurrentIndex(page);
        return;
    }
    asking = true;
    const bool reload = showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                                       settingsChangedQuestion()) == MsgResult::Yes;
    asking = false;
    // If A raised the question and B arrived before the answer, B is used; with no second arrival
    // it is A.
    const TFunctionDump latest = arrivedWhileAsking.value_or(record);
    arrivedWhileAsking.reset();
    if (reload) {
        loadRecord(latest);
        Pages->setCurrentIndex(page);
    } else {
        // The edits stay, and so does every other box the person saw: Ok sends what is shown.
        monitorRecord = latest;
    }
}

void TZEPSetup::showEvent(QShowEvent* event) {
    Load();
    QDialog::showEvent(event);
    Pages->focusBox(QStringLiteral("CapacityEdit"));
}

void TZEPSetup::OkClick() {
    // The box being edited takes its rule first, as when the focus moves to the button.
    OkButton->setFocus();
    Pages->applyPendingEntries();
    // Checked before the component is touched, so a refusal leaves the monitor's record as it was
    // and the dialog open at the box to correct.
    if (!alarmLevelsInOrder(Pages->record())) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, alarmOrderMessage());
        Pages->focusBox(QString::fromLatin1(alarmOrderBox));
        return;
    }
    zep.FunctionDump = Pages->record();
    zep.SetFunctionDump(zep.FunctionDump);
    accept();
}
