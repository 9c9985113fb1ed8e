#pragma once
// TExportProperties, the options dialog of the text export: the delimiter and the compression
// (every N-th second), and the remembered choice kept in ZEPLink.ini as "Last export path":
// "<folder> delimiter compression".

#include <QDialog>
#include <QString>

class QButtonGroup;

struct ExportChoice {
    QString Folder;
    int Delimiter = 0;   // item: 0 tab, 1 comma, 2 semicolon
    int Compression = 0; // item: 0..5 for 1, 6, 10, 60, 100, 600
    friend bool operator==(const ExportChoice&, const ExportChoice&) = default;
};

// The setting's value read back; an empty or damaged value gives no folder and items 0 and 0,
// and items out of range become 0.
ExportChoice parseLastExportPath(const QString& value);
QString lastExportPathValue(const ExportChoice& choice);

class TExportProperties : public QDialog {
    Q_OBJECT
public:
    explicit TExportProperties(QWidget* parent = nullptr);

    void setItems(int delimiter, int compression);
    int delimiterItem() const;
    int compressionItem() const;

    QButtonGroup* delimiterGroup() const { return Delimiter; }
    QButtonGroup* compressionGroup() const { return Compression; }

private:
    QButtonGroup* Delimiter;
    QButtonGroup* Compression;
};
