#pragma once
// Small helpers shared by the test programs.

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <deque>
#include <functional>
#include <vector>

// The folder that holds the built program and its data files (ZEP60.ddb, GraphSchemes.zep...).
QString programDir();
// The source tree's top folder.
QString sourceDir();

// Records every message box shown while it lives, answering from a queue of scripted answers
// (the safe default once the queue is empty).
class MessageBoxRecorder {
public:
    struct Shown {
        MsgIcon icon;
        MsgButtons buttons;
        QString text;
    };
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void answer(MsgResult result) { answers.push_back(result); }
    const std::vector<Shown>& shown() const { return boxes; }
    QStringList texts() const;
    void clear() { boxes.clear(); }

private:
    std::vector<Shown> boxes;
    std::deque<MsgResult> answers;
    MessageBoxHandler previous;
};

// Serves the main thread's events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
