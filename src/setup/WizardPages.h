#pragma once
// The pages of the setup wizard, in the order they show: the welcome pages, user information,
// destination folder, the summary before copying and the completion page; and the two pages
// shown instead when DCOM is missing or ZEPLink is installed already.

#include "setup/WizardPage.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace Installer {

class TWelcome1 : public TWizardPage {
    Q_OBJECT
public:
    explicit TWelcome1(TMain* owner);
};

class TWelcome2 : public TWizardPage {
    Q_OBJECT
public:
    explicit TWelcome2(TMain* owner);
};

class TUserInformation : public TWizardPage {
    Q_OBJECT
public:
    explicit TUserInformation(TMain* owner);
    QLineEdit* nameEdit() const { return name; }
    QLineEdit* companyEdit() const { return company; }

protected:
    void FormShow() override;

private:
    QLineEdit* name;
    QLineEdit* company;
};

class TChooseDestination : public TWizardPage {
    Q_OBJECT
public:
    explicit TChooseDestination(TMain* owner);
    QLineEdit* folderEdit() const { return edit; }

protected:
    void FormShow() override;
    void NextClick() override;
    void BackClick() override;

private:
    void BrowseClick();
    void EditExit();
    QLineEdit* edit;
};

class TStartCopying : public TWizardPage {
    Q_OBJECT
public:
    explicit TStartCopying(TMain* owner);
    QPlainTextEdit* summary() const { return memo; }

protected:
    void FormShow() override;

private:
    QPlainTextEdit* memo;
};

class TSetupComplete : public TWizardPage {
    Q_OBJECT
public:
    explicit TSetupComplete(TMain* owner);
    QLabel* text() const { return message; }
    QRadioButton* yesButton() const { return yes; }

protected:
    void FormShow() override;
    void NextClick() override;

private:
    QLabel* message;
    QRadioButton* yes;
    QRadioButton* no;
    QLabel* finishLabel;
};

class TInstallDCOM : public TWizardPage {
    Q_OBJECT
public:
    explicit TInstallDCOM(TMain* owner);
    QRadioButton* yesButton() const { return yes; }
    QRadioButton* noButton() const { return no; }

protected:
    void NextClick() override;

private:
    QRadioButton* yes;
    QRadioButton* no;
};

class TAlreadyInstalled : public TWizardPage {
    Q_OBJECT
public:
    explicit TAlreadyInstalled(TMain* owner);

protected:
    void NextClick() override;
};

// Starts a program from the installation medium's DirectX folder; one that is not there is
// passed over silently.
void startMediumProgram(const QString& path);

} // namespace Installer
