/*
 * Supplies the contents of the individual wizard pages and their departures from the usual
 * one-step navigation. Constructors build the controls once; FormShow fills those that depend on
 * the installer's state each time a page appears, so later pages reflect earlier choices. The
 * destination page writes its folder back to the state through setDestination. The completion and
 * DCOM pages may start a program from the medium and then leave with 0, while the
 * already-installed page jumps straight to the progress window.
 */
#include "setup/WizardPages.h"

#include "setup/SetupMain.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace Installer {

// The program runs detached, so it outlives Setup, with its own folder as the working folder.
void startMediumProgram(const QString& path) {
    if (QFileInfo(path).isExecutable())
        QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

TWelcome1::TWelcome1(TMain* owner) : TWizardPage(owner, "Welcome", false) {
    // There is no earlier page for Back to step to.
    backButton()->setEnabled(false);
    // The whole right side is the large picture.
    auto* picture = new SetupPicture("Installation Wizard", this);
    // The page is built without the side panel, so the stretch factor lets this picture take the
    // whole width and the free height.
    contents()->addWidget(picture, 1);
}

TWelcome2::TWelcome2(TMain* owner) : TWizardPage(owner, "Welcome") {
    addText("Welcome to the ZEPLink Setup program. This program will install ZEPLink on your "
            "computer.");
    addText("It is strongly recommended that you exit all other programs before running this "
            "Setup program.");
    addText("Click Cancel to quit Setup and then close any programs you have running. Click "
            "Next to continue with the Setup program.");
    contents()->addStretch(1);
}

TUserInformation::TUserInformation(TMain* owner) : TWizardPage(owner, "User Information") {
    // One paragraph, wrapped to the page.
    addText("Type your name below. You must also type the name of the "
            "company you work for.");
    auto* form = new QGridLayout;
    name = new QLineEdit(this);
    company = new QLineEdit(this);
    auto* nameLabel = new QLabel("Name :", this);
    auto* companyLabel = new QLabel("Company :", this);
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(name, 0, 1);
    form->addWidget(companyLabel, 1, 0);
    form->addWidget(company, 1, 1);
    contents()->addSpacing(16);
    contents()->addLayout(form);
    contents()->addStretch(1);
}

void TUserInformation::FormShow() {
    name->setText(owner->state().OwnerName);
    company->setText(owner->state().OwnerCompany);
    name->setFocus();
}

TChooseDestination::TChooseDestination(TMain* owner)
    : TWizardPage(owner, "Choose Destination Location") {
    addText("Setup will install ZEPLink in the following folder.");
    addText("To install to this folder, click Next. To install to a different folder, type it "
            "below or click Browse and select another folder.");
    auto* group = new QGroupBox("Destination Directory", this);
    auto* row = new QHBoxLayout(group);
    edit = new QLineEdit(group);
    auto* browse = new QPushButton("B&rowse", group);
    row->addWidget(edit, 1);
    row->addWidget(browse);
    contents()->addStretch(1);
    contents()->addWidget(group);
    connect(browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    // editingFinished comes on Return and when the field loses the focus, so a typed folder
    // reaches the state without a button press.
    connect(edit, &QLineEdit::editingFinished, this, [this] { EditExit(); });
}

void TChooseDestination::FormShow() {
    edit->setText(owner->state().ApplicationFolder);
}

void TChooseDestination::BrowseClick() {
    // The user's own folders are where an installation without root rights can go.
    QFileDialog picker(this, "Choose Directory", QDir::homePath());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    // A cancelled dialog leaves both the state and the field as they were.
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    setDestination(owner->state(), picker.selectedFiles().first());
    // The field is refilled from the state, not from the picked path, so it shows the folder that
    // will really be used.
    edit->setText(owner->state().ApplicationFolder);
}

void TChooseDestination::EditExit() {
    setDestination(owner->state(), edit->text());
}

// The field is stored before leaving, because the button's shortcut or a click need not have taken
// the focus from it. The summary page reads the folder from the state, so this has to come before
// the base class moves on. Storing the same text twice is expected here.
void TChooseDestination::NextClick() {
    EditExit();
    TWizardPage::NextClick();
}

// Going back keeps the typed folder too; otherwise FormShow would replace it with the old one on
// the next visit.
void TChooseDestination::BackClick() {
    EditExit();
    TWizardPage::BackClick();
}

TStartCopying::TStartCopying(TMain* owner) : TWizardPage(owner, "Start Copying Files") {
    addText("Setup has enough information to start copying the program files. If you want to "
            "review or change any settings, click Back. If you are satisfied with the settings, "
            "click Next to begin copying files.");
    addText("Current Settings:");
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    contents()->addWidget(memo, 1);
}

// The text is rebuilt at each showing, so a folder changed after Back appears here.
void TStartCopying::FormShow() {
    const InstallState& s = owner->state();
    memo->setPlainText(QStringList{
        "Setup Type :", "\tComplete", "", "Target Folder :", "\t" + s.ApplicationFolder, "",
        "User Information :", "\tName : " + s.OwnerName, "\tCompany : " + s.OwnerCompany}
                           .join('\n'));
    // With the focus on the button instead of the read-only text, Enter starts the copying.
    nextButton()->setFocus();
}

TSetupComplete::TSetupComplete(TMain* owner) : TWizardPage(owner, "Setup Complete") {
    backButton()->setEnabled(false);
    nextButton()->setText("&Finish");
    cancelButton()->hide();
    message = addText(QString());
    yes = new QRadioButton("Yes (recommended)", this);
    no = new QRadioButton("No", this);
    finishLabel = addText("Click Finish to complete Setup.");
    // addText has already put message at 0 and finishLabel at 1. Inserting yes at 1 moves
    // finishLabel to 2, and inserting no at 2 moves it to 3, which gives the order message, Yes,
    // No, finishLabel.
    contents()->insertWidget(1, yes);
    contents()->insertWidget(2, no);
    contents()->addStretch(1);
}

// Three outcomes: DirectX is recent enough and only the closing text shows; it is too old and the
// medium has a DirectX folder, so the launch is offered; or it is too old without that folder, and
// the user is told to install it by hand. Only the offer shows the radio buttons and the separate
// Finish line.
void TSetupComplete::FormShow() {
    const InstallState& s = owner->state();
    const QString copied = "Setup has finished copying files to your computer.";
    const QString missing = "Setup has not found Microsoft DirectX installed on your computer. "
                            "ZEPLink needs DirectX to work properly.";
    bool offer = false;
    if (directXTooOld(s.DirectXVersion)) {
        if (QFileInfo(s.DirectXFolder).isDir()) {
            message->setText(copied + "\n\n" + missing +
                             " Would you like Setup to launch the DirectX 6.0 install program?");
            offer = true;
        } else {
            message->setText(copied + "\n\n" + missing +
                             " You need to install DirectX manually.\n\nClick Finish to "
                             "complete Setup.");
        }
    } else {
        message->setText(copied + " Click Finish to complete Setup.");
    }
    yes->setVisible(offer);
    no->setVisible(offer);
    finishLabel->setVisible(offer);
    yes->setChecked(offer);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so it is
    // checking No that clears Yes. NextClick looks only at Yes, even while the buttons are hidden,
    // so without an offer it must end up unchecked.
    no->setChecked(!offer);
    nextButton()->setFocus();
}

void TSetupComplete::NextClick() {
    // Yes can be checked only when the launch was offered or the user chose it.
    if (yes->isChecked())
        startMediumProgram(owner->state().DirectXFolder + "/dx6core");
    leave(0);
}

TInstallDCOM::TInstallDCOM(TMain* owner) : TWizardPage(owner, "Install DCOM") {
    backButton()->hide();
    // Close is the only button left; Escape and the window's close button still go through the
    // base class's confirmation.
    cancelButton()->hide();
    nextButton()->setText("&Close");
    addText("Setup has not found DCOM95 installed on your computer. ZEPLink needs DCOM95, and "
            "Setup cannot continue without it.");
    addText("Would you like Setup to launch the DCOM95 install program? Run Setup again when "
            "it has finished.");
    yes = new QRadioButton("Yes (recommended)", this);
    no = new QRadioButton("No", this);
    yes->setChecked(true);
    contents()->addWidget(yes);
    contents()->addWidget(no);
    contents()->addStretch(1);
}

void TInstallDCOM::NextClick() {
    if (yes->isChecked())
        startMediumProgram(owner->state().DirectXFolder + "/dcom95");
    // Both answers end the wizard, since Setup has to be started again once DCOM95 is there.
    leave(0);
}

TAlreadyInstalled::TAlreadyInstalled(TMain* owner)
    : TWizardPage(owner, "ZEPLink Already Installed") {
    backButton()->setEnabled(false);
    addText("ZEPLink is already installed on your computer.");
    addText("Click Next to update the installed copy in its folder. Your presets, colour schemes "
            "and settings are kept. Click Cancel to quit Setup.");
    contents()->addStretch(1);
}

void TAlreadyInstalled::NextClick() {
    // Goes to the progress window by its value instead of one step on, so the pages for user
    // information, destination and summary are skipped and the state keeps the values it already
    // holds.
    leave(InstallWindowValue::InstallProgress);
}

} // namespace Installer
