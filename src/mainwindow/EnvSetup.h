#pragma once
// TEnvSetup, "Environment Setup": the program's options on three pages. General: automatic
// power-on of readings, the print options and the graph and temporary folders. Appearance: the
// graph schemes for viewing and for printing, the named schemes of the schemes file and a
// preview. System: the monitor's port and the system speed. The dialog lives as long as the
// program; it edits a copy of the main window's values, handed to it before it is shown, and
// hands the edited copy back on "&Ok" (the environment command applies it). Schemes saved or
// removed, and the two last-used schemes written by "&Ok", go to the schemes file at once.

#include "mainwindow/EnvironmentSettings.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTabWidget;
class EnvSetupAppearancePage;
class EnvSetupGeneralPage;
class EnvSetupSystemPage;

class TEnvSetup : public QDialog {
    Q_OBJECT
public:
    TEnvSetup(const QString& schemesFile, std::function<void(int context)> showHelp,
              QWidget* parent = nullptr);

    // The values the next showing starts from.
    void setSettings(const EnvironmentSettings& settings);
    // The copy being edited; after "&Ok", the values to apply.
    const EnvironmentSettings& settings() const { return values; }

    // Each showing: the pages take the values, the schemes are reread from the file.
    void FormShow();
    // The pages hand their values to the copy and the last-used schemes are written; the
    // dialog stays open (the error shown) when the schemes file could not be written.
    void accept() override;

    QTabWidget* PageControl;
    EnvSetupGeneralPage* General;
    EnvSetupAppearancePage* Appearance;
    EnvSetupSystemPage* System;
    QPushButton* OkButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HelpClick();

    EnvironmentSettings values;
    std::function<void(int context)> help;
};
