#pragma once
// The About box: the program's name and version, the system it runs on, the SLP (service)
// number made from the monitor's super lock code, and the version history.

#include <QDialog>
#include <cstdint>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QTabWidget;

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

    // What the box shows next time: the system's version and build, the monitor's super lock
    // code when it answered, and the folder holding "Version history.txt".
    void setSystem(const QString& windowsVersion, const QString& windowsBuild);
    void setSuperLockCode(std::optional<uint16_t> code) { superLockCode = code; }
    void setProgramFolder(const QString& folder) { programFolder = folder; }

    // The service number shown for a super lock code: two numbers and a final 0.
    static QString slpNumber(uint16_t superLockCode);

    QTabWidget* PageControl1;
    QLabel* Label6;
    QLabel* Label8;
    QPlainTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString version;
    QString build;
    std::optional<uint16_t> superLockCode;
    QString programFolder;
};
