#pragma once
// Makes a graph window's working copy of a plot file on a thread of its own, so that the
// window loads the copy's records while the copy is being made: a long plot then opens in
// about the time of the longer of the two jobs rather than their sum. The records loaded are
// read from the copy itself, so they are always the records the working file holds. The copy
// can also hold the records to the stream rules an edit relies on as it goes: a damaged plot
// then ends the copy, which leaves nothing behind.

#include "plot/PlotOutputFile.h"
#include "plot/PlotStreamCheck.h"

#include <QFile>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class BackgroundPlotCopy {
public:
    // With checkStreamRules, each piece is checked before the caller may read it.
    BackgroundPlotCopy(const QString& from, const QString& to, bool checkStreamRules = false);
    // Stops and waits for the copy; the part written is removed unless committed.
    ~BackgroundPlotCopy();
    BackgroundPlotCopy(const BackgroundPlotCopy&) = delete;
    BackgroundPlotCopy& operator=(const BackgroundPlotCopy&) = delete;

    // Opens both files and starts copying the plot file as long as it is now (what a
    // recording appends later is not part of the copy). False, with the file and the cause
    // in error, when either cannot be opened.
    bool Start(QString* error);
    // The bytes the copy will hold.
    qint64 Size() const { return size; }
    // Waits until at least `bytes` bytes are copied or the copy has ended (done or failed);
    // returns the bytes copied by then.
    qint64 WaitFor(qint64 bytes);
    // Reads length bytes at offset from the copy (bytes WaitFor has reported copied);
    // false on a read error.
    bool Read(char* data, qint64 offset, qint64 length);
    // Waits for the end and renames the copy into place, not forced to disk (a working file
    // is rebuilt from the plot file after a crash anyway). False, with the cause in error,
    // when the copy failed or found the plot damaged ("FROM: damaged plot, cannot be
    // edited: record N ...").
    bool Commit(QString* error);

private:
    void run();
    void copyByReading(qint64 from);
    bool publish(qint64 end);
    bool stopRequested();
    void finish(int errorCode, const QString& damaged = {});

    QString fromPath;
    QFile in;
    PlotOutputFile out;
    qint64 size = 0;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable progress;
    qint64 copied = 0; // guarded by mutex, as are the three below
    bool ended = false;
    bool stop = false;
    int failure = 0; // errno of a failed copy
    QString damage;  // what the check found
    // Used by the copying thread only.
    bool checking;
    PlotStreamChecker checker;
    qint64 checkedTo = 0;
    std::vector<char> checkBuffer;
};
