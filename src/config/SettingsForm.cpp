/*
 * Runs the reactions of the settings boxes on plain data: one record plus parallel arrays of text,
 * check mark and enabled flag, all indexed by table row. User actions enter through leave, click
 * and selectItem, which change the record by the row's own functions and then redisplay the edit
 * boxes that depend on the changed field. Selecting a radio button leads back into leave for the
 * box it enables, so typed and radio-driven values pass the same entry rule.
 */
#include "config/SettingsForm.h"

namespace {

const SettingsBox& row(int box) {
    return settingsBoxes()[size_t(box)];
}

int boxCount() {
    return int(settingsBoxes().size());
}

} // namespace

// The arrays get their length from the table once, here; the other methods index them by row
// without a check.
SettingsForm::SettingsForm()
    : texts(settingsBoxes().size()), checked(settingsBoxes().size(), false),
      enabled(settingsBoxes().size(), true) {
    load(TFunctionDump());
}

int SettingsForm::indexOf(const QString& boxName) {
    for (int i = 0; i < boxCount(); ++i) {
        if (row(i).name == boxName)
            return i;
    }
    return -1;
}

// Both flags must hold: the table's fixed one and the one that follows the radio buttons. A row
// the table disables therefore stays off whatever is selected.
bool SettingsForm::isEnabled(int box) const {
    return row(box).enabled && enabled[size_t(box)];
}

int SettingsForm::selectedItem(int box) const {
    return row(box).selectedItem ? row(box).selectedItem(current) : -1;
}

void SettingsForm::load(const TFunctionDump& record) {
    current = record;
    current.DisplayParameters = effectiveDisplayParameters(current);
    for (int i = 0; i < boxCount(); ++i) {
        const SettingsBox& b = row(i);
        texts[size_t(i)] = b.display ? b.display(current) : QString();
        checked[size_t(i)] = b.isChecked && b.isChecked(current);
    }
    // A box beside a radio button is enabled with it (when none is checked, it stays off).
    for (int i = 0; i < boxCount(); ++i) {
        const QString& by = row(i).enabledBy;
        // enabledBy has to name an existing row, because the -1 of indexOf is not tested before it
        // is used as an index.
        enabled[size_t(i)] = by.isEmpty() || checked[size_t(indexOf(by))];
    }
    // This pass comes last because selectRadio reads the texts through leave and resets the flags
    // set above.
    for (int i = 0; i < boxCount(); ++i) {
        if (row(i).kind == BoxKind::RadioButton && checked[size_t(i)])
            selectRadio(i);
    }
}

void SettingsForm::setText(int box, const QString& text) {
    texts[size_t(box)] = text;
}

void SettingsForm::leave(int box) {
    const SettingsBox& b = row(box);
    if (b.kind != BoxKind::Edit || !isEnabled(box))
        return;
    TFunctionDump changed = current;
    b.entry(texts[size_t(box)], changed); // may throw: nothing is taken over then
    current = changed;
    texts[size_t(box)] = b.display(current);
    rewriteDependentsOf(b.field);
}

void SettingsForm::click(int box) {
    const SettingsBox& b = row(box);
    if (!b.enabled)
        return;
    switch (b.kind) {
    case BoxKind::CheckBox:
        checked[size_t(box)] = !checked[size_t(box)];
        b.setChecked(current, checked[size_t(box)]);
        rewriteDependentsOf(b.field);
        break;
    case BoxKind::RadioButton:
        selectRadio(box);
        break;
    case BoxKind::Edit:
        if (!b.enabledBy.isEmpty())
            selectRadio(indexOf(b.enabledBy));
        break;
    case BoxKind::OptionGroup:
        break;
    }
}

void SettingsForm::selectItem(int box, int item) {
    const SettingsBox& b = row(box);
    // The range test also turns away -1, the value selectedItem gives when no item fits.
    if (!b.enabled || b.kind != BoxKind::OptionGroup || item < 0 || item >= b.items.size())
        return;
    b.selectItem(current, item);
    rewriteDependentsOf(b.field);
}

void SettingsForm::selectRadio(int box) {
    const SettingsBox& radio = row(box);
    for (int i = 0; i < boxCount(); ++i) {
        const SettingsBox& other = row(i);
        if (other.kind == BoxKind::RadioButton && other.group == radio.group)
            checked[size_t(i)] = i == box;
    }
    if (radio.setChecked)
        radio.setChecked(current, true);
    // The boxes beside the group's radio buttons: only the selected one's is enabled, and its
    // text supplies the value.
    for (int i = 0; i < boxCount(); ++i) {
        const SettingsBox& b = row(i);
        if (b.kind != BoxKind::Edit || b.enabledBy.isEmpty() || b.group != radio.group)
            continue;
        // The flag is set before leave runs, since leave ignores a disabled box and the value
        // would not reach the record.
        enabled[size_t(i)] = b.enabledBy == radio.name;
        if (enabled[size_t(i)])
            leave(i);
    }
    rewriteDependentsOf(radio.field);
}

void SettingsForm::rewriteDependentsOf(SettingsField field) {
    for (int i = 0; i < boxCount(); ++i) {
        const SettingsBox& b = row(i);
        // A row without dependsOn holds an empty optional, which equals no field, so it is passed
        // over.
        if (b.kind == BoxKind::Edit && b.dependsOn == field)
            texts[size_t(i)] = b.display(current);
    }
}
