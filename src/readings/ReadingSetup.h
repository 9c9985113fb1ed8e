#pragma once
// The Reading Setup dialog: full-scale value and colours of the voltage, current, amphour and
// temperature readings. Created once by the main window and shown modally by a double click
// on a reading's value area.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReadingHost;
class ReadingWindows;
class TReading;

class TReadingSetup : public QDialog {
    Q_OBJECT
public:
    TReadingSetup(ReadingHost& host, ReadingWindows& readings, QWidget* parent = nullptr);

    // Which reading the dialog edits: 0 voltage, 1 current, 2 amphours, 4 temperature.
    int EditedReading = 0;

    // FormShow: fills the controls from the edited reading; false when that failed (the
    // dialog then closes at once).
    bool FormShow();
    // Limits and rounds the typed maximum; runs when the focus leaves Edit1 for another
    // control of the dialog.
    void Edit1Exit();
    // Applies the choice to the reading and stores its settings key, then closes with OK.
    void Button1Click();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QLabel* Label3;
    QComboBox* ComboBox2;
    QLabel* Label4;
    QComboBox* ComboBox3;
    QPushButton* Button1;
    QPushButton* Button2;

    // The dialog's help context.
    static constexpr int HelpContext = 20000;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TReading* editedWindow() const;
    ReadingHost& host;
    ReadingWindows& readings;
};
