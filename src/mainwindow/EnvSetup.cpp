/*
 * Carries the settings from the caller to the pages and back. setSettings stores a copy, each
 * showing loads the pages from it, and accept collects the pages into a second copy that replaces
 * the first only when the schemes could be written. Cancel collects nothing, so the next showing
 * starts from the stored values again.
 */
#include "mainwindow/EnvSetup.h"

#include "mainwindow/EnvSetupAppearancePage.h"
#include "mainwindow/EnvSetupGeneralPage.h"
#include "mainwindow/EnvSetupSystemPage.h"
#include "platform/gui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

TEnvSetup::TEnvSetup(const QString& schemesFile, std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent), help(std::move(showHelp)) {
    setWindowTitle("Environment Setup");
    setHelpContext(this, 21000);

    PageControl = new QTabWidget(this);
    // The pages are made without a parent; addTab below hands them to the tab widget, which then
    // owns them.
    General = new EnvSetupGeneralPage;
    Appearance = new EnvSetupAppearancePage(schemesFile);
    System = new EnvSetupSystemPage;
    PageControl->addTab(General, "General");
    PageControl->addTab(Appearance, "Appearance");
    PageControl->addTab(System, "System");

    OkButton = new QPushButton("&Ok", this);
    OkButton->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    auto* helpButton = new QPushButton("&Help", this);
    connect(OkButton, &QPushButton::clicked, this, &TEnvSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, &TEnvSetup::HelpClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(cancel);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter presses Ok whatever had the focus before: no other button of the dialog takes the
    // default's place when it is focused (after Save As, Enter opened its box again).
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != OkButton)
            button->setAutoDefault(false);
}

void TEnvSetup::setSettings(const EnvironmentSettings& settings) {
    // The pages do not see the new values until FormShow runs, so this has to be called before the
    // dialog is shown.
    values = settings;
}

void TEnvSetup::showEvent(QShowEvent* event) {
    // Comes before the base call, so that the pages hold this showing's values when the dialog
    // appears.
    FormShow();
    QDialog::showEvent(event);
}

void TEnvSetup::FormShow() {
    General->load(values);
    System->load(values);
    Appearance->load();
}

void TEnvSetup::accept() {
    // Pages write to a local copy, so a failed save leaves values as they were. The appearance
    // page comes last because it writes the file and may stop the closing.
    EnvironmentSettings edited = values;
    General->apply(edited);
    System->apply(edited);
    if (!Appearance->apply(edited))
        return;
    values = edited;
    QDialog::accept();
}

void TEnvSetup::HelpClick() {
    static constexpr int contexts[] = {21100, 21200, 21300};
    // One context for each tab, in tab order; the clamp turns the index -1 of an empty tab widget
    // into 0.
    if (help)
        help(contexts[std::clamp(PageControl->currentIndex(), 0, 2)]);
}
