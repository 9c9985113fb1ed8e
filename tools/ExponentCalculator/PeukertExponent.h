#pragma once
// Peukert's exponent from two discharge tests of the same battery: a battery discharged with
// current I lasts t, and I^k * t is the same for every current. Two tests (I1, t1) and
// (I2, t2) give k = ln(t2 / t1) / ln(I1 / I2).

#include <QString>
#include <optional>

struct DischargeTest {
    double current = 0; // amperes
    double hours = 0;   // time until the battery was empty
};

struct PeukertResult {
    std::optional<double> exponent;
    QString error;   // why there is none
    QString warning; // an exponent the monitor does not take, or an unusual one
};

// The range the monitor's setting takes.
inline constexpr double MonitorExponentMin = 1.00;
inline constexpr double MonitorExponentMax = 1.50;

PeukertResult peukertExponent(const DischargeTest& first, const DischargeTest& second);

// A positive number as typed: "12.5" or "12,5"; nothing for anything else.
std::optional<double> parseAmount(const QString& text);
// A time as typed: hours with decimals ("2.5") or hours and minutes ("2:30").
std::optional<double> parseHours(const QString& text);
