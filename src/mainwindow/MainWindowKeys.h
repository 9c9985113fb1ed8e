#pragma once
// The main window's own keys of ZEPLink.ini in the order they are read at start, and how
// they go back at exit. Reading stops at the first key that does not read, and the keys after
// it keep their initial values for the run; at exit such a key keeps its stored line unless
// the run changed its value, so one bad line costs no other line.

#include "mainwindow/ProgramSettings.h"

#include <QList>
#include <QString>

class SettingsList;

struct StoredValue {
    QString key;
    QString value;
    bool operator==(const StoredValue&) const = default;
};

// "Communication port" (1..4), "System speed", "Window position", "Auto power on", "Print
// header", "Print legend", "Fixed landscape printing", "Print area border": the reading order.
QList<StoredValue> mainWindowValues(int port, const QString& windowPosition,
                                    const ProgramOptions& options, const PrintOptions& print);

// What the start made of these keys: how many of them, in reading order, were applied, and
// the values the run started with.
struct AppliedKeys {
    int count = 0;
    QList<StoredValue> atStart;
};

// Sets every key to its value now, except a key the start did not apply whose value is still
// the one the run started with and whose line is there: that line stays as stored.
void storeMainWindowValues(SettingsList& settings, const QList<StoredValue>& now,
                           const AppliedKeys& applied);
