/*
 * Carries the text export's two options as item numbers: a saved setting is parsed into an
 * ExportChoice, the dialog shows the numbers as checked radio buttons, and the checked buttons
 * give the numbers back. Parser and dialog put numbers through the same range check, so one
 * without a button becomes item 0. The dialog touches no settings itself; values enter through
 * setItems and leave through the two item getters.
 */
#include "output/gui/ExportProperties.h"

#include "platform/ConfigTokens.h"
#include "platform/ZepError.h"
#include "platform/gui/HelpWindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int DelimiterItems = 3;
constexpr int CompressionItems = 6;

int itemOrFirst(int item, int count) {
    return item >= 0 && item < count ? item : 0;
}

} // namespace

ExportChoice parseLastExportPath(const QString& value) {
    ExportChoice c;
    QString text = value;
    try {
        if (text.trimmed().isEmpty())
            return c;
        // Each call takes its token off the front of text, so the calls must follow the written
        // order: folder, delimiter, compression. With "<plots> 1 3" the text shrinks to " 1 3",
        // then "3", then nothing.
        NextBracketToken(text, c.Folder);
        c.Delimiter = itemOrFirst(NextIntToken(text), DelimiterItems);
        c.Compression = itemOrFirst(NextIntToken(text), CompressionItems);
    } catch (const ZepError&) {
        // A value edited by hand that does not read: the folder read so far, first items.
        c.Delimiter = c.Compression = 0;
    }
    return c;
}

QString lastExportPathValue(const ExportChoice& choice) {
    return QString("<%1> %2 %3").arg(choice.Folder).arg(choice.Delimiter).arg(choice.Compression);
}

TExportProperties::TExportProperties(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Export Properties");
    setHelpContext(this, 10003);

    auto* delimiterBox = new QGroupBox("Delimiter");
    auto* delimiterLayout = new QVBoxLayout(delimiterBox);
    Delimiter = new QButtonGroup(this);
    const char* const delimiters[DelimiterItems] = {"&Tab", "&Comma", "Se&micolon"};
    for (int i = 0; i < DelimiterItems; ++i) {
        auto* b = new QRadioButton(delimiters[i]);
        // The button's id is its item number, so checkedId() gives the item directly; the labels
        // must stay in item order.
        Delimiter->addButton(b, i);
        delimiterLayout->addWidget(b);
    }

    auto* compressionBox = new QGroupBox("Compression");
    auto* compressionLayout = new QGridLayout(compressionBox);
    Compression = new QButtonGroup(this);
    const char* const compressions[CompressionItems] = {"1 : 1",  "1 : 6",   "1 : 10",
                                                        "1 : 60", "1 : 100", "1 : 600"};
    for (int i = 0; i < CompressionItems; ++i) {
        auto* b = new QRadioButton(compressions[i]);
        Compression->addButton(b, i);
        // Item 4 (1 : 100) lands in row 1, column 1.
        compressionLayout->addWidget(b, i % 3, i / 3); // two columns, filled downwards
    }

    auto* ok = new QPushButton("&Ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(delimiterBox);
    groups->addWidget(compressionBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Checks a button in both groups from the start, since checkedId() gives -1 while none is
    // checked.
    setItems(0, 0);
}

void TExportProperties::setItems(int delimiter, int compression) {
    Delimiter->button(itemOrFirst(delimiter, DelimiterItems))->setChecked(true);
    Compression->button(itemOrFirst(compression, CompressionItems))->setChecked(true);
}

int TExportProperties::delimiterItem() const {
    return Delimiter->checkedId();
}

int TExportProperties::compressionItem() const {
    return Compression->checkedId();
}
