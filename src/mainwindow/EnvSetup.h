#pragma once
// TEnvSetup, "Environment Setup": the program's options. General: automatic power-on of
// readings, the print options and the graph and temporary folders. Appearance: the graph
// schemes for viewing and for printing, the named schemes of the schemes file and a preview.
// System: the monitor's port and the system speed. The dialog lives as long as the program;
// it reads the main window's values each time it is shown and hands them back on "&Ok" only.

#include "appearance/AppearanceScheme.h"
#include "mainwindow/MainContext.h"

#include <QColor>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class PortChoice;
class TChooseDirectory;
class TSavePreset;

// The preview: paints a scheme and tells where it was clicked.
class SchemePreviewBox : public QWidget {
    Q_OBJECT
public:
    SchemePreviewBox(const TAppearanceScheme& scheme, QWidget* parent);

signals:
    void clickedAt(QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TAppearanceScheme& scheme;
};

class TEnvSetup : public QDialog {
    Q_OBJECT
public:
    TEnvSetup(MainContext context, QWidget* parent = nullptr);

    // ---- each showing and "&Ok" ----
    // Takes the main window's values and the schemes of the file.
    void FormShow();
    // Hands everything to the main window and writes the two last-used schemes; false (with
    // the error shown) when the schemes file could not be written.
    bool applyToMain();
    void accept() override;

    // ---- appearance ----
    void SchemeListChange();
    void ItemListChange();
    // The "Viewing" / "Printing" switch: keeps the edits of the target being left.
    void TargetClick();
    void PaintBoxClick(QPoint position);
    void SizeChange();
    void ColorButtonClick();
    void StyleButtonClick();
    void SaveAsClick();
    void RemoveClick();
    // The working scheme saved under a name; "Default" is refused with a message.
    void saveSchemeAs(const QString& name);
    void BrowseClick(QLineEdit* edit);

    // The working scheme and the two last-used schemes.
    TAppearanceScheme FScheme;
    bool FViewing = true;
    TAppearanceScheme FViewScheme;
    TAppearanceScheme FPrintScheme;

    QTabWidget* PageControl;
    QCheckBox* AutoPowerOnBox;
    QCheckBox* PrintHeaderBox;
    QCheckBox* PrintLegendBox;
    QCheckBox* LandscapeBox;
    QSpinBox* BorderSpin;
    QLineEdit* GraphPathEdit;
    QLineEdit* TemporaryPathEdit;
    QPushButton* GraphPathButton;
    QPushButton* TemporaryPathButton;
    QRadioButton* ViewingRadio;
    QRadioButton* PrintingRadio;
    SchemePreviewBox* PaintBox1;
    QComboBox* SchemeList;
    QPushButton* SaveAsButton;
    QPushButton* RemoveButton;
    QComboBox* ItemList;
    QLabel* SizeLabel;
    QSpinBox* SizeSpin;
    QLabel* ColorLabel;
    QPushButton* ColorButton;
    QLabel* StyleLabel;
    QPushButton* StyleButton;
    PortChoice* Ports;
    QSlider* SpeedBar;
    TChooseDirectory* ChooseDirectory;
    TSavePreset* SavePreset;
    // Asks for a colour, starting from the current one; invalid when none was chosen. The
    // colour dialog unless replaced (tests script the answer).
    std::function<QColor(const QColor&)> chooseColor;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createGeneralPage();
    QWidget* createAppearancePage();
    QWidget* createSystemPage();
    void saveUnderName(const QString& name);
    void loadSchemeNames();
    void UpdateColorGlyph();
    void UpdateStyleGlyph();
    void HelpClick();
    // Runs a schemes file operation; false (with the error shown) when it failed.
    template <typename F> bool schemesFileOperation(F operation);

    MainContext ctx;
    quint32 colorTag = 0;
    int styleTag = 0;
};
