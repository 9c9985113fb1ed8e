/*
 * Asks where the clipboard goes: before the start, after the end or over the selection. Execute
 * prepares the buttons, runs the dialog modally and reads the choice from the radio buttons once
 * it was accepted. The same dialog object has to be kept between calls, since the remembered
 * choice is one of its fields.
 */
#include "graph/gui/PasteProperties.h"

#include "platform/FixedPointText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

TPasteProperties::TPasteProperties(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Paste"));
    setFixedSize(233, 150);
    setModal(true);
    auto* group = new QGroupBox(QStringLiteral("Paste"), this);
    group->setGeometry(8, 6, 217, 100);
    BeforeStart = new QRadioButton(QStringLiteral("before start (0:00:00:00)"), group);
    BeforeStart->setGeometry(12, 20, 200, 22);
    AfterEnd = new QRadioButton(QStringLiteral("after end"), group);
    AfterEnd->setGeometry(12, 44, 200, 22);
    OverSelection = new QRadioButton(QStringLiteral("over selection"), group);
    OverSelection->setGeometry(12, 68, 200, 22);
    auto* buttons = new QButtonGroup(this);
    for (QRadioButton* b : {BeforeStart, AfterEnd, OverSelection})
        buttons->addButton(b);
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setGeometry(36, 116, 75, 26);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setGeometry(122, 116, 75, 26);
    connect(OkButton, &QPushButton::clicked, this, &TPasteProperties::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPasteProperties::prepare(qint32 plotLength, bool hasSelection) {
    AfterEnd->setText("after end (" + FormatElapsed(plotLength) + ")");
    // With a selection, over selection is preset each time; without one it is disabled, and the
    // remembered choice is checked in its place, so a disabled button is never left checked.
    OverSelection->setEnabled(hasSelection);
    if (hasSelection)
        OverSelection->setChecked(true);
    else if (lastAfterEnd)
        AfterEnd->setChecked(true);
    else
        BeforeStart->setChecked(true);
}

PasteMode TPasteProperties::checkedMode() const {
    if (OverSelection->isChecked())
        return PasteMode::OverSelection;
    return AfterEnd->isChecked() ? PasteMode::AfterEnd : PasteMode::BeforeStart;
}

void TPasteProperties::OkButtonClick() {
    const PasteMode mode = checkedMode();
    // Over selection leaves the memory alone. After end, then over selection, then a paste without
    // a selection starts at after end again.
    if (mode != PasteMode::OverSelection)
        lastAfterEnd = mode == PasteMode::AfterEnd;
    accept();
}

std::optional<PasteMode> TPasteProperties::Execute(qint32 plotLength, bool hasSelection) {
    prepare(plotLength, hasSelection);
    // Cancel and closing the window both end here, before a choice is read.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return checkedMode();
}
