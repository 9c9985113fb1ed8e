#include "config/SuperLockPassword.h"

uint16_t FoldPassword(const QString& password, const PasswordFolding& folding) {
    uint16_t code = 0;
    for (int k = 0; k < password.size(); ++k) {
        const int value =
            int(password[k].unicode()) - folding.characterOffset + k / folding.periodLength;
        code ^= uint16_t(uint32_t(value) << (k % folding.periodLength));
    }
    if (code == folding.reservedCode)
        code = uint16_t(code + 1);
    return code;
}
