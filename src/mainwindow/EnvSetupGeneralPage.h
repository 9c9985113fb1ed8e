#pragma once
// The General page of Environment Setup: automatic power-on of readings, the print options and
// the graph and temporary folders, each with a "..." button that opens the folder picker.

#include <QWidget>

struct EnvironmentSettings;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TChooseDirectory;

class EnvSetupGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit EnvSetupGeneralPage(QWidget* parent = nullptr);

    void load(const EnvironmentSettings& settings);
    // An emptied folder edit keeps the folder: an empty text would make it the root folder.
    void apply(EnvironmentSettings& settings) const;

    // The folder picker opens on the edit's folder; the folder chosen goes into the edit only.
    void BrowseClick(QLineEdit* edit);

    QCheckBox* AutoPowerOnBox;
    QCheckBox* PrintHeaderBox;
    QCheckBox* PrintLegendBox;
    QCheckBox* LandscapeBox;
    QSpinBox* BorderSpin;
    QLineEdit* GraphPathEdit;
    QLineEdit* TemporaryPathEdit;
    QPushButton* GraphPathButton;
    QPushButton* TemporaryPathButton;
    TChooseDirectory* ChooseDirectory;
};
