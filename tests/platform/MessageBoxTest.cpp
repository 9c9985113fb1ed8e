/*
 * Checks that message boxes are answered by whichever handler is installed, and that a call from a
 * worker thread is carried over to the main thread.
 */
#include "TestSupport.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

TEST(MessageBox, RecorderAnswersFromItsQueueThenWithTheSafeDefault) {
    MessageBoxRecorder rec;
    rec.answer(MsgResult::Yes);
    EXPECT_EQ(showMessageBox(MsgIcon::Question, MsgButtons::YesNo, "first?"), MsgResult::Yes);
    // The single queued Yes is used up, so a Yes/No question now gets No.
    EXPECT_EQ(showMessageBox(MsgIcon::Question, MsgButtons::YesNo, "second?"), MsgResult::No);
    ASSERT_EQ(rec.texts(), QStringList({"first?", "second?"}));
}

TEST(MessageBox, CallFromAnotherThreadIsShownOnTheMainThread) {
    MessageBoxRecorder rec;
    QThread* seenOn = nullptr;
    auto prev = setMessageBoxHandler([&](MsgIcon, MsgButtons, const QString&) {
        seenOn = QThread::currentThread();
        return MsgResult::Ok;
    });
    QThread* worker = QThread::create([] { showMessageBox(MsgIcon::Error, MsgButtons::Ok, "x"); });
    worker->start();
    // The worker waits for its answer from the main thread, so joining it without processing
    // events would block both for good.
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    delete worker;
    setMessageBoxHandler(prev);
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}
