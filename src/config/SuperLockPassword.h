#pragma once
// The super lock: the monitor never receives a password, only a 16-bit lock code folded from
// it. Every dialog and zepctl fold with the same constants, kept here in one place, so a
// monitor locked by one copy of the program unlocks with the same password from another.
// No password is stored anywhere; only the code leaves the program.

#include <QString>
#include <cstdint>

// The three constants of the fold. Changing any of them makes every monitor locked before
// the change unlock only with the old program.
struct PasswordFolding {
    int characterOffset;   // subtracted from each character code
    int periodLength;      // characters per shift period
    uint16_t reservedCode; // never sent: the next higher code is used instead
};
inline constexpr PasswordFolding SuperLockFolding{0x20, 11, 0};

// The lock code of a password that is already upper-cased.
uint16_t FoldPassword(const QString& upperCasedPassword,
                      const PasswordFolding& folding = SuperLockFolding);

// Passwords are not case-sensitive: the dialogs and zepctl compare and fold them in upper
// case.
inline QString normalizedPassword(const QString& password) {
    return password.toUpper();
}

// The password rule of the super lock: at least 6 characters, none of / < = > [ \\ ] ^ _ { | } ~ `,
// no space at either end. Shows the reason through showMessageBox and returns false when the
// password is refused.
bool CheckPassword(const QString& password);
