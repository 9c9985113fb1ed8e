#pragma once
// The wait for the monitor's answer to a settings or history request: ZEP-60 Setup and History
// ask, and every 100 ms the retry timer looks whether the record has arrived, at most ten more
// times, before the dialog is shown.

#include <cstdint>

struct MonitorRequestRetry {
    bool AwaitingSetup = false;
    bool AwaitingHistory = false;
    int32_t RetryCountdown = 0; // looks left after the current one

    static constexpr int32_t Looks = 10;
};
