/*
 * Reads configuration values piece by piece: each function cuts its token off the front of the
 * caller's string, so successive calls walk through the value. An empty string reads as the number
 * 0, while one holding only blanks throws.
 */
#include "platform/ConfigTokens.h"

#include "platform/ZepError.h"

#include <algorithm>

int NextIntToken(QString& text) {
    if (text.isEmpty())
        return 0;
    QString token;
    int i = 0;
    const int n = static_cast<int>(text.size());
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ')) {
            if (!token.isEmpty())
                break;
            continue;
        }
        token.append(c);
    }
    // Removes the token and the blank that ended it: "10 20" stops at i = 2 and leaves "20". At
    // the end of the text i equals n, and the min keeps the count at n.
    text.remove(0, std::min(i, n - 1) + 1);

    // Optional sign and decimal digits, nothing else.
    bool ok = !token.isEmpty();
    for (int k = 0; ok && k < token.size(); ++k) {
        const QChar c = token[k];
        ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
             (k == 0 && token.size() > 1 && (c == QLatin1Char('-') || c == QLatin1Char('+')));
    }
    const int value = ok ? token.toInt(&ok, 10) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(token));
    return value;
}

void NextBracketToken(QString& text, QString& token) {
    token.clear();
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    if (i == n)
        return;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('>'))
            break;
        if (c != QLatin1Char('<'))
            token.append(c);
    }
    text.remove(0, std::min(i, n - 1) + 1);
}
