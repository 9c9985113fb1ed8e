#pragma once
// The wait for the monitor's answer to a settings or history request: ZEP-60 Setup and History
// ask, and every 100 ms the retry timer looks whether the record has arrived, at most ten more
// times, before the dialog is shown. The monitor component's signals mark an answer here as it
// arrives; the timer keeps the pace people know.

#include <cstdint>

struct MonitorRequestRetry {
    bool AwaitingSetup = false;
    bool AwaitingHistory = false;
    int32_t RetryCountdown = 0; // looks left after the current one
    // An answer arrived while its command waited (kept, like the wait, until the timer saw it).
    bool SetupAnswered = false;
    bool HistoryAnswered = false;

    static constexpr int32_t Looks = 10;
};
