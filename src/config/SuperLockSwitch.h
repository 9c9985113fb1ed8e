#pragma once
// Switching the monitor's super lock on or off with a password, as the Super Lock dialogs
// and zepctl do it: the folded code is sent, and after a short pause the status is asked for
// so that SuperLockActive tells what the monitor made of it. The monitor alone decides
// whether a code unlocks it.

#include <QString>
#include <cstdint>
#include <functional>

class TZEP60;

// The pause between the lock command and the status request.
inline constexpr uint32_t SuperLockSettleMs = 40;
// How long the main window and zepctl give the monitor before they look at the result.
inline constexpr uint32_t SuperLockResultMs = 500;

// password: already upper-cased and checked with CheckPassword.
void SwitchSuperLock(TZEP60& monitor, bool on, const QString& password,
                     const std::function<void(uint32_t)>& wait);

// The information shown when the lock changed as asked.
QString superLockSwitchedMessage(bool on);
