#pragma once
// TBatchProgrammer, "Batch Programmer": settings pages on the left (the same pages as the
// setup dialog), on the right the presets, the Program / Read / Verify buttons with the
// optional super lock, and the log of every step. The sequences themselves are the headless
// BatchSequences that zepctl runs too.

#include "config/BatchProgramming.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SettingsPages;
class TEnableSuperLock;
class TSavePreset;
class TZEP60;

class TBatchProgrammer : public QDialog {
    Q_OBJECT
public:
    TBatchProgrammer(TZEP60& monitor, const QString& presetsFile, QWidget* parent = nullptr);

    void LoadPresetList();
    void LoadSelectedPreset();
    void SaveAsClick();
    void RemoveClick();
    void ProgramClick();
    void ReadClick();
    void VerifyClick();

    std::function<void(int context)> showHelp;
    // Asks for a preset name, starting from the selected one; nothing when cancelled. Shows
    // TSavePreset unless replaced.
    std::function<std::optional<QString>(const QString& current)> askPresetName;
    // Confirms the super-lock password; the lock code, or nothing when cancelled. Shows
    // TEnableSuperLock unless replaced.
    BatchSequences::ConfirmPassword confirmPassword;

    int RememberedPreset = -1;

    SettingsPages* Pages;
    QComboBox* PresetList;
    QPushButton* SaveAsButton;
    QPushButton* RemoveButton;
    QCheckBox* EnableSuperLockCheck;
    QLabel* PasswordLabel;
    QLineEdit* PasswordEdit;
    QPushButton* ProgramButton;
    QPushButton* ReadButton;
    QPushButton* VerifyButton;
    QPlainTextEdit* Log;
    QPushButton* CloseButton;
    QPushButton* HelpButton;
    TSavePreset* SavePreset;
    TEnableSuperLock* EnableSuperLock;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    class DialogLog;
    // Runs one sequence with the buttons that start sequences disabled.
    void runSequence(const std::function<void(BatchSequences&)>& sequence);
    // Selects the entry with that name, or none.
    void selectPreset(const QString& name);

    TZEP60& zep;
    QString presetsPath;
};
