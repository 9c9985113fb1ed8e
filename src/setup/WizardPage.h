#pragma once
// The frame every page of the setup wizard shares: a 472 x 333 dialog centred on the screen and
// staying on top, a picture panel on the left, the page's contents on the right, a bevel above
// the buttons "< &Back", "&Next >" (default) and "&Cancel". A page leaves by telling the
// background window which page comes next and closing itself.

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Installer {

class TMain;

class TWizardPage : public QDialog {
    Q_OBJECT
public:
    // Pages have the picture panel on the left unless withPicture is false.
    TWizardPage(TMain* owner, const QString& caption, bool withPicture = true);

    // Fills the page from the installer's state and shows it (not modally).
    void showPage();

    QPushButton* backButton() const { return back; }
    QPushButton* nextButton() const { return next; }
    QPushButton* cancelButton() const { return cancel; }

protected:
    // Called before the page shows.
    virtual void FormShow() {}
    virtual void BackClick();
    virtual void NextClick();
    // The confirmation; on Yes the wizard ends.
    virtual void CancelClick();

    // Leaves for another page.
    void leave(int installWindow);
    // An explanatory text: clicking it moves the focus to the default button.
    QLabel* addText(const QString& text);
    // The right-hand side, for the page's own controls.
    QVBoxLayout* contents() const { return body; }
    // "&Next >" is the default button; pages rename it (Finish, Close) or hide the others.
    QPushButton* defaultButton() const { return next; }

    TMain* const owner;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* body;
    QPushButton* back;
    QPushButton* next;
    QPushButton* cancel;
    bool leaving = false;
};

// The picture panel of the installer's pages: the product's gradient with a battery.
class SetupPicture : public QWidget {
public:
    SetupPicture(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption;
};

} // namespace Installer
