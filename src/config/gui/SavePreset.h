#pragma once
// TSavePreset, "Save Preset": asks for the name to save the batch programmer's settings under.

#include <QDialog>

class QLineEdit;

class TSavePreset : public QDialog {
    Q_OBJECT
public:
    explicit TSavePreset(QWidget* parent = nullptr);

    QLineEdit* NameEdit;
    QString presetName() const;
    void setPresetName(const QString& name);
};
