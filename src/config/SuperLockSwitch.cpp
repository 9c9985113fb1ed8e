/*
 * Sends the lock command and then asks for the status, with the pause left to the caller's wait
 * function; switching off folds the password just like switching on.
 */
#include "config/SuperLockSwitch.h"

#include "config/SuperLockPassword.h"
#include "link/ZEP60.h"

void SwitchSuperLock(TZEP60& zep, bool on, const QString& password,
                     const std::function<void(uint32_t)>& wait) {
    zep.SetSuperLock(on ? 1 : 0, FoldPassword(password));
    wait(SuperLockSettleMs);
    zep.GetMonitorStatus();
}

QString superLockSwitchedMessage(bool on) {
    return on ? QStringLiteral("Super Lock succesfully enabled!")
              : QStringLiteral("Super Lock succesfully disabled!");
}
