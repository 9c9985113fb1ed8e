#pragma once
// The texts zepctl prints for the monitor: live-reading lines, settings and history records,
// as readable text or as one JSON object per line for scripts.

#include "link/FunctionDump.h"
#include "link/MonitorValues.h"

#include <QString>
#include <QStringList>

namespace zepctl {

// One status message: readings with their units, then any set status flags.
QString readingsLine(const MonitorValues& v);
// The same as a JSON object with the integer readings and the boolean flags.
QString readingsJson(const MonitorValues& v, bool monitorPresent);

// "Field=Text" for every settings field in record order.
QStringList settingsLines(const TFunctionDump& record);
// {"raw": {Field: integer, ...}, "text": {Field: "text", ...}}
QString settingsJson(const TFunctionDump& record);

// "Field=Text" for every history field the program shows.
QStringList historyLines(const THistoryDump& record);
// {"raw": {...all ten fields...}, "text": {...the fields the program shows...}}
QString historyJson(const THistoryDump& record);

// A JSON string literal.
QString jsonString(const QString& text);

} // namespace zepctl
