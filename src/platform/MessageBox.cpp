/*
 * Routes a message to the installed handler, on the application's thread when there is an
 * application, or to standard error when no handler is set. The handler is shared between threads
 * and is read and replaced under handlerMutex.
 */
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <cstdio>

namespace {

QMutex handlerMutex;
MessageBoxHandler currentHandler;

MsgResult defaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::No;
    }
    return MsgResult::Ok;
}

MsgResult showOnThisThread(MsgIcon icon, MsgButtons buttons, const QString& text) {
    MessageBoxHandler handler;
    {
        // The lock covers just the copying. A handler may thus show another message or install a
        // new handler without deadlocking on this mutex.
        QMutexLocker lock(&handlerMutex);
        handler = currentHandler;
    }
    if (handler)
        return handler(icon, buttons, text);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return defaultAnswer(buttons);
}

} // namespace

MsgResult showMessageBox(MsgIcon icon, MsgButtons buttons, const QString& text) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the thread one is already on would deadlock, so that case is
    // called directly.
    if (!app || QThread::currentThread() == app->thread())
        return showOnThisThread(icon, buttons, text);
    MsgResult result = defaultAnswer(buttons);
    QMetaObject::invokeMethod(
        app, [&] { result = showOnThisThread(icon, buttons, text); },
        Qt::BlockingQueuedConnection);
    return result;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    QMutexLocker lock(&handlerMutex);
    std::swap(currentHandler, handler);
    return handler;
}
