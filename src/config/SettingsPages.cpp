/*
 * Builds one tab per settings page from the table rows and keeps a working record in step with the
 * controls. buildBox registers each control under its box name, and the later lookups go through
 * that map. Signals from the user change the record by the row's functions, after which the
 * affected edit boxes are shown again from the record. Typed text is only marked as pending until
 * its box is left, so applyPendingEntries has to run before the record is used while a box may
 * still have unapplied text.
 */
#include "config/SettingsPages.h"

#include "config/SettingsFields.h"
#include "link/CommonRoutines.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Number boxes are short: the monitor's values have at most five characters.
constexpr int EditWidth = 64;

// A label that acts as a click on a radio button ("seconds" beside the timed backlight).
class ClickableLabel : public QLabel {
public:
    // The callback is invoked without a test for emptiness, so it must hold something callable.
    ClickableLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : QLabel(text, parent), clicked(std::move(onClick)) {}

protected:
    // Reacts to the press rather than the release, then passes the event on to QLabel whichever
    // button it was.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && isEnabled())
            clicked();
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> clicked;
};

void describe(QWidget* widget, const SettingsBox& box) {
    widget->setObjectName(box.name);
    if (!box.hint.isEmpty())
        widget->setToolTip(box.hint);
    if (box.helpContext)
        setHelpContext(widget, box.helpContext);
}

const SettingsBox* radioEnabling(const SettingsBox& edit) {
    return edit.enabledBy.isEmpty() ? nullptr : findSettingsBox(edit.enabledBy);
}

} // namespace

// Tabs are added in enum order, so a tab's index equals its SettingsPage value; focusBox relies on
// that. The controls must exist before showControls, which looks them up by name.
SettingsPages::SettingsPages(QWidget* parent) : QTabWidget(parent) {
    for (int page = 0; page < SettingsPageCount; ++page)
        addTab(buildPage(page), settingsPageCaption(SettingsPage(page)));
    showControls();
}

QWidget* SettingsPages::buildPage(int pageIndex) {
    const auto page = SettingsPage(pageIndex);
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);

    // The group boxes of the page, each a grid of its boxes in table order.
    for (const SettingsGroup& group : settingsGroups()) {
        if (group.page != page)
            continue;
        auto* groupBox = new QGroupBox(group.caption, widget);
        if (group.helpContext)
            setHelpContext(groupBox, group.helpContext);
        auto* grid = new QGridLayout(groupBox);
        // Columns 0 to 2 hold label, box and trailing label. The empty column 3 takes the spare
        // width, which keeps the boxes at the left.
        grid->setColumnStretch(3, 1);
        auto* radios = new QButtonGroup(groupBox);
        int row = 0;
        for (const SettingsBox& box : settingsBoxes()) {
            if (box.page != page || box.group != group.caption)
                continue;
            QWidget* control = buildBox(box, groupBox);
            switch (box.kind) {
            case BoxKind::Edit: {
                // A box enabled by a radio button without a caption of its own sits beside it:
                // in the next column after a captioned radio button, right after an empty one.
                const SettingsBox* radio = radioEnabling(box);
                const bool besideRadio = box.caption.isEmpty() && radio;
                // The radio button is looked up among the controls built so far, so its row must
                // come before the box's row in the table.
                QWidget* radioButton = radio ? this->control(radio->name) : nullptr;
                QHBoxLayout* line = nullptr;
                if (besideRadio) {
                    // Steps back onto the radio button's row, so that button must directly precede
                    // the box. With the button in row 0 the counter stands at 1; it drops to 0 for
                    // the box, and the increment at the end of the loop brings it back to 1.
                    --row;
                    if (radio->caption.isEmpty()) {
                        // Takes the button out of its grid cell only; it stays a child of the
                        // group box and moves into the shared line, which spans the three columns.
                        grid->removeWidget(radioButton);
                        line = new QHBoxLayout;
                        line->addWidget(radioButton);
                        line->addWidget(control);
                        grid->addLayout(line, row, 0, 1, 3);
                    }
                } else {
                    grid->addWidget(new QLabel(box.caption, groupBox), row, 0);
                }
                if (!line)
                    grid->addWidget(control, row, 1);
                if (!box.trailingLabel.isEmpty()) {
                    auto* label = new ClickableLabel(
                        box.trailingLabel,
                        [radioButton] {
                            // Without an enabling radio button the pointer is null, the cast gives
                            // null and the click does nothing. Otherwise click() emits clicked
                            // like a real one and so reaches radioClicked.
                            if (auto* button = qobject_cast<QRadioButton*>(radioButton))
                                button->click();
                        },
                        groupBox);
                    label->setToolTip(box.hint);
                    if (line) {
                        line->addWidget(label);
                        line->addStretch(1);
                    } else {
                        grid->addWidget(label, row, 2);
                    }
                }
                break;
            }
            case BoxKind::RadioButton:
                radios->addButton(static_cast<QRadioButton*>(control));
                grid->addWidget(control, row, 0);
                break;
            case BoxKind::CheckBox:
            case BoxKind::OptionGroup:
                grid->addWidget(control, row, 0, 1, 3);
                break;
            }
            ++row;
        }
        layout->addWidget(groupBox);
    }
    // Boxes that sit on the page itself: the option groups of the processing page, side by
    // side.
    auto* row = new QHBoxLayout;
    bool any = false;
    for (const SettingsBox& box : settingsBoxes()) {
        if (box.page == page && box.group.isEmpty()) {
            row->addWidget(buildBox(box, widget));
            any = true;
        }
    }
    // An unused row layout has no parent to delete it, so it is freed here.
    if (any)
        layout->addLayout(row);
    else
        delete row;
    layout->addStretch(1);
    return widget;
}

// The connected lambdas hold a reference to the table row, so the table must neither move nor be
// destroyed while the widgets live.
QWidget* SettingsPages::buildBox(const SettingsBox& box, QWidget* parent) {
    QWidget* control = nullptr;
    switch (box.kind) {
    case BoxKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFixedWidth(EditWidth);
        // textEdited fires for typing but not for setText, so showing a record does not mark the
        // box as pending.
        connect(edit, &QLineEdit::textEdited, this, [this, &box] { typedIn.insert(box.name); });
        connect(edit, &QLineEdit::editingFinished, this, [this, &box] { editLeft(box); });
        control = edit;
        break;
    }
    case BoxKind::CheckBox: {
        auto* check = new QCheckBox(box.caption, parent);
        // clicked, unlike toggled, is not emitted by setChecked, so showControls can set the mark
        // without writing to the record.
        connect(check, &QCheckBox::clicked, this,
                [this, &box](bool checked) { checkClicked(box, checked); });
        control = check;
        break;
    }
    case BoxKind::RadioButton: {
        auto* radio = new QRadioButton(box.caption, parent);
        connect(radio, &QRadioButton::clicked, this, [this, &box] { radioClicked(box); });
        control = radio;
        break;
    }
    case BoxKind::OptionGroup: {
        auto* group = new QGroupBox(box.caption, parent);
        auto* layout = new QVBoxLayout(group);
        auto* buttons = new QButtonGroup(group);
        for (int i = 0; i < box.items.size(); ++i) {
            auto* item = new QRadioButton(box.items[i], group);
            // The button id is the item's index, which idClicked hands on to selectItem unchanged.
            buttons->addButton(item, i);
            layout->addWidget(item);
        }
        connect(buttons, &QButtonGroup::idClicked, this,
                [this, &box](int item) { optionChosen(box, item); });
        control = group;
        break;
    }
    }
    control->setEnabled(box.enabled);
    describe(control, box);
    controls.insert(box.name, control);
    return control;
}

void SettingsPages::load(const TFunctionDump& record) {
    settings = record;
    settings.DisplayParameters = effectiveDisplayParameters(settings);
    // Pending marks belong to the previous record's texts; left in place, they would make
    // applyPendingEntries treat the new texts as typed.
    typedIn.clear();
    showControls();
    setCurrentIndex(0);
}

// Writes the whole record to the controls in two passes. The radio buttons come second because
// their reaction applies the text of the box they enable, which must already come from this
// record.
void SettingsPages::showControls() {
    loading = true;
    for (const SettingsBox& box : settingsBoxes()) {
        QWidget* control = controls.value(box.name);
        switch (box.kind) {
        case BoxKind::Edit:
            showEdit(box);
            break;
        case BoxKind::CheckBox:
            static_cast<QCheckBox*>(control)->setChecked(box.isChecked(settings));
            break;
        case BoxKind::RadioButton:
            break; // below, once every box holds its text
        case BoxKind::OptionGroup: {
            const int selected = box.selectedItem(settings);
            // The buttons were created in item order, so the position in this list serves as the
            // item number.
            const auto buttons = control->findChildren<QRadioButton*>();
            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setChecked(i == selected);
            break;
        }
        }
    }
    // Selecting a radio button by program reacts as a click does: the manual temperature and
    // the timed backlight enable their boxes and apply their rules to them.
    for (const SettingsBox& box : settingsBoxes()) {
        if (box.kind != BoxKind::RadioButton)
            continue;
        auto* radio = static_cast<QRadioButton*>(controls.value(box.name));
        if (box.isChecked(settings)) {
            radio->setChecked(true);
            // Called explicitly because setChecked does not emit clicked.
            radioClicked(box);
        }
    }
    loading = false;
}

void SettingsPages::showEdit(const SettingsBox& box) {
    static_cast<QLineEdit*>(controls.value(box.name))->setText(box.display(settings));
}

void SettingsPages::showDependents(const SettingsBox& changed) {
    for (const SettingsBox& box : settingsBoxes()) {
        if (box.kind == BoxKind::Edit && box.dependsOn == changed.field)
            showEdit(box);
    }
}

// Applies the text in three steps: the entry rule changes the record, the box is rewritten from
// it, then the dependent boxes follow. A disabled box loses its pending mark but leaves the record
// alone.
void SettingsPages::editLeft(const SettingsBox& box) {
    typedIn.remove(box.name);
    auto* edit = static_cast<QLineEdit*>(controls.value(box.name));
    if (!edit->isEnabled())
        return;
    try {
        box.entry(edit->text(), settings);
    } catch (const EConvertError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
    }
    // Runs after a failed entry too, so the rejected text is replaced by the value the record
    // still holds.
    showEdit(box);
    showDependents(box);
}

// Covers text whose box has not been left yet. The loop walks the table and not typedIn, because
// editLeft removes names from that set.
void SettingsPages::applyPendingEntries() {
    for (const SettingsBox& box : settingsBoxes()) {
        if (typedIn.contains(box.name))
            editLeft(box);
    }
}

void SettingsPages::radioClicked(const SettingsBox& box) {
    // The boxes of the group that other radio buttons enable go grey; this one's box opens
    // and takes its rule.
    for (const SettingsBox& other : settingsBoxes()) {
        if (other.kind != BoxKind::Edit || other.enabledBy.isEmpty())
            continue;
        const SettingsBox* radio = findSettingsBox(other.enabledBy);
        // The page is compared as well as the caption, so groups with equal captions on different
        // pages do not affect each other.
        if (!radio || radio->group != box.group || radio->page != box.page)
            continue;
        QWidget* edit = controls.value(other.name);
        if (other.enabledBy == box.name) {
            // Enabling has to come first, as editLeft returns early for a disabled box.
            edit->setEnabled(true);
            typedIn.insert(other.name);
            editLeft(other);
        } else {
            edit->setEnabled(false);
        }
    }
    // Empty when the enabled box supplies the value; editLeft has then already stored it.
    if (box.setChecked)
        box.setChecked(settings, true);
    if (!loading)
        static_cast<QRadioButton*>(controls.value(box.name))->setChecked(true);
}

// The record changes first, since the dependent boxes are formatted from it: a new prescaler, for
// instance, alters how the voltages read.
void SettingsPages::optionChosen(const SettingsBox& box, int item) {
    box.selectItem(settings, item);
    showDependents(box);
}

void SettingsPages::checkClicked(const SettingsBox& box, bool checked) {
    box.setChecked(settings, checked);
}

// A name missing from the table or from the controls is ignored, leaving page and focus as they
// are.
void SettingsPages::focusBox(const QString& name) {
    const SettingsBox* box = findSettingsBox(name);
    QWidget* widget = controls.value(name);
    if (!box || !widget)
        return;
    // The page is brought forward first so that the focus goes to a visible control; selecting the
    // text lets the next typing replace it.
    setCurrentIndex(int(box->page));
    widget->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}
