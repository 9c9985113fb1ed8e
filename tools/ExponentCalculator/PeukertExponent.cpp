/*
 * Turns typed text into positive numbers and two discharge tests into an exponent. The parsers
 * return nothing for unusable text; peukertExponent() checks its input again and reports a refusal
 * in error, leaving exponent empty.
 */
#include "PeukertExponent.h"

#include <QStringList>
#include <cmath>

PeukertResult peukertExponent(const DischargeTest& a, const DischargeTest& b) {
    PeukertResult r;
    // Written as a negated comparison so that NaN is refused too.
    if (!(a.current > 0 && b.current > 0)) {
        r.error = QStringLiteral("Both currents must be greater than 0 A.");
        return r;
    }
    if (!(a.hours > 0 && b.hours > 0)) {
        r.error = QStringLiteral("Both discharge times must be greater than 0.");
        return r;
    }
    // Equal currents would make the divisor ln(1) = 0.
    if (a.current == b.current) {
        r.error = QStringLiteral("The two tests need different currents.");
        return r;
    }
    // The larger current must empty the battery sooner.
    const bool aLarger = a.current > b.current;
    // Equal times are refused as well; past this point k is positive.
    if ((aLarger && a.hours >= b.hours) || (!aLarger && b.hours >= a.hours)) {
        r.error = QStringLiteral("The test with the larger current must have the shorter "
                                 "discharge time.");
        return r;
    }
    // 10 A for 10 h and 20 A for 4 h: ln(0.4) / ln(0.5) = 1.32.
    const double k = std::log(b.hours / a.hours) / std::log(a.current / b.current);
    r.exponent = k;
    if (k < MonitorExponentMin || k > MonitorExponentMax)
        r.warning = QStringLiteral("This is outside the range the ZEP-60 takes (%1 to %2); "
                                   "check the two tests.")
                        .arg(MonitorExponentMin, 0, 'f', 2)
                        .arg(MonitorExponentMax, 0, 'f', 2);
    return r;
}

std::optional<double> parseAmount(const QString& text) {
    QString t = text.trimmed();
    // A comma counts as the decimal sign, so "1,234" reads as 1.234.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

std::optional<double> parseHours(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() == 1)
        return parseAmount(parts[0]);
    if (parts.size() != 2)
        return std::nullopt;
    bool okH = false;
    bool okM = false;
    const int h = parts[0].trimmed().toInt(&okH);
    const int m = parts[1].trimmed().toInt(&okM);
    // "2:30" gives 2.5; "2:60", "0:00" and "2:" are refused.
    if (!okH || !okM || h < 0 || m < 0 || m > 59 || (h == 0 && m == 0))
        return std::nullopt;
    return h + m / 60.0;
}
