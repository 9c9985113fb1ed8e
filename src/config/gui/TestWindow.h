#pragma once
// TTest, the "Test" window: three toggle buttons that switch the monitor's backlight, display
// test and alarm contact by hand. Each press sends its command with the new state at once;
// the buttons keep their state while the window is hidden, and closing it sends nothing.

#include <QWidget>

class QToolButton;
class TZEP60;

class TTest : public QWidget {
    Q_OBJECT
public:
    explicit TTest(TZEP60& monitor, QWidget* parent = nullptr);

    QToolButton* BacklightButton;
    QToolButton* DisplayButton;
    QToolButton* AlarmButton;

private:
    QToolButton* addToggle(const QString& caption, const QIcon& picture,
                           void (TZEP60::*command)(int on));
    TZEP60& zep;
};
