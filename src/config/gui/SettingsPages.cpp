/*
 * Builds the pages from the settings table and keeps them in step with form, which holds the
 * record and decides texts, checks and enabled states. Every box is known by its index in
 * settingsBoxes(), the same index used by controlAt, typedIn and the calls to form. A user action
 * goes to form first, and showForm then copies the state of all boxes back to the controls, since
 * one change may affect others. Text is different: typing is only recorded, and its entry rule
 * runs when the box is left or when applyPendingEntries is called.
 */
#include "config/gui/SettingsPages.h"

#include "config/SettingsFields.h"
#include "platform/FixedPointText.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Number boxes are short: the monitor's values have at most five characters.
constexpr int EditWidth = 64;

// A label that acts as a click on a radio button ("seconds" beside the timed backlight).
class ClickableLabel : public QLabel {
public:
    ClickableLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : QLabel(text, parent), clicked(std::move(onClick)) {}

protected:
    // A disabled label ignores the click. The base class still gets the event, so normal label
    // handling goes on.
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

// Null for a box that no radio button enables; callers must test for it.
const SettingsBox* radioEnabling(const SettingsBox& edit) {
    return edit.enabledBy.isEmpty() ? nullptr : findSettingsBox(edit.enabledBy);
}

} // namespace

// controlAt is sized before the pages are built because buildBox writes into it by index. showForm
// uses every entry without a null test, so each box in the table must fit a group of its page or
// have an empty group name.
SettingsPages::SettingsPages(QWidget* parent)
    : QTabWidget(parent), controlAt(settingsBoxes().size(), nullptr) {
    for (int page = 0; page < SettingsPageCount; ++page)
        addTab(buildPage(page), settingsPageCaption(SettingsPage(page)));
    showForm();
}

QWidget* SettingsPages::buildPage(int pageIndex) {
    const auto page = SettingsPage(pageIndex);
    const auto& boxes = settingsBoxes();
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    QList<QGridLayout*> grids;

    // The group boxes of the page, each a grid of its boxes in table order.
    for (const SettingsGroup& group : settingsGroups()) {
        if (group.page != page)
            continue;
        auto* groupBox = new QGroupBox(group.caption, widget);
        if (group.helpContext)
            setHelpContext(groupBox, group.helpContext);
        auto* grid = new QGridLayout(groupBox);
        grids << grid;
        grid->setColumnStretch(3, 1);
        int row = 0;
        // Table order matters: a radio button must come before the box it enables, because its
        // control is looked up below and exists only once built.
        for (int i = 0; i < int(boxes.size()); ++i) {
            const SettingsBox& box = boxes[size_t(i)];
            if (box.page != page || box.group != group.caption)
                continue;
            QWidget* control = buildBox(i, groupBox);
            switch (box.kind) {
            case BoxKind::Edit: {
                // A box enabled by a radio button without a caption of its own sits beside it:
                // in the next column after a captioned radio button, right after an empty one.
                const SettingsBox* radio = radioEnabling(box);
                const bool besideRadio = box.caption.isEmpty() && radio;
                QWidget* radioButton = radio ? this->control(radio->name) : nullptr;
                QHBoxLayout* line = nullptr;
                if (besideRadio) {
                    // Goes back to the row of the radio button just placed. If that was row 2, row
                    // is now 3 and drops to 2, and the increment at the end of the loop makes it 3
                    // again. This needs the box to follow its radio button directly in the table.
                    --row;
                    if (radio->caption.isEmpty()) {
                        // The button already has a grid cell of its own; it is taken out so that
                        // it can share one line with the edit box.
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
                    // Clicking the label is clicking the radio button that enables the box.
                    auto* label = new ClickableLabel(
                        box.trailingLabel,
                        [this, i] {
                            // Passes the index of the edit box, not of the radio button; form
                            // resolves which option the click means.
                            form.click(i);
                            showForm();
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
    // The boxes of all groups on a page stand in one column: the caption column is as wide
    // as the widest caption of the page.
    int captionWidth = 0;
    for (QGridLayout* grid : grids) {
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0, c = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &r, &c, &rows, &columns);
            // Only single-column widgets count. Check boxes, option groups and the shared lines
            // span three columns and would make the caption column too wide. With widest captions
            // of 80 and 120 in two groups, both get 120.
            if (c == 0 && columns == 1 && grid->itemAt(i)->widget())
                captionWidth =
                    std::max(captionWidth, grid->itemAt(i)->widget()->sizeHint().width());
        }
    }
    for (QGridLayout* grid : grids)
        grid->setColumnMinimumWidth(0, captionWidth);
    // Boxes that sit on the page itself: the option groups of the processing page, side by
    // side.
    auto* row = new QHBoxLayout;
    bool any = false;
    for (int i = 0; i < int(boxes.size()); ++i) {
        if (boxes[size_t(i)].page == page && boxes[size_t(i)].group.isEmpty()) {
            row->addWidget(buildBox(i, widget));
            any = true;
        }
    }
    if (any)
        layout->addLayout(row);
    else
        delete row;
    layout->addStretch(1);
    return widget;
}

// Creates the control, connects its signals and registers it by name and by index. The lambdas
// capture the index and not the control, so they reach form directly. Only signals caused by the
// user are connected for texts and buttons, so showForm can set them without calling back in here.
QWidget* SettingsPages::buildBox(int index, QWidget* parent) {
    const SettingsBox& box = settingsBoxes()[size_t(index)];
    QWidget* control = nullptr;
    switch (box.kind) {
    case BoxKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFixedWidth(EditWidth);
        // textEdited is not sent for setText, so only real typing marks a box as pending.
        connect(edit, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            form.setText(index, text);
            typedIn.insert(index);
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, index] { leave(index); });
        control = edit;
        break;
    }
    case BoxKind::CheckBox:
    case BoxKind::RadioButton: {
        QAbstractButton* button =
            box.kind == BoxKind::CheckBox
                ? static_cast<QAbstractButton*>(new QCheckBox(box.caption, parent))
                : new QRadioButton(box.caption, parent);
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            form.click(index);
            showForm();
        });
        control = button;
        break;
    }
    case BoxKind::OptionGroup: {
        auto* group = new QGroupBox(box.caption, parent);
        auto* layout = new QVBoxLayout(group);
        // The position in box.items is the item number given to form, and showForm counts the
        // buttons in the same order of creation. Another radio button inside the group would shift
        // that count.
        for (int item = 0; item < box.items.size(); ++item) {
            auto* button = new QRadioButton(box.items[item], group);
            connect(button, &QRadioButton::clicked, this, [this, index, item] {
                form.selectItem(index, item);
                showForm();
            });
            layout->addWidget(button);
        }
        control = group;
        break;
    }
    }
    describe(control, box);
    controls.insert(box.name, control);
    controlAt[size_t(index)] = control;
    return control;
}

void SettingsPages::load(const TFunctionDump& record) {
    form.load(record);
    // The typed texts have just been replaced, so their marks must go too, or applyPendingEntries
    // would run rules for entries that no longer exist.
    typedIn.clear();
    showForm();
    setCurrentIndex(0);
}

// Copies the whole state of form to the controls. It changes nothing in form, so it can be called
// after any action, and it needs all pages to be built.
void SettingsPages::showForm() {
    const auto& boxes = settingsBoxes();
    for (int i = 0; i < int(boxes.size()); ++i) {
        QWidget* control = controlAt[size_t(i)];
        control->setEnabled(form.isEnabled(i));
        switch (boxes[size_t(i)].kind) {
        case BoxKind::Edit: {
            auto* edit = static_cast<QLineEdit*>(control);
            // Setting an equal text would still move the cursor to the end and drop the undo
            // history, so unchanged boxes are left alone.
            if (edit->text() != form.text(i))
                edit->setText(form.text(i));
            break;
        }
        case BoxKind::CheckBox:
        case BoxKind::RadioButton: {
            // The form decides which radio button is on, possibly none of a group.
            auto* button = static_cast<QAbstractButton*>(control);
            // An exclusive button that is on cannot be switched off by setChecked(false), so
            // exclusivity is lifted while the state is written. Check boxes end up non-exclusive,
            // radio buttons exclusive again.
            button->setAutoExclusive(false);
            button->setChecked(form.isChecked(i));
            button->setAutoExclusive(boxes[size_t(i)].kind == BoxKind::RadioButton);
            break;
        }
        case BoxKind::OptionGroup: {
            const auto items = control->findChildren<QRadioButton*>();
            for (int item = 0; item < items.size(); ++item) {
                items[item]->setAutoExclusive(false);
                // If selectedItem matches no position, all buttons of the group end up off.
                items[item]->setChecked(item == form.selectedItem(i));
                items[item]->setAutoExclusive(true);
            }
            break;
        }
        }
    }
}

// Runs the entry rule of one box and shows the result. The mark is removed first, so a refused
// text is not tried again by applyPendingEntries. showForm runs after a refusal as well, which
// puts the text held by form into the box.
void SettingsPages::leave(int index) {
    typedIn.remove(index);
    try {
        form.leave(index);
    } catch (const EConvertError&) {
        // Only a text that keeps nothing but a separator is refused.
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       notAFloatingPointValueText(decimalSeparator));
    }
    showForm();
}

void SettingsPages::applyPendingEntries() {
    // A copy, because leave() removes entries from typedIn while the loop runs.
    const auto pending = typedIn;
    for (int index : pending)
        leave(index);
}

// An unknown name, or one without a control, is ignored. The page is switched before the focus is
// set, because a widget on a hidden page cannot take it at once; the text of an edit box is
// selected so that typing replaces it.
void SettingsPages::focusBox(const QString& name) {
    const SettingsBox* box = findSettingsBox(name);
    QWidget* widget = controls.value(name);
    if (!box || !widget)
        return;
    setCurrentIndex(int(box->page));
    widget->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}
