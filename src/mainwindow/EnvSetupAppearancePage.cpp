/*
 * Edits the appearance schemes through one object, schemes, which holds the target, the chosen
 * scheme and the chosen item. A handler passes the user's action to it, and showEditor then sets
 * the controls and the picture from its state, so the widgets hold no truth of their own. Work
 * that may touch the schemes file goes through schemesFileOperation, which shows the error and
 * refreshes the page. Setting a control from code must not count as an edit: the combo boxes use
 * activated, which only the user triggers, and the other two inputs are blocked while they are
 * set.
 */
#include "mainwindow/EnvSetupAppearancePage.h"

#include "appearance/SchemePreviewLayout.h"
#include "config/gui/SavePreset.h"
#include "graph/SchemePreviewPainter.h"
#include "mainwindow/EnvironmentSettings.h"
#include "platform/DataFileError.h"
#include "platform/MessageBox.h"
#include "platform/gui/HelpWindow.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

// ---- the preview ----

SchemePreviewBox::SchemePreviewBox(const TAppearanceScheme& shown, QWidget* parent)
    : QWidget(parent), scheme(shown) {
    // The widget has exactly the size of the preview layout, so a click position can be used as a
    // layout position without scaling.
    setFixedSize(SchemePreviewWidth, SchemePreviewHeight);
    setCursor(Qt::PointingHandCursor);
    setToolTip("Click a part of the picture to choose it in the item list.");
}

void SchemePreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSchemePreview(p, scheme);
}

void SchemePreviewBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clickedAt(event->position().toPoint());
}

// ---- the page ----

EnvSetupAppearancePage::EnvSetupAppearancePage(const QString& schemesFile, QWidget* parent)
    : QWidget(parent), schemes(schemesFile) {
    setHelpContext(this, 21200);
    SavePreset = new TSavePreset(this);
    // Kept as a callable, so ColorButtonClick depends only on its result; the dialog returns an
    // invalid colour when it is cancelled.
    chooseColor = [this](const QColor& initial) {
        return QColorDialog::getColor(initial, this, "Color");
    };

    auto* target = new QHBoxLayout;
    target->addWidget(new QLabel("Edit appearance scheme for :", this));
    ViewingRadio = new QRadioButton("Viewing", this);
    PrintingRadio = new QRadioButton("Printing", this);
    ViewingRadio->setChecked(true);
    target->addWidget(ViewingRadio);
    target->addWidget(PrintingRadio);
    target->addStretch();
    // Connected after the first setChecked, so building the page triggers nothing. The two buttons
    // exclude each other, so this one toggles in both directions and PrintingRadio needs no
    // connection.
    connect(ViewingRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked != schemes.viewing())
            TargetClick();
    });

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    PaintBox1 = new SchemePreviewBox(schemes.scheme(), frame);
    frameLayout->addWidget(PaintBox1);
    connect(PaintBox1, &SchemePreviewBox::clickedAt, this, &EnvSetupAppearancePage::PaintBoxClick);

    auto* schemeLabel = new QLabel("&Scheme :", this);
    SchemeList = new QComboBox(this);
    SchemeList->setPlaceholderText("Last used");
    SchemeList->setMinimumContentsLength(20);
    schemeLabel->setBuddy(SchemeList);
    // activated also fires when the entry already shown is picked again, so choosing the same
    // scheme once more still reaches chooseScheme.
    connect(SchemeList, &QComboBox::activated, this, &EnvSetupAppearancePage::SchemeListChange);
    SaveAsButton = new QPushButton("Save &As", this);
    RemoveButton = new QPushButton("Re&move", this);
    connect(SaveAsButton, &QPushButton::clicked, this, &EnvSetupAppearancePage::SaveAsClick);
    connect(RemoveButton, &QPushButton::clicked, this, &EnvSetupAppearancePage::RemoveClick);

    auto* itemLabel = new QLabel("&Item :", this);
    ItemList = new QComboBox(this);
    itemLabel->setBuddy(ItemList);
    // GetItem gives nothing past the last item, which ends the loop. Entry i of the list is
    // therefore item i of the scheme, and the handlers pass indexes across unchanged.
    for (int i = 0; const auto item = GetItem(schemes.scheme(), i); ++i)
        ItemList->addItem(item->Name);
    connect(ItemList, &QComboBox::activated, this, &EnvSetupAppearancePage::ItemListChange);
    SizeLabel = new QLabel("Size :", this);
    SizeSpin = new QSpinBox(this);
    // The range lifts the box's initial 0 to 1 and so emits valueChanged; the connection has to
    // come later, or SizeChange would write that 1 into the scheme.
    SizeSpin->setRange(1, 6);
    SizeLabel->setBuddy(SizeSpin);
    connect(SizeSpin, &QSpinBox::valueChanged, this, &EnvSetupAppearancePage::SizeChange);
    ColorLabel = new QLabel("Color :", this);
    ColorButton = new QPushButton(this);
    ColorButton->setFixedSize(75, 25);
    ColorLabel->setBuddy(ColorButton);
    connect(ColorButton, &QPushButton::clicked, this, &EnvSetupAppearancePage::ColorButtonClick);
    StyleLabel = new QLabel("Style :", this);
    StyleButton = new QPushButton(this);
    StyleButton->setFixedSize(75, 25);
    StyleLabel->setBuddy(StyleButton);
    connect(StyleButton, &QPushButton::clicked, this, &EnvSetupAppearancePage::StyleButtonClick);

    auto* controls = new QGridLayout;
    controls->addWidget(schemeLabel, 0, 0);
    controls->addWidget(SchemeList, 0, 1, 1, 3);
    controls->addWidget(SaveAsButton, 0, 4);
    controls->addWidget(RemoveButton, 0, 5);
    controls->addWidget(itemLabel, 1, 0);
    controls->addWidget(ItemList, 1, 1, 1, 3);
    auto* itemProperties = new QHBoxLayout;
    itemProperties->addWidget(SizeLabel);
    itemProperties->addWidget(SizeSpin);
    itemProperties->addSpacing(12);
    itemProperties->addWidget(ColorLabel);
    itemProperties->addWidget(ColorButton);
    itemProperties->addSpacing(12);
    itemProperties->addWidget(StyleLabel);
    itemProperties->addWidget(StyleButton);
    itemProperties->addStretch();
    controls->addLayout(itemProperties, 2, 1, 1, 5);
    controls->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(target);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addLayout(controls);
    layout->addStretch();
    showEditor();
}

// Runs one step on the schemes and returns false when it threw a DataFileError, after showing its
// message. Other exceptions pass through and skip the refresh.
template <typename F> bool EnvSetupAppearancePage::schemesFileOperation(F operation) {
    bool done = true;
    try {
        operation();
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        done = false;
    }
    // Runs after a failure too, since the operation may have changed the schemes before it threw.
    showEditor();
    return done;
}

void EnvSetupAppearancePage::load() {
    schemesFileOperation([this] { schemes.load(); });
}

bool EnvSetupAppearancePage::apply(EnvironmentSettings& settings) {
    const bool saved = schemesFileOperation([this] { schemes.saveLastUsed(); });
    // Set even when saving failed; TEnvSetup::accept then throws the edited copy away.
    settings.viewScheme = schemes.lastUsed(true);
    return saved;
}

void EnvSetupAppearancePage::showSchemeNames() {
    const QStringList& names = schemes.schemeNames();
    // The list is refilled only when a name or the count differs. The count is compared first,
    // which keeps the index below valid for both lists.
    bool same = SchemeList->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = SchemeList->itemText(i) == names[i];
    if (!same) {
        SchemeList->clear();
        SchemeList->addItems(names);
    }
    // No entry chosen shows "Last used": the working scheme is the target's last-used one.
    SchemeList->setCurrentIndex(schemes.chosenScheme());
}

void EnvSetupAppearancePage::showEditor() {
    {
        // Checking either button toggles ViewingRadio when the target changes, and only that one
        // is connected, so blocking it covers both cases.
        const QSignalBlocker block(ViewingRadio);
        (schemes.viewing() ? ViewingRadio : PrintingRadio)->setChecked(true);
    }
    showSchemeNames();
    ItemList->setCurrentIndex(schemes.item());
    const TItem shown = schemes.itemShown();
    // The enabled states must be set before the glyphs are drawn, because UpdateStyleGlyph picks
    // its line colour by whether its button is enabled.
    StyleLabel->setEnabled(shown.HasStyle);
    StyleButton->setEnabled(shown.HasStyle);
    ColorLabel->setEnabled(shown.HasColor);
    ColorButton->setEnabled(shown.HasColor);
    SizeLabel->setEnabled(shown.HasSize);
    SizeSpin->setEnabled(shown.HasSize);
    if (shown.HasSize) {
        // Without the block, setValue would call SizeChange and write back what the box made of
        // the size: a stored 8 would be cut to 6 in the scheme merely by showing it.
        const QSignalBlocker block(SizeSpin);
        SizeSpin->setValue(shown.Size);
    }
    UpdateColorGlyph();
    UpdateStyleGlyph();
    PaintBox1->update();
}

void EnvSetupAppearancePage::SchemeListChange() {
    const int index = SchemeList->currentIndex();
    // The editor's choice may fail on the file, in which case showEditor puts the list back to the
    // scheme that is really chosen.
    schemesFileOperation([&] { schemes.chooseScheme(index); });
}

void EnvSetupAppearancePage::ItemListChange() {
    schemes.chooseItem(ItemList->currentIndex());
    showEditor();
}

void EnvSetupAppearancePage::TargetClick() {
    schemes.setViewing(ViewingRadio->isChecked());
    showEditor();
}

void EnvSetupAppearancePage::PaintBoxClick(QPoint position) {
    // The click changes the chosen item in schemes only; the item list and the property controls
    // follow through showEditor.
    schemes.clickPreview(position.x(), position.y());
    showEditor();
}

void EnvSetupAppearancePage::SizeChange() {
    schemes.setSize(SizeSpin->value());
    // The spin box already shows the new size, so the picture is redrawn without a full
    // showEditor.
    PaintBox1->update();
}

void EnvSetupAppearancePage::ColorButtonClick() {
    const quint32 current = schemes.itemShown().Color;
    const QColor chosen =
        chooseColor(QColor(colorRed(current), colorGreen(current), colorBlue(current)));
    // The colour choice was cancelled: the scheme stays as it is.
    if (!chosen.isValid())
        return;
    schemes.setColor(
        schemeColor(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue())));
    showEditor();
}

void EnvSetupAppearancePage::StyleButtonClick() {
    schemes.stepStyle();
    showEditor();
}

void EnvSetupAppearancePage::UpdateColorGlyph() {
    // Leaves room for the button's border: a button of 75 by 25 gets a glyph of 66 by 16.
    const QSize size = ColorButton->size() - QSize(9, 9);
    QPixmap glyph(size);
    const quint32 color = schemes.itemShown().Color;
    // White is shifted by one in its lowest bit for the glyph alone; the scheme keeps 0xFFFFFF.
    const quint32 c = color == 0xFFFFFF ? 0xFFFFFE : color;
    glyph.fill(QColor(colorRed(c), colorGreen(c), colorBlue(c)));
    QPainter p(&glyph);
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 the right and bottom edges would fall outside the glyph.
    p.drawRect(glyph.rect().adjusted(0, 0, -1, -1));
    // Painting has to be finished before the pixmap is handed to the icon.
    p.end();
    ColorButton->setIconSize(size);
    ColorButton->setIcon(glyph);
}

void EnvSetupAppearancePage::UpdateStyleGlyph() {
    const QSize size = StyleButton->size() - QSize(9, 9);
    QPixmap glyph(size);
    glyph.fill(palette().color(QPalette::Button));
    QPainter p(&glyph);
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    // The remainder keeps the index inside the five pen styles: style 6 would be drawn as 1, the
    // dashed line.
    p.setPen(QPen(palette().color(StyleButton->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::ButtonText),
                  1, styles[schemes.style() % 5]));
    // The middle row: a height of 16 gives row 7.
    const int y = (size.height() - 1) / 2;
    p.drawLine(0, y, size.width() - 1, y);
    p.end();
    StyleButton->setIconSize(size);
    StyleButton->setIcon(glyph);
}

void EnvSetupAppearancePage::saveSchemeAs(const QString& name) {
    // Two kinds of failure stay apart: a refused name comes back as text, while a file error is
    // shown by schemesFileOperation and leaves refusal empty, so one box appears and not two.
    QString refusal;
    schemesFileOperation([&] { refusal = schemes.saveAs(name); });
    if (!refusal.isEmpty())
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, refusal);
}

void EnvSetupAppearancePage::SaveAsClick() {
    SavePreset->setPresetName(schemes.chosenName());
    if (SavePreset->exec() == QDialog::Accepted)
        saveSchemeAs(SavePreset->presetName());
}

void EnvSetupAppearancePage::RemoveClick() {
    const QString name = schemes.chosenName();
    // With "Last used" showing, no named scheme is chosen and there is nothing to remove.
    if (name.isEmpty())
        return;
    // Asked before the question below, so that the user does not confirm a removal that is then
    // refused.
    if (const QString refusal = schemes.removalRefusal(); !refusal.isEmpty()) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, refusal);
        return;
    }
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "Are you sure you want to remove the preset '" + name + "'?") !=
        MsgResult::Yes)
        return;
    // The refresh that follows finds the names changed and refills the scheme list.
    schemesFileOperation([this] { schemes.removeChosen(); });
}
