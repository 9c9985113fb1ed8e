/*
 * Writes the window entries as one line of blank-separated fields and reads them back. Each parser
 * works on its own copy of the value and eats it from the front, one token per call, so the order
 * of the reads must match the order in which the format function wrote the fields. Single integer
 * keys are read more strictly than fields, where a missing one is let through as 0.
 */
#include "mainwindow/ConfigEntries.h"

#include "platform/ConfigTokens.h"
#include "platform/SettingsList.h"
#include "platform/ZepError.h"

#include <QRegularExpression>

namespace {

// NextIntToken for 64-bit values: graph origins are written as 64-bit numbers and must read
// back whole.
int64_t nextInt64Token(QString& text) {
    // Only a text that is already empty counts as a missing field; blanks alone leave an empty
    // token, which fails the pattern and throws.
    if (text.isEmpty())
        return 0;
    const QString trimmed = text.trimmed();
    const int end = trimmed.indexOf(' ');
    const QString token = end < 0 ? trimmed : trimmed.left(end);
    // "12 34 5" gives 12 and leaves "34 5"; after the last token the text is empty, so later reads
    // give 0.
    text = end < 0 ? QString() : trimmed.mid(end + 1);
    static const QRegularExpression number("^[-+]?[0-9]+$");
    bool ok = number.match(token).hasMatch();
    // Digits beyond the 64-bit range pass the pattern, but toLongLong then clears ok:
    // 9223372036854775808 throws.
    const qlonglong value = ok ? token.toLongLong(&ok) : 0;
    if (!ok)
        throw EConvertError(QString("'%1' is not a valid integer value").arg(token));
    return value;
}

} // namespace

int readIntegerKey(const SettingsList& settings, const QString& key) {
    QString text = settings.value(key).value_or(QString()).trimmed();
    // A missing key arrives here as an empty text and must be caught, as NextIntToken would read
    // it as 0. A second token, as in "1 2", is refused too.
    if (text.isEmpty() || text.contains(' '))
        throw EConvertError(QString("'%1' is not a valid integer value").arg(text));
    return NextIntToken(text);
}

bool readBooleanKey(const SettingsList& settings, const QString& key) {
    return intToBool(readIntegerKey(settings, key));
}

QString openedReadingKey(int n) {
    return QString("Opened reading %1").arg(n);
}
QString openedGraphKey(int n) {
    return QString("Opened graph %1").arg(n);
}
QString openedLastKey(int n) {
    return QString("Opened last %1").arg(n);
}

QString formatOpenedReading(const OpenedReading& e) {
    return QString("%1 %2 %3").arg(e.kind).arg(e.left).arg(e.top);
}

OpenedReading parseOpenedReading(QString value) {
    OpenedReading e;
    e.kind = NextIntToken(value);
    e.left = NextIntToken(value);
    e.top = NextIntToken(value);
    return e;
}

QString formatOpenedGraph(const OpenedGraph& e) {
    // The name goes in brackets because it may hold blanks. With two fields for each of the seven
    // axes and the mask, a line has 23 fields.
    QStringList parts{
        '<' + e.documentName + '>',        QString::number(e.left),        QString::number(e.top),
        QString::number(e.width),          QString::number(e.height),      QString::number(e.state),
        QString::number(e.selectionStart), QString::number(e.selectionEnd)};
    for (const OpenedGraph::Axis& axis : e.axes)
        parts << QString::number(axis.origin) << QString::number(axis.scale);
    parts << QString::number(e.channelMask);
    return parts.join(' ');
}

OpenedGraph parseOpenedGraph(QString value) {
    OpenedGraph e;
    NextBracketToken(value, e.documentName);
    e.left = NextIntToken(value);
    e.top = NextIntToken(value);
    e.width = NextIntToken(value);
    e.height = NextIntToken(value);
    e.state = NextIntToken(value);
    e.selectionStart = NextIntToken(value);
    e.selectionEnd = NextIntToken(value);
    for (OpenedGraph::Axis& axis : e.axes) {
        axis.origin = nextInt64Token(value);
        // On the time axis -4 stays, while -1 and 0 become 1; on the other axes -4 becomes 1 as
        // well.
        axis.scale = NextIntToken(value);
        // The time axis (the first) keeps a scale below one second per pixel, written as its
        // negated reciprocal (-4: 4 pixels a second); other scales are raised to 1, as
        // readers before the finer scales raise every scale.
        if (&axis != &e.axes.front() || axis.scale > -2)
            axis.scale = std::max(1, axis.scale);
    }
    // Raised before it is masked: a missing field reads as 0 and gives channel set 1, and so does
    // -1, which masking alone would turn into 255.
    e.channelMask = std::max(1, NextIntToken(value)) & 0xFF;
    return e;
}

bool fitsOpenedEntry(const QString& fileName) {
    for (const QChar c : fileName)
        if (c == '\n' || c == '\r' || c == '<' || c == '>')
            return false;
    return true;
}

QString formatOpenedLast(const QString& fileName) {
    return '<' + fileName + '>';
}

QString parseOpenedLast(QString value) {
    QString token;
    NextBracketToken(value, token);
    return token;
}

void removeOpenedBlock(SettingsList& settings) {
    // Only the entries themselves: a comment or another key's value may well hold the word.
    static const QRegularExpression entryKey("^Opened (reading|graph|last) [0-9]+=",
                                             QRegularExpression::CaseInsensitiveOption);
    // The number and '=' must follow directly: "opened graph 2=..." goes, "Opened graphs=..."
    // stays.
    settings.lines().removeIf([](const QString& line) { return entryKey.match(line).hasMatch(); });
}
