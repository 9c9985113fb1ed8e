#pragma once
// TZEPHistory, "ZEP-60 History": the monitor's history counters, read-only, from the history
// record the monitor component holds.

#include <QDialog>
#include <QList>
#include <functional>

class QLineEdit;
class QPushButton;
class TZEP60;

class TZEPHistory : public QDialog {
    Q_OBJECT
public:
    explicit TZEPHistory(TZEP60& monitor, QWidget* parent = nullptr);

    std::function<void(int context)> showHelp;

    QList<QLineEdit*> Boxes; // in the order of the history record's shown fields
    QPushButton* OkButton;
    QPushButton* HelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TZEP60& zep;
};
