#pragma once
// The five pages of monitor settings boxes, built from the settings field table and bound to
// one settings record. The setup dialog and the batch programmer both show these pages; every
// caption, hint and help context comes from the table, and the pages' state and reactions
// (entry rules, radio and check clicks, the prescaler change) are the headless SettingsForm,
// which the controls mirror.

#include "config/SettingsForm.h"
#include "link/FunctionDump.h"

#include <QHash>
#include <QSet>
#include <QTabWidget>

struct SettingsBox;
class QLineEdit;

class SettingsPages : public QTabWidget {
    Q_OBJECT
public:
    explicit SettingsPages(QWidget* parent = nullptr);

    // Takes the record (a DisplayParameters of 0 becomes 127), writes every box, selects every
    // option with the same reactions as a click, and shows the first page.
    void load(const TFunctionDump& record);
    const TFunctionDump& record() const { return form.record(); }

    // Applies the entry rule of every box typed in since it was last left, as leaving it
    // would (before OK or Program reads the record).
    void applyPendingEntries();
    // Whether a box was typed in and not yet left.
    bool hasPendingEntries() const { return !typedIn.isEmpty(); }

    // The control of a box by its table name (QLineEdit, QCheckBox, QRadioButton, QGroupBox).
    QWidget* control(const QString& name) const { return controls.value(name); }
    // Shows the page of the box and puts the focus on it.
    void focusBox(const QString& name);

    // The system's decimal separator, named in the message of a box text that holds no number.
    void setDecimalSeparator(QChar separator) { decimalSeparator = separator; }

private:
    QWidget* buildPage(int page);
    QWidget* buildBox(int index, QWidget* parent);
    void leave(int index);
    // Writes every control from the form: texts, enabling, checks and selected items.
    void showForm();

    SettingsForm form;
    std::vector<QWidget*> controlAt; // by box index
    QHash<QString, QWidget*> controls;
    QSet<int> typedIn; // edit boxes typed in since they were last left
    QChar decimalSeparator = QLatin1Char('.');
};
