#pragma once
// TZEPSetup, "ZEP-60 Setup": the monitor's settings on five pages. Works on its own copy of
// the settings record, loaded from the monitor component; OK checks the alarm levels, puts
// the record into the component and sends it to the monitor. A record the monitor sends while
// the person is editing never replaces what they typed unless they agree to it.

#include "link/FunctionDump.h"

#include <QDialog>
#include <functional>
#include <optional>

class QPushButton;
class SettingsPages;
class TZEP60;

// Asked when the monitor's settings arrive while the person has edits that they would replace.
QString settingsChangedQuestion();

class TZEPSetup : public QDialog {
    Q_OBJECT
public:
    explicit TZEPSetup(TZEP60& monitor, QWidget* parent = nullptr);

    // Fills the record and the boxes from the monitor component's settings record.
    void Load();
    void OkClick();

    // A settings record the monitor sent without being asked (it does so after every
    // reconnection). Without edits the boxes take it on the page being shown; with edits and a
    // record that differs from the one the dialog started from, the person is asked whether to
    // load it, and answering No keeps every box as it is.
    void settingsArrived(const TFunctionDump& record);
    // Whether the person changed a box since the dialog last loaded.
    bool hasEdits() const;

    // Opens the help at a context; set by the main window.
    std::function<void(int context)> showHelp;

    SettingsPages* Pages;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadRecord(const TFunctionDump& record);

    TZEP60& zep;
    TFunctionDump monitorRecord; // the monitor's record as last seen by the dialog
    TFunctionDump loadedForm;    // the pages' record right after loading it
    bool asking = false;
    std::optional<TFunctionDump> arrivedWhileAsking;
};
