#pragma once
// The super lock dialogs: "ZEP-60 Super Lock On" (the new password twice), "ZEP-60 Super
// Lock Off" (the password) and "Enable Super Lock" (the batch programmer's password once
// more). One implementation of the masked "Security" boxes; each dialog adds what its OK
// does. Passwords are upper-cased, checked with CheckPassword, and cleared every time a
// dialog is shown; none is kept after the dialog closes.

#include <QDialog>
#include <QList>
#include <cstdint>

class QLineEdit;
class QPushButton;
class TZEP60;

class TSuperLockPasswordDialog : public QDialog {
    Q_OBJECT
public:
    QList<QLineEdit*> Boxes;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    virtual void OkClick() = 0;

protected:
    TSuperLockPasswordDialog(const QString& caption, const QStringList& boxCaptions,
                             int helpContext, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Empties every box and focuses the first.
    void clearBoxes();
    // Upper-cases the box's text in place and returns it.
    QString upperCased(int box);
    // The rule and match checks shared by the dialogs: false (boxes cleared) on a refusal.
    bool passwordAccepted(const QString& password);
    bool passwordsMatch(const QString& a, const QString& b);
};

class TZEPSuperLockOn : public TSuperLockPasswordDialog {
    Q_OBJECT
public:
    explicit TZEPSuperLockOn(TZEP60& monitor, QWidget* parent = nullptr);
    void OkClick() override;

private:
    TZEP60& zep;
};

class TZEPSuperLockOff : public TSuperLockPasswordDialog {
    Q_OBJECT
public:
    explicit TZEPSuperLockOff(TZEP60& monitor, QWidget* parent = nullptr);
    void OkClick() override;

private:
    TZEP60& zep;
};

// Sends nothing: confirms the password the batch programmer was given and yields its code.
class TEnableSuperLock : public TSuperLockPasswordDialog {
    Q_OBJECT
public:
    explicit TEnableSuperLock(QWidget* parent = nullptr);
    void OkClick() override;

    QString ExpectedPassword;
    uint16_t LockCode = 0;

protected:
    void showEvent(QShowEvent* event) override;
};
