#pragma once
// The Appearance page of Environment Setup: the viewing / printing switch, the preview, the
// named schemes with Save As and Remove, and the chosen item's size, colour and style. The
// editing itself is the headless SchemeEditor; the controls mirror it.

#include "appearance/SchemeEditor.h"

#include <QColor>
#include <QWidget>
#include <functional>

struct EnvironmentSettings;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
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

class EnvSetupAppearancePage : public QWidget {
    Q_OBJECT
public:
    EnvSetupAppearancePage(const QString& schemesFile, QWidget* parent = nullptr);

    // Rereads the schemes file (a failure is shown) and shows the last-used scheme of the
    // target being edited.
    void load();
    // Writes both last-used schemes and hands back the viewing one; false (with the error
    // shown) when the schemes file could not be written.
    bool apply(EnvironmentSettings& settings);

    SchemeEditor& editor() { return schemes; }

    void SchemeListChange();
    void ItemListChange();
    void TargetClick();
    void PaintBoxClick(QPoint position);
    void SizeChange();
    void ColorButtonClick();
    void StyleButtonClick();
    void SaveAsClick();
    void RemoveClick();
    // The working scheme saved under a name; a refused name is reported with a message.
    void saveSchemeAs(const QString& name);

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
    TSavePreset* SavePreset;
    // Asks for a colour, starting from the current one; invalid when none was chosen. The
    // colour dialog unless replaced (tests script the answer).
    std::function<QColor(const QColor&)> chooseColor;

private:
    // Writes every control from the editor: target, scheme list, item and its properties,
    // glyphs and the preview.
    void showEditor();
    void showSchemeNames();
    void UpdateColorGlyph();
    void UpdateStyleGlyph();
    // Runs a schemes file operation; false (with the error shown) when it failed. The
    // controls show the editor afterwards either way.
    template <typename F> bool schemesFileOperation(F operation);

    SchemeEditor schemes;
};
