/*
 * Puts masked password boxes and two buttons into one base dialog and lets three subclasses decide
 * what Ok does with the text. A click on Ok runs the subclass's OkClick, which normalizes the
 * first box, applies the shared checks and goes on only when they pass; a refusal empties the
 * boxes and leaves the dialog open. Two subclasses then switch the lock on the monitor they refer
 * to, while the third only stores a code for its caller.
 */
#include "config/gui/SuperLockDialogs.h"

#include "config/SuperLockPassword.h"
#include "config/SuperLockSwitch.h"
#include "platform/MessageBox.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/HelpWindow.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const MismatchMessage = "Passwords don't match! Please try again.";
}

TSuperLockPasswordDialog::TSuperLockPasswordDialog(const QString& caption,
                                                   const QStringList& boxCaptions, int helpContext,
                                                   QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    // A context of 0 stands for no help topic; the enable dialog passes 0.
    if (helpContext)
        setHelpContext(this, helpContext);
    auto* group = new QGroupBox(QStringLiteral("Security"), this);
    auto* form = new QFormLayout(group);
    for (const QString& boxCaption : boxCaptions) {
        auto* box = new QLineEdit(group);
        box->setEchoMode(QLineEdit::Password);
        box->setMinimumWidth(140);
        form->addRow(boxCaption, box);
        Boxes << box;
    }
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    // The lambda calls the virtual OkClick at the click, so the subclass's version runs. Ok closes
    // nothing by itself: the dialog stays until OkClick calls accept.
    connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSuperLockPasswordDialog::showEvent(QShowEvent* event) {
    clearBoxes();
    QDialog::showEvent(event);
}

void TSuperLockPasswordDialog::clearBoxes() {
    for (QLineEdit* box : Boxes)
        box->clear();
    // Needs at least one box, so a subclass must pass at least one caption.
    Boxes.first()->setFocus();
}

QString TSuperLockPasswordDialog::upperCased(int box) {
    const QString text = normalizedPassword(Boxes[box]->text());
    Boxes[box]->setText(text);
    return text;
}

bool TSuperLockPasswordDialog::passwordAccepted(const QString& password) {
    if (CheckPassword(password))
        return true;
    clearBoxes();
    return false;
}

bool TSuperLockPasswordDialog::passwordsMatch(const QString& a, const QString& b) {
    if (a == b)
        return true;
    showMessageBox(MsgIcon::Information, MsgButtons::Ok, QString::fromLatin1(MismatchMessage));
    clearBoxes();
    return false;
}

TZEPSuperLockOn::TZEPSuperLockOn(TZEP60& monitor, QWidget* parent)
    : TSuperLockPasswordDialog(
          QStringLiteral("ZEP-60 Super Lock On"),
          {QStringLiteral("New password :"), QStringLiteral("New password (again) :")}, 33001,
          parent),
      zep(monitor) {}

void TZEPSuperLockOn::OkClick() {
    const QString password = upperCased(0);
    // Evaluated left to right: the second box is normalized and compared only once the first has
    // passed the rule, so a refused password doesn't also bring up the mismatch message.
    if (!passwordAccepted(password) || !passwordsMatch(password, upperCased(1)))
        return;
    SwitchSuperLock(zep, true, password, WaitProcessingMessages);
    // Emptied before closing, so the hidden dialog holds no password until its next show.
    clearBoxes();
    accept();
}

TZEPSuperLockOff::TZEPSuperLockOff(TZEP60& monitor, QWidget* parent)
    : TSuperLockPasswordDialog(QStringLiteral("ZEP-60 Super Lock Off"),
                               {QStringLiteral("Enter password :")}, 33002, parent),
      zep(monitor) {}

void TZEPSuperLockOff::OkClick() {
    const QString password = upperCased(0);
    if (!passwordAccepted(password))
        return;
    SwitchSuperLock(zep, false, password, WaitProcessingMessages);
    clearBoxes();
    accept();
}

TEnableSuperLock::TEnableSuperLock(QWidget* parent)
    : TSuperLockPasswordDialog(QStringLiteral("Enable Super Lock"),
                               {QStringLiteral("Password (again) :")}, 0, parent) {}

void TEnableSuperLock::showEvent(QShowEvent* event) {
    // Back to 0 on each show, so a caller that reads it after Cancel doesn't get the code of an
    // earlier run.
    LockCode = 0;
    TSuperLockPasswordDialog::showEvent(event);
}

void TEnableSuperLock::OkClick() {
    const QString password = upperCased(0);
    // The expected password goes through the same normalization as the typed one, so a difference
    // in letter case alone is no mismatch.
    if (!passwordAccepted(password) ||
        !passwordsMatch(password, normalizedPassword(ExpectedPassword)))
        return;
    LockCode = FoldPassword(password);
    clearBoxes();
    accept();
}
