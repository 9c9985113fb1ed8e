#pragma once
// The settings pages without widgets: the record they edit and the state of every box of the
// settings table (text, enabled, checked, selected item), with the reactions of the setup
// dialog to loading, leaving a box and clicks. The setup dialog and the batch programmer each
// keep one and mirror it in the controls they build from settingsBoxes(), so both behave alike.
// Boxes are named by their index in settingsBoxes().

#include "config/SettingsFields.h"

#include <QString>
#include <vector>

class SettingsForm {
public:
    SettingsForm();

    // Takes the record (a DisplayParameters of 0 becomes 127), writes every box with its
    // display rule and runs the reaction of each checked radio button, as a click would: a
    // manual temperature or a timed backlight applies its box's entry rule.
    void load(const TFunctionDump& record);
    const TFunctionDump& record() const { return current; }

    static int indexOf(const QString& boxName); // -1 when there is no such box

    QString text(int box) const { return texts[size_t(box)]; } // Edit boxes
    bool isEnabled(int box) const;
    bool isChecked(int box) const { return checked[size_t(box)]; } // check boxes, radio buttons
    int selectedItem(int box) const;                               // option groups

    // The user typed into an edit box; nothing is applied until the box is left.
    void setText(int box, const QString& text);
    // Leaving an edit box: its entry rule, then the box and the boxes that depend on its field
    // are rewritten. A text that keeps only a separator throws EConvertError; the record and
    // the typed text then stay as they were.
    void leave(int box);
    // A click on a check box (toggles it) or a radio button (selects it). A click on an edit
    // box's trailing label ("seconds") is a click on the radio button that enables the box.
    void click(int box);
    // Choosing an item of an option group (the prescaler rewrites the voltage boxes).
    void selectItem(int box, int item);

private:
    void selectRadio(int box);
    void rewriteDependentsOf(SettingsField field);

    TFunctionDump current;
    std::vector<QString> texts;
    std::vector<bool> checked;
    std::vector<bool> enabled;
};
