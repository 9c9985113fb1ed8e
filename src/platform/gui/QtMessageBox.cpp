/*
 * Translates the program's own icon and button values to Qt's, and Qt's answer back, for a handler
 * that shows a QMessageBox over the active window. The handler returns only when the user has
 * answered, since exec runs the box to its end.
 */
#include "platform/gui/QtMessageBox.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // A value no case covers still gets a button to close the box with.
    return QMessageBox::Ok;
}

MsgResult fromQt(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    // Ok arrives here together with any other code exec may return.
    default:
        return MsgResult::Ok;
    }
}

} // namespace

void installQtMessageBoxHandler() {
    setMessageBoxHandler([](MsgIcon icon, MsgButtons buttons, const QString& text) {
        // Boxes with a Cancel button or a lone Ok need no escape button set, as Qt picks that
        // button itself.
        QMessageBox box(qtIcon(icon), QApplication::applicationDisplayName(), text,
                        qtButtons(buttons), QApplication::activeWindow());
        // Closing the box with Escape or its close button gives the safe answer.
        if (buttons == MsgButtons::YesNo)
            box.setEscapeButton(QMessageBox::No);
        return fromQt(box.exec());
    });
}
