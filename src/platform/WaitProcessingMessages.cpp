#include "platform/WaitProcessingMessages.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void WaitProcessingMessages(std::uint32_t milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // A nested loop sleeps between events instead of spinning; the precise timer ends it, and
    // the check guards against a timer that fires a little early.
    while (static_cast<std::uint64_t>(clock.elapsed()) < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(milliseconds - clock.elapsed()), Qt::PreciseTimer,
                           &loop, &QEventLoop::quit);
        loop.exec();
    }
}
