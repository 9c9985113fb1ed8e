#pragma once
// Help: HTML pages delivered in the "help" folder beside the program, shown in a help window
// of our own. Every help context number is an anchor (<a name="11000">) on one of the pages;
// index.html is the contents. F1 opens the context of the menu item under the mouse, else of
// the focused window (the nearest widget up the parent chain that carries one).

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

// Marks a widget (window, dialog, child window or menu action's owner) with its help context.
void setHelpContext(QObject* object, int context);
int helpContext(const QObject* object);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

    // The page holding the anchor of that context, with the anchor as fragment; empty when no
    // page has it.
    static QUrl findContext(const QString& folder, int context);

    bool showContents();
    // Falls back to the contents when no page has the context; false when nothing was found.
    bool showContext(int context);
    QUrl currentUrl() const;

    // The context F1 would open now: the hovered item of an open menu, else the focused window.
    static int contextForF1();

    // Installs the F1 key handling for the whole application, opening this window.
    void installF1Handler();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showUrl(const QUrl& url);
    QString folder;
    QTextBrowser* browser;
};
