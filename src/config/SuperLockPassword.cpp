/*
 * Turns a password into the 16-bit lock code and holds the entry rule a password must pass first;
 * the two functions share no state, and the caller upper-cases the text before folding.
 */
#include "config/SuperLockPassword.h"

#include "platform/MessageBox.h"

uint16_t FoldPassword(const QString& password, const PasswordFolding& folding) {
    uint16_t code = 0;
    for (int k = 0; k < password.size(); ++k) {
        const int value =
            int(password[k].unicode()) - folding.characterOffset + k / folding.periodLength;
        // Each character is shifted one bit further than the last, starting again at 0 after
        // periodLength characters. "AB" gives 33, then 34 << 1 = 68, and 33 ^ 68 = 101.
        code ^= uint16_t(uint32_t(value) << (k % folding.periodLength));
    }
    if (code == folding.reservedCode)
        code = uint16_t(code + 1);
    return code;
}

bool CheckPassword(const QString& password) {
    // The length is tested first, so front() and back() below never meet an empty string.
    if (password.size() < 6) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       QStringLiteral("A password must contain at least 6 characters!"));
        return false;
    }
    static const QString forbidden = QStringLiteral("/<=>[\\]^_{|}~`");
    for (const QChar c : password) {
        if (forbidden.contains(c)) {
            showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                           QStringLiteral("A password cannot contain any of the following "
                                          "characters : \r\n\t\t< > [ ] { } \\ / = | ^ _ ~ `"));
            return false;
        }
    }
    if (password.front() == QLatin1Char(' ') || password.back() == QLatin1Char(' ')) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       QStringLiteral("A password cannot start or end with a space!"));
        return false;
    }
    return true;
}
