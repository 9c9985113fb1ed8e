#pragma once
// The rules an edit relies on: the first record (of a channel 0..7) is at time 0 and times
// never go backwards or below 0 (a time of 2^31 s or more reads as negative). A stream that
// breaks them (a flipped byte, random data) would be cut down to nothing by an edit, so the
// edit commands and the graph window's opening of a file check it first. Records with a
// channel above 7 are skipped here as everywhere else.

#include <QString>

class QIODevice;

// The same rules checked batch by batch, while the records are read for another purpose.
class PlotStreamChecker {
public:
    // Checks n whole records following those checked before: false at the first that breaks
    // the rules, Damage() then naming it.
    bool Feed(const char* bytes, qint64 n);
    // "damaged plot, cannot be edited: record N (byte B) ...", or empty.
    const QString& Damage() const { return damage; }
    // The records before the first that breaks the rules (all those fed while none does).
    qint64 GoodRecords() const { return good; }

private:
    qint64 index = 0;
    qint64 good = 0;
    bool first = true;
    qint32 last = 0;
    QString damage;
};

// Empty when the stream keeps the rules; otherwise a one-line message naming the file (name)
// and the first record that breaks them (counted from 1, with its byte offset), or the
// cause of a failed read.
QString checkEditablePlot(QIODevice& device, const QString& name);
QString checkEditablePlot(const QString& path);

// The whole records of a plot file before the first that breaks the rules, and the damage
// found there (empty when the whole file keeps them). error is set, and -1 returned, when the
// file cannot be read.
qint64 readablePlotRecords(const QString& path, QString* damage, QString* error = nullptr);
