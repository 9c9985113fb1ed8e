/*
 * Builds the page's controls and moves values between them and an EnvironmentSettings. load fills
 * the controls and apply writes them back, so edits made in between stay in the controls until
 * apply is called. Folder texts change form on the way: load drops a trailing slash for display,
 * and takeFolder puts one back. Browsing works on the edits alone, so a browsed folder reaches the
 * settings by the same path as a typed one.
 */
#include "mainwindow/EnvSetupGeneralPage.h"

#include "mainwindow/EnvironmentSettings.h"
#include "platform/gui/ChooseDirectory.h"
#include "platform/gui/HelpWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The folders are kept with a trailing separator; the edits show them without it.
QString withoutSeparator(const QString& folder) {
    // The length test keeps the root folder: "/" stays "/", while "/data/" is shown as "/data".
    return folder.endsWith('/') && folder.length() > 1 ? folder.chopped(1) : folder;
}

// Gives the text exactly one trailing slash: " /data// " becomes "/data/". For "/" the loop leaves
// nothing and the return restores "/". An empty text would give "/" as well, so takeFolder tests
// for that before calling.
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

// Text made of spaces counts as empty too, because the test trims as withSeparator does; the
// folder then keeps its value.
void takeFolder(const QLineEdit* edit, QString& folder) {
    if (!edit->text().trimmed().isEmpty())
        folder = withSeparator(edit->text());
}

} // namespace

EnvSetupGeneralPage::EnvSetupGeneralPage(QWidget* parent) : QWidget(parent) {
    setHelpContext(this, 21100);
    // One picker serves both browse buttons; BrowseClick points it at the edit concerned before
    // each use.
    ChooseDirectory = new TChooseDirectory(this);

    auto* global = new QGroupBox("Global", this);
    AutoPowerOnBox = new QCheckBox("Auto power-on readings", global);
    AutoPowerOnBox->setToolTip("Automatically powers up a reading when opened.");
    (new QVBoxLayout(global))->addWidget(AutoPowerOnBox);

    auto* printing = new QGroupBox("Printing", this);
    PrintHeaderBox = new QCheckBox("Print header", printing);
    PrintHeaderBox->setToolTip("Print header with the filename, printing date and file date.");
    PrintLegendBox = new QCheckBox("Print legend", printing);
    PrintLegendBox->setToolTip("Print legend with all the available graphlines in their "
                               "corresponding colors and linesizes.");
    LandscapeBox = new QCheckBox("Force landscape printing", printing);
    LandscapeBox->setToolTip("Force printer to print in landscape.");
    auto* borderLabel = new QLabel("Printing area border (mm) :", printing);
    BorderSpin = new QSpinBox(printing);
    // QSpinBox clamps to this range, so a stored border of 0 would show as 1 after load and be
    // written back as 1 by apply.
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

    auto* directories = new QGroupBox("Directories", this);
    auto* grid = new QGridLayout(directories);
    struct Row {
        const char* label;
        // References to the page's own pointer members, so that the loop below can store the new
        // widgets in them.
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
        // The pointer is copied for the lambda, since the row table is gone by the time the button
        // is clicked.
        QLineEdit* edit = r.edit;
        connect(r.button, &QPushButton::clicked, this, [this, edit] { BrowseClick(edit); });
        // Each folder takes two grid rows, the label across both columns and then the edit beside
        // its button: rows 0 and 1 for the graph path, 2 and 3 for the temporary path.
        grid->addWidget(label, row++, 0, 1, 2);
        grid->addWidget(r.edit, row, 0);
        grid->addWidget(r.button, row++, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(global);
    layout->addWidget(printing);
    layout->addWidget(directories);
    layout->addStretch();
}

void EnvSetupGeneralPage::load(const EnvironmentSettings& settings) {
    AutoPowerOnBox->setChecked(settings.options.AutoPowerOn);
    PrintHeaderBox->setChecked(settings.printing.PrintHeader);
    PrintLegendBox->setChecked(settings.printing.PrintLegend);
    LandscapeBox->setChecked(settings.printing.FixedLandscapePrinting);
    BorderSpin->setValue(settings.printing.PrintAreaBorder);
    GraphPathEdit->setText(withoutSeparator(settings.paths.GraphPath));
    TemporaryPathEdit->setText(withoutSeparator(settings.paths.TemporaryPath));
}

void EnvSetupGeneralPage::apply(EnvironmentSettings& settings) const {
    settings.options.AutoPowerOn = AutoPowerOnBox->isChecked();
    settings.printing.PrintHeader = PrintHeaderBox->isChecked();
    settings.printing.PrintLegend = PrintLegendBox->isChecked();
    settings.printing.FixedLandscapePrinting = LandscapeBox->isChecked();
    settings.printing.PrintAreaBorder = BorderSpin->value();
    takeFolder(GraphPathEdit, settings.paths.GraphPath);
    takeFolder(TemporaryPathEdit, settings.paths.TemporaryPath);
}

void EnvSetupGeneralPage::BrowseClick(QLineEdit* edit) {
    ChooseDirectory->setDirectory(edit->text());
    if (ChooseDirectory->exec() == QDialog::Accepted)
        edit->setText(withoutSeparator(ChooseDirectory->directory()));
    // The edit gets the focus after a choice and after a cancel alike.
    edit->setFocus();
}
