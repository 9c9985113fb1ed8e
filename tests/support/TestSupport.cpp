/*
 * Locates the program and source folders, with environment variables taking precedence over the
 * built-in places, and answers message boxes without showing them.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>

QString programDir() {
    const QString fromEnv = qEnvironmentVariable("ZEPLINK_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
}

QString sourceDir() {
    const QString fromEnv = qEnvironmentVariable("ZEPLINK_SOURCE_DIR");
    return fromEnv.isEmpty() ? QString(ZEPLINK_SOURCE_DIR_FALLBACK) : fromEnv;
}

MessageBoxRecorder::MessageBoxRecorder() {
    previous = setMessageBoxHandler([this](MsgIcon icon, MsgButtons buttons, const QString& text) {
        boxes.push_back({icon, buttons, text});
        // Scripted answers are used up in order, whatever buttons the box has; after that,
        // questions get No and other boxes Ok.
        if (!answers.empty()) {
            MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel)
            return MsgResult::No;
        return MsgResult::Ok;
    });
}

// The installed handler points to this object, so the previous one must return before it goes.
MessageBoxRecorder::~MessageBoxRecorder() { setMessageBoxHandler(previous); }

QStringList MessageBoxRecorder::texts() const {
    QStringList list;
    for (const auto& b : boxes)
        list << b.text;
    return list;
}
