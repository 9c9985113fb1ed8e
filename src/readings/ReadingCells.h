#pragma once
// The cell builders: turn a value's text (digits and at most one '.', no sign) into the glyph
// codes of an LCD line. Characters fill the value cells from the right. A text longer than the
// value cells shows dashes in all of them instead, so nothing is written outside the line.

#include <QList>
#include <QString>
#include <array>

std::array<quint8, 6> VoltageCells(const QString& text);
std::array<quint8, 8> CurrentCells(const QString& text, bool negative);
std::array<quint8, 9> AmphourCells(const QString& text, bool negative);
// The time-to-go text: the value counts minutes and the reading shows hours and minutes,
// the '.' standing for the separator ("5.45" for 345). 1000 hours and more (60000 minutes
// and more) do not fit the six cells and show as dashes, as for the other readings.
QString TimeToGoText(quint16 minutes);
// Dashes with the separator when nothing is being used up (current 0 or more and time-to-go
// 0); the separator is lit while blinkOn is true.
std::array<quint8, 6> TimeToGoCells(const QString& text, qint32 current, quint16 timeToGo,
                                    bool blinkOn);
// 4 cells (whole degrees) or 7 cells (precise); dashes while the monitor has no temperature.
QList<quint8> TemperatureCells(const QString& text, bool precise, bool noTemperature);
