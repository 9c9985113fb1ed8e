#include "mainwindow/EnvSetup.h"

#include "appearance/AppearanceItems.h"
#include "appearance/SchemeFile.h"
#include "appearance/SchemePreviewLayout.h"
#include "config/SavePreset.h"
#include "graph/SchemePreviewPainter.h"
#include "link/ZEP60.h"
#include "mainwindow/PortChoice.h"
#include "platform/MessageBox.h"
#include "platform/NamedRecordFile.h"
#include "platform/PortMap.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/ChooseDirectory.h"
#include "platform/gui/HelpWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int SpeedSteps = 12;
constexpr int PortReopenWaitMs = 250;

// The folders are kept with a trailing separator; the edits show them without it.
QString withoutSeparator(const QString& folder) {
    return folder.endsWith('/') && folder.length() > 1 ? folder.chopped(1) : folder;
}

QString withSeparator(const QString& text) {
    QString folder = text.trimmed();
    while (folder.endsWith('/'))
        folder.chop(1);
    return folder + '/';
}

void setTip(std::initializer_list<QWidget*> widgets, const QString& tip) {
    for (QWidget* w : widgets)
        w->setToolTip(tip);
}

} // namespace

// ---- the preview ----

SchemePreviewBox::SchemePreviewBox(const TAppearanceScheme& shown, QWidget* parent)
    : QWidget(parent), scheme(shown) {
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

// ---- the dialog ----

TEnvSetup::TEnvSetup(MainContext context, QWidget* parent)
    : QDialog(parent), ctx(std::move(context)) {
    setWindowTitle("Environment Setup");
    setHelpContext(this, 21000);
    ChooseDirectory = new TChooseDirectory(this);
    SavePreset = new TSavePreset(this);
    chooseColor = [this](const QColor& initial) {
        return QColorDialog::getColor(initial, this, "Color");
    };

    PageControl = new QTabWidget(this);
    PageControl->addTab(createGeneralPage(), "General");
    PageControl->addTab(createAppearancePage(), "Appearance");
    PageControl->addTab(createSystemPage(), "System");

    auto* ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    auto* help = new QPushButton("&Help", this);
    connect(ok, &QPushButton::clicked, this, &TEnvSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TEnvSetup::HelpClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter presses Ok whatever had the focus before: no other button of the dialog takes the
    // default's place when it is focused (after Save As, Enter opened its box again).
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != ok)
            button->setAutoDefault(false);

    for (int i = 0; const auto item = GetItem(FScheme, i); ++i)
        ItemList->addItem(item->Name);
    // At program start a missing schemes file is not worth a message (graph windows keep
    // their look as well); the dialog reports it when it is shown.
    try {
        LoadScheme(LastUsedForViewing, FViewScheme, ctx.schemesFile());
        LoadScheme(LastUsedForPrinting, FPrintScheme, ctx.schemesFile());
    } catch (const DataFileError&) {
    }
    FScheme = FViewScheme;
}

QWidget* TEnvSetup::createGeneralPage() {
    auto* page = new QWidget;
    setHelpContext(page, 21100);

    auto* global = new QGroupBox("Global", page);
    AutoPowerOnBox = new QCheckBox("Auto power-on readings", global);
    AutoPowerOnBox->setToolTip("Automatically powers up a reading when opened.");
    (new QVBoxLayout(global))->addWidget(AutoPowerOnBox);

    auto* printing = new QGroupBox("Printing", page);
    PrintHeaderBox = new QCheckBox("Print header", printing);
    PrintHeaderBox->setToolTip("Print header with the filename, printing date and file date.");
    PrintLegendBox = new QCheckBox("Print legend", printing);
    PrintLegendBox->setToolTip("Print legend with all the available graphlines in their "
                               "corresponding colors and linesizes.");
    LandscapeBox = new QCheckBox("Force landscape printing", printing);
    LandscapeBox->setToolTip("Force printer to print in landscape.");
    auto* borderLabel = new QLabel("Printing area border (mm) :", printing);
    BorderSpin = new QSpinBox(printing);
    BorderSpin->setRange(1, 40);
    borderLabel->setBuddy(BorderSpin);
    setTip({borderLabel, BorderSpin}, "Size (in mm) of the border around the printed graph.");
    auto* printingLayout = new QGridLayout(printing);
    printingLayout->addWidget(PrintHeaderBox, 0, 0, 1, 2);
    printingLayout->addWidget(PrintLegendBox, 1, 0, 1, 2);
    printingLayout->addWidget(LandscapeBox, 2, 0, 1, 2);
    printingLayout->addWidget(borderLabel, 3, 0);
    printingLayout->addWidget(BorderSpin, 3, 1, Qt::AlignLeft);
    printingLayout->setColumnStretch(1, 1);

    auto* directories = new QGroupBox("Directories", page);
    auto* grid = new QGridLayout(directories);
    struct Row {
        const char* label;
        QLineEdit*& edit;
        QPushButton*& button;
        const char* tip;
        const char* browseTip;
    };
    const Row rows[] = {
        {"Graph path :", GraphPathEdit, GraphPathButton,
         "The path where the plot-files are stored by default.", "Browse for new graph path."},
        {"Temporary path :", TemporaryPathEdit, TemporaryPathButton,
         "This path is used to store temporary files.", "Browse for new temporary path."},
    };
    int row = 0;
    for (const Row& r : rows) {
        auto* label = new QLabel(r.label, directories);
        r.edit = new QLineEdit(directories);
        r.edit->setMinimumWidth(300);
        label->setBuddy(r.edit);
        setTip({label, r.edit}, r.tip);
        r.button = new QPushButton("...", directories);
        r.button->setFixedWidth(r.button->sizeHint().height() + 6);
        r.button->setToolTip(r.browseTip);
        QLineEdit* edit = r.edit;
        connect(r.button, &QPushButton::clicked, this, [this, edit] { BrowseClick(edit); });
        grid->addWidget(label, row++, 0, 1, 2);
        grid->addWidget(r.edit, row, 0);
        grid->addWidget(r.button, row++, 1);
    }

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(global);
    layout->addWidget(printing);
    layout->addWidget(directories);
    layout->addStretch();
    return page;
}

QWidget* TEnvSetup::createAppearancePage() {
    auto* page = new QWidget;
    setHelpContext(page, 21200);

    auto* target = new QHBoxLayout;
    target->addWidget(new QLabel("Edit appearance scheme for :", page));
    ViewingRadio = new QRadioButton("Viewing", page);
    PrintingRadio = new QRadioButton("Printing", page);
    ViewingRadio->setChecked(true);
    target->addWidget(ViewingRadio);
    target->addWidget(PrintingRadio);
    target->addStretch();
    connect(ViewingRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked != FViewing)
            TargetClick();
    });

    auto* frame = new QFrame(page);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    PaintBox1 = new SchemePreviewBox(FScheme, frame);
    frameLayout->addWidget(PaintBox1);
    connect(PaintBox1, &SchemePreviewBox::clickedAt, this, &TEnvSetup::PaintBoxClick);

    auto* schemeLabel = new QLabel("&Scheme :", page);
    SchemeList = new QComboBox(page);
    SchemeList->setPlaceholderText("Last used");
    SchemeList->setMinimumContentsLength(20);
    schemeLabel->setBuddy(SchemeList);
    connect(SchemeList, &QComboBox::activated, this, &TEnvSetup::SchemeListChange);
    SaveAsButton = new QPushButton("Save &As", page);
    RemoveButton = new QPushButton("Re&move", page);
    connect(SaveAsButton, &QPushButton::clicked, this, &TEnvSetup::SaveAsClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TEnvSetup::RemoveClick);

    auto* itemLabel = new QLabel("&Item :", page);
    ItemList = new QComboBox(page);
    itemLabel->setBuddy(ItemList);
    connect(ItemList, &QComboBox::activated, this, &TEnvSetup::ItemListChange);
    SizeLabel = new QLabel("Size :", page);
    SizeSpin = new QSpinBox(page);
    SizeSpin->setRange(1, 6);
    SizeLabel->setBuddy(SizeSpin);
    connect(SizeSpin, &QSpinBox::valueChanged, this, &TEnvSetup::SizeChange);
    ColorLabel = new QLabel("Color :", page);
    ColorButton = new QPushButton(page);
    ColorButton->setFixedSize(75, 25);
    ColorLabel->setBuddy(ColorButton);
    connect(ColorButton, &QPushButton::clicked, this, &TEnvSetup::ColorButtonClick);
    StyleLabel = new QLabel("Style :", page);
    StyleButton = new QPushButton(page);
    StyleButton->setFixedSize(75, 25);
    StyleLabel->setBuddy(StyleButton);
    connect(StyleButton, &QPushButton::clicked, this, &TEnvSetup::StyleButtonClick);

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

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(target);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addLayout(controls);
    layout->addStretch();
    return page;
}

QWidget* TEnvSetup::createSystemPage() {
    auto* page = new QWidget;
    setHelpContext(page, 21300);
    Ports = new PortChoice("Communication port", page);
    Ports->setToolTip("Select the communication port the ZEP-60 is connected to.");
    Ports->setDeviceCheck(&PortMap::isTerminalDevice);

    auto* speed = new QGroupBox("System speed", page);
    speed->setToolTip(
        "Set slower for very slow systems. For most systems the fastest setting works well.");
    SpeedBar = new QSlider(Qt::Horizontal, speed);
    SpeedBar->setRange(0, SpeedSteps);
    SpeedBar->setPageStep(1);
    SpeedBar->setTickPosition(QSlider::TicksBelow);
    SpeedBar->setTickInterval(1);
    auto* speedLayout = new QHBoxLayout(speed);
    speedLayout->addWidget(new QLabel("Slow", speed));
    speedLayout->addWidget(SpeedBar, 1);
    speedLayout->addWidget(new QLabel("Fast", speed));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Ports);
    layout->addWidget(speed);
    layout->addStretch();
    return page;
}

template <typename F> bool TEnvSetup::schemesFileOperation(F operation) {
    try {
        operation();
        return true;
    } catch (const DataFileError& e) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        return false;
    }
}

void TEnvSetup::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TEnvSetup::FormShow() {
    Ports->setSerialPorts(ctx.registry->SerialPorts);
    QStringList devices;
    for (int i = 0; i < PortMap::PortCount; ++i)
        devices << ctx.monitor->portMap().device(i);
    Ports->setDevicePaths(devices);
    Ports->setOfferedDevices(PortMap::adapters());
    Ports->setSelectedPort(int(ctx.monitor->Port()) + 1);

    SpeedBar->setValue(SpeedSteps - ctx.options->SystemSpeed);
    AutoPowerOnBox->setChecked(ctx.options->AutoPowerOn);
    PrintHeaderBox->setChecked(ctx.printing->PrintHeader);
    PrintLegendBox->setChecked(ctx.printing->PrintLegend);
    LandscapeBox->setChecked(ctx.printing->FixedLandscapePrinting);
    BorderSpin->setValue(ctx.printing->PrintAreaBorder);
    GraphPathEdit->setText(withoutSeparator(ctx.paths->GraphPath));
    TemporaryPathEdit->setText(withoutSeparator(ctx.paths->TemporaryPath));

    schemesFileOperation([this] {
        loadSchemeNames();
        LoadScheme(LastUsedForViewing, FViewScheme, ctx.schemesFile());
        LoadScheme(LastUsedForPrinting, FPrintScheme, ctx.schemesFile());
    });
    FViewing = ViewingRadio->isChecked();
    FScheme = FViewing ? FViewScheme : FPrintScheme;
    // The working scheme is the last-used one, whatever the first named scheme is.
    SchemeList->setCurrentIndex(-1);
    ItemList->setCurrentIndex(0);
    ItemListChange();
}

void TEnvSetup::loadSchemeNames() {
    const QStringList names = LoadSchemeNames(ctx.schemesFile());
    SchemeList->clear();
    SchemeList->addItems(names);
}

bool TEnvSetup::applyToMain() {
    const int port = std::max(0, Ports->selectedPort() - 1);
    TZEP60& zep = *ctx.monitor;
    PortMap map = zep.portMap();
    const QStringList devices = Ports->devicePaths();
    for (int i = 0; i < PortMap::PortCount; ++i)
        if (!devices.value(i).isEmpty())
            map.setDevice(i, devices[i]);
    const bool deviceChanged = map.device(port) != zep.portMap().device(port);
    zep.setPortMap(map);
    if (port != int(zep.Port()) || deviceChanged) {
        zep.CloseLink();
        WaitProcessingMessages(PortReopenWaitMs);
        try {
            zep.OpenLink(port + 1);
        } catch (const EGeneralCommError& e) {
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        }
    }

    ctx.options->SystemSpeed = uint16_t(SpeedSteps - SpeedBar->value());
    ctx.options->AutoPowerOn = AutoPowerOnBox->isChecked();
    ctx.printing->PrintHeader = PrintHeaderBox->isChecked();
    ctx.printing->PrintLegend = PrintLegendBox->isChecked();
    ctx.printing->FixedLandscapePrinting = LandscapeBox->isChecked();
    ctx.printing->PrintAreaBorder = BorderSpin->value();
    // An emptied edit keeps the folder: an empty text would make it the root folder.
    if (!GraphPathEdit->text().trimmed().isEmpty())
        ctx.paths->GraphPath = withSeparator(GraphPathEdit->text());
    if (!TemporaryPathEdit->text().trimmed().isEmpty())
        ctx.paths->TemporaryPath = withSeparator(TemporaryPathEdit->text());

    // The target being edited takes the working scheme; both last-used records are rewritten.
    (FViewing ? FViewScheme : FPrintScheme) = FScheme;
    return schemesFileOperation([this] {
        TAppearanceScheme view = FViewScheme, print = FPrintScheme;
        view.setSchemeName(LastUsedForViewing);
        print.setSchemeName(LastUsedForPrinting);
        SaveScheme(view, ctx.schemesFile());
        SaveScheme(print, ctx.schemesFile());
        FViewScheme = view;
        FPrintScheme = print;
        loadSchemeNames();
        SchemeList->setCurrentIndex(-1);
    });
}

void TEnvSetup::accept() {
    if (applyToMain())
        QDialog::accept();
}

void TEnvSetup::HelpClick() {
    static constexpr int contexts[] = {21100, 21200, 21300};
    ctx.showHelp(contexts[std::clamp(PageControl->currentIndex(), 0, 2)]);
}

void TEnvSetup::BrowseClick(QLineEdit* edit) {
    ChooseDirectory->setDirectory(edit->text());
    if (ChooseDirectory->exec() == QDialog::Accepted)
        edit->setText(withoutSeparator(ChooseDirectory->directory()));
    edit->setFocus();
}

// ---- appearance ----

void TEnvSetup::SchemeListChange() {
    const QString name = SchemeList->currentText();
    if (!name.isEmpty())
        schemesFileOperation([&] { LoadScheme(name, FScheme, ctx.schemesFile()); });
    ItemList->setCurrentIndex(0);
    ItemListChange();
}

void TEnvSetup::ItemListChange() {
    const auto item = GetItem(FScheme, ItemList->currentIndex());
    const TItem shown = item.value_or(TItem{});
    StyleLabel->setEnabled(shown.HasStyle);
    StyleButton->setEnabled(shown.HasStyle);
    if (shown.HasStyle)
        styleTag = shown.Style;
    ColorLabel->setEnabled(shown.HasColor);
    ColorButton->setEnabled(shown.HasColor);
    if (shown.HasColor)
        colorTag = shown.Color;
    SizeLabel->setEnabled(shown.HasSize);
    SizeSpin->setEnabled(shown.HasSize);
    if (shown.HasSize) {
        QSignalBlocker block(SizeSpin);
        SizeSpin->setValue(shown.Size);
    }
    UpdateColorGlyph();
    UpdateStyleGlyph();
    PaintBox1->update();
}

void TEnvSetup::TargetClick() {
    (FViewing ? FViewScheme : FPrintScheme) = FScheme;
    FScheme = FViewing ? FPrintScheme : FViewScheme;
    FViewing = !FViewing;
    SchemeList->setCurrentIndex(-1);
    ItemList->setCurrentIndex(0);
    ItemListChange();
}

void TEnvSetup::PaintBoxClick(QPoint position) {
    ItemList->setCurrentIndex(previewItemAt(position.x(), position.y()));
    ItemListChange();
}

void TEnvSetup::SizeChange() {
    SetItem(FScheme, ItemList->currentIndex(), SizeSpin->value(), styleTag, colorTag);
    PaintBox1->update();
}

void TEnvSetup::ColorButtonClick() {
    const QColor initial(colorRed(colorTag), colorGreen(colorTag), colorBlue(colorTag));
    const QColor chosen = chooseColor(initial);
    if (!chosen.isValid())
        return;
    colorTag = schemeColor(quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue()));
    SetItem(FScheme, ItemList->currentIndex(), SizeSpin->value(), styleTag, colorTag);
    UpdateColorGlyph();
    PaintBox1->update();
}

void TEnvSetup::StyleButtonClick() {
    styleTag = (styleTag + 1) % 5;
    SetItem(FScheme, ItemList->currentIndex(), SizeSpin->value(), styleTag, colorTag);
    UpdateStyleGlyph();
    PaintBox1->update();
}

void TEnvSetup::UpdateColorGlyph() {
    const QSize size = ColorButton->size() - QSize(9, 9);
    QPixmap glyph(size);
    const quint32 c = colorTag == 0xFFFFFF ? 0xFFFFFE : colorTag;
    glyph.fill(QColor(colorRed(c), colorGreen(c), colorBlue(c)));
    QPainter p(&glyph);
    p.setPen(Qt::black);
    p.drawRect(glyph.rect().adjusted(0, 0, -1, -1));
    p.end();
    ColorButton->setIconSize(size);
    ColorButton->setIcon(glyph);
}

void TEnvSetup::UpdateStyleGlyph() {
    const QSize size = StyleButton->size() - QSize(9, 9);
    QPixmap glyph(size);
    glyph.fill(palette().color(QPalette::Button));
    QPainter p(&glyph);
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    p.setPen(QPen(palette().color(StyleButton->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::ButtonText),
                  1, styles[styleTag % 5]));
    const int y = (size.height() - 1) / 2;
    p.drawLine(0, y, size.width() - 1, y);
    p.end();
    StyleButton->setIconSize(size);
    StyleButton->setIcon(glyph);
}

void TEnvSetup::saveUnderName(const QString& name) {
    schemesFileOperation([&] {
        TAppearanceScheme record = FScheme;
        record.setSchemeName(name);
        SaveScheme(record, ctx.schemesFile());
        loadSchemeNames();
        SchemeList->setCurrentIndex(
            SchemeList->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
}

void TEnvSetup::saveSchemeAs(const QString& name) {
    if (name == DefaultSchemeName) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, "Unable to overwrite the default scheme!");
        return;
    }
    if (const QString characters = NamedRecordFile::unstorableCharacters(name);
        !characters.isEmpty()) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       NamedRecordFile::unstorableNameText(characters));
        return;
    }
    saveUnderName(name);
}

void TEnvSetup::SaveAsClick() {
    SavePreset->setPresetName(SchemeList->currentText());
    if (SavePreset->exec() == QDialog::Accepted)
        saveSchemeAs(SavePreset->presetName());
}

void TEnvSetup::RemoveClick() {
    const QString name = SchemeList->currentText();
    if (name.isEmpty())
        return;
    if (name == DefaultSchemeName) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, "Unable to remove the default preset!");
        return;
    }
    if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo,
                       "Are you sure you want to remove the preset '" + name + "'?") !=
        MsgResult::Yes)
        return;
    const int index = SchemeList->currentIndex();
    const bool removed = schemesFileOperation([&] {
        RemoveScheme(name, ctx.schemesFile());
        loadSchemeNames();
    });
    if (!removed)
        return;
    SchemeList->setCurrentIndex(std::min(index, SchemeList->count() - 1));
    SchemeListChange();
}
