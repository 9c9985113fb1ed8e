#pragma once
// TZEPSetup, "ZEP-60 Setup": the monitor's settings on five pages. Works on its own copy of
// the settings record, loaded from the monitor component; OK checks the alarm levels, puts
// the record into the component and sends it to the monitor.

#include <QDialog>
#include <functional>

class QPushButton;
class SettingsPages;
class TZEP60;

class TZEPSetup : public QDialog {
    Q_OBJECT
public:
    explicit TZEPSetup(TZEP60& monitor, QWidget* parent = nullptr);

    // Fills the record and the boxes from the monitor component's settings record.
    void Load();
    void OkClick();

    // Opens the help at a context; set by the main window.
    std::function<void(int context)> showHelp;

    SettingsPages* Pages;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TZEP60& zep;
};
