/*
 * Keeps a fixed table of file paths that a signal handler unlinks before the process dies of the
 * same signal. Ordinary code fills and frees the slots, and the handler only reads them, trusting
 * a path once its used flag is set.
 */
#include "platform/SignalCleanup.h"

#include <QFile>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Plain arrays: a signal handler may touch nothing else.
constexpr int MaxPaths = 16;
struct PathSlot {
    char path[PATH_MAX];
    volatile sig_atomic_t used;
};
PathSlot pathSlots[MaxPaths];
std::atomic<bool> installed = false;

// The signal is blocked while its own handler runs, so the raised one takes effect, with the
// default action, when the handler returns.
extern "C" void removeAndDie(int sig) {
    for (PathSlot& s : pathSlots)
        if (s.used)
            ::unlink(s.path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

int removeOnTerminatingSignals(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < MaxPaths; ++i) {
        if (pathSlots[i].used)
            continue;
        // The extra byte copies the terminating zero that unlink needs. The fence stops the
        // compiler from setting used before the path is complete.
        std::memcpy(pathSlots[i].path, name.constData(), size_t(name.size()) + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pathSlots[i].used = 1;
        return i;
    }
    return -1;
}

void keepOnTerminatingSignals(int slot) {
    if (slot >= 0 && slot < MaxPaths)
        pathSlots[slot].used = 0;
}

void installTerminatingSignalCleanup() {
    if (installed.exchange(true))
        return;
    struct sigaction action {};
    action.sa_handler = removeAndDie;
    sigemptyset(&action.sa_mask);
    // Blocking all three keeps a second signal from interrupting a cleanup under way.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, sig);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}
