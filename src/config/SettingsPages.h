#pragma once
// The five pages of monitor settings boxes, built from the settings field table and bound to
// one settings record. The setup dialog and the batch programmer both show these pages; every
// caption, hint, help context, entry rule and click reaction comes from the table.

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
    const TFunctionDump& record() const { return settings; }

    // Applies the entry rule of every box typed in since it was last left, as leaving it
    // would (before OK or Program reads the record).
    void applyPendingEntries();

    // The control of a box by its table name (QLineEdit, QCheckBox, QRadioButton, QGroupBox).
    QWidget* control(const QString& name) const { return controls.value(name); }
    // Shows the page of the box and puts the focus on it.
    void focusBox(const QString& name);

private:
    QWidget* buildPage(int page);
    QWidget* buildBox(const SettingsBox& box, QWidget* parent);
    void editLeft(const SettingsBox& box);
    void radioClicked(const SettingsBox& box);
    void optionChosen(const SettingsBox& box, int item);
    void checkClicked(const SettingsBox& box, bool checked);
    // Writes the box's text from the record.
    void showEdit(const SettingsBox& box);
    // Rewrites the boxes that show a field changed by another box (the volts of the steps
    // after a prescaler change).
    void showDependents(const SettingsBox& changed);
    void showControls();

    TFunctionDump settings;
    QHash<QString, QWidget*> controls;
    QSet<QString> typedIn; // edit boxes typed in since they were last left
    bool loading = false;
};
