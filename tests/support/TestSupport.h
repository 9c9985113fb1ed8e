#pragma once
// Small helpers shared by the test programs.

#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>
#include <deque>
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
