/*
 * Shows the monitor's history record as right-aligned, read-only text in two groups. Two constant
 * tables drive it: the constructor makes one box per table row, and each show walks the same
 * tables in the same order to fill the boxes from the monitor's current record. The box list is
 * matched to the tables by position alone, so both walks must keep the same order.
 */
#include "config/gui/ZEPHistory.h"

#include "config/HistoryFields.h"
#include "link/ZEP60.h"
#include "platform/gui/HelpWindow.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Context of the dialog itself; the boxes take the numbers after it, 23001 to 23008.
constexpr int HistoryHelpContext = 23000;

struct HistoryBox {
    HistoryField field;
    const char* caption;
};
// The battery group's boxes, then the alarm group's.
const HistoryBox batteryBoxes[] = {
    {HistoryField::MeasuredEfficiency, "Charge efficiency (%) :"},
    {HistoryField::AverageDischarge, "Average discharge (Ah) :"},
    {HistoryField::DeepestDischarge, "Deepest discharge (Ah) :"},
    {HistoryField::ChargeCycles, "Discharge - charge cycles (#) :"},
    {HistoryField::Synchronizations, "Equalizations / synchronizations (#) :"},
    {HistoryField::FullDischarges, "Full discharges (#) :"},
};
// A row's place fixes its box index and its help context, so a row inserted here or above shifts
// the contexts of those that follow.
const HistoryBox alarmBoxes[] = {
    {HistoryField::UnderVoltageAlarms, "Under-voltage alarm triggers (#) :"},
    {HistoryField::OverVoltageAlarms, "Over-voltage alarm triggers (#) :"},
};
} // namespace

TZEPHistory::TZEPHistory(TZEP60& monitor, QWidget* parent) : QDialog(parent), zep(monitor) {
    setWindowTitle(QStringLiteral("ZEP-60 History"));
    setHelpContext(this, HistoryHelpContext);
    auto* layout = new QVBoxLayout(this);
    // Generic in the table type, because the two arrays differ in length and are separate types.
    const auto addGroup = [&](const char* caption, const auto& boxes) {
        auto* group = new QGroupBox(QString::fromLatin1(caption), this);
        auto* form = new QFormLayout(group);
        for (const HistoryBox& b : boxes) {
            auto* box = new QLineEdit(group);
            box->setReadOnly(true);
            box->setFixedWidth(64);
            box->setAlignment(Qt::AlignRight);
            box->setObjectName(historyFieldName(b.field));
            // Read before the box is appended, so the size is this box's own index: the first
            // battery box gets 23001, the first alarm box, index 6, gets 23007.
            setHelpContext(box, HistoryHelpContext + 1 + int(Boxes.size()));
            form->addRow(QString::fromLatin1(b.caption), box);
            Boxes << box;
        }
        layout->addWidget(group);
    };
    addGroup("Battery", batteryBoxes);
    addGroup("Alarm", alarmBoxes);

    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setDefault(true);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a handler the button does nothing.
        if (showHelp)
            showHelp(HistoryHelpContext);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(HelpButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TZEPHistory::showEvent(QShowEvent* event) {
    // One copy feeds all boxes, so they show a single state of the record.
    const THistoryDump record = zep.HistoryDump;
    // The index runs on through both loops: battery rows fill 0 to 5, alarm rows 6 and 7.
    int i = 0;
    for (const HistoryBox& b : batteryBoxes)
        Boxes[i++]->setText(historyText(b.field, record));
    for (const HistoryBox& b : alarmBoxes)
        Boxes[i++]->setText(historyText(b.field, record));
    QDialog::showEvent(event);
    OkButton->setFocus();
}
