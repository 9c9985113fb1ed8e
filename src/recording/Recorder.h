#pragma once
// The recorder: appends plot records to the raw capture (TemporaryRecording.tmp) while a
// recording runs. At start and stop it writes every selected channel; on each update of the
// monitor's values (one per status message, counted as one second) it writes the channels
// that moved by at least the sensitivity since their last record. RecordingSession feeds it
// from the monitor component. Each step goes to the capture in one write, so a crash loses at
// most the last second and a full drive leaves whole records only.
//
// The capture is created new, never replaced and never reached through a link, and it stays
// locked while it is open: a second recording to the same place is refused at once.

#include "link/MonitorValues.h"
#include "platform/DataFileError.h"
#include "plot/PlotStream.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

class Recorder {
public:
    // Free bytes of the drive holding the capture; -1 when they cannot be read.
    using FreeSpaceSource = std::function<qint64(const QString& capturePath)>;

    explicit Recorder(FreeSpaceSource freeSpace = {});
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Taken over from the setup dialog before a recording is opened.
    std::array<bool, PlotChannelCount> selected{};
    std::array<quint16, 7> thresholds{1, 1, 1, 1, 1, 1, 1}; // channels 0..6
    quint16 eventMask = 0;
    void setSensitivity(quint16 threshold) { thresholds.fill(threshold); }
    // Told the records of each start, step and stop once they are in the capture.
    std::function<void(const QByteArray& records)> onWritten;

    // What stands at a capture's place when open refuses it.
    enum class Occupant { Nothing, Link, OtherRecording, EarlierCapture };
    static Occupant occupantAt(const QString& capturePath);

    // Opening the dialog: counters to 0 and a new, empty capture. Throws DataFileError when
    // something is already at the path (another recording's capture, one left by an earlier
    // recording, a link) or the capture cannot be created; the error names which.
    void open(const QString& capturePath);
    // A record of every selected channel at the current time, in channel order.
    void start(const MonitorValues& values);
    // One second: the time goes on and the channels that moved are written.
    void updateStep(const MonitorValues& values);
    // A record of every selected channel at the current time, whatever the thresholds.
    void stop(const MonitorValues& values);
    // Closes the capture (Stop, before the conversion; the close box).
    void close();
    // Closes and deletes the capture this recorder created (Cancel); what was already at the
    // path when open refused it stays.
    void discard();

    bool isOpen() const { return fd >= 0; }
    bool isRecording() const { return recording; }
    const QString& capturePath() const { return path; }
    qint32 recordedTime() const { return time; }
    qint32 eventsCaptured() const { return captured; }
    // Kept in 64 bits: a drive of more than 15 GB holds more than 2^31 records.
    qint64 eventsLeft() const { return left; }

    // "Time recorded", "Events captured" and "Events left on drive" as the dialog shows them.
    QString recordedTimeText() const;
    QString eventsCapturedText() const { return QString::number(captured); }
    QString eventsLeftText() const;

    // The 16-bit status word rebuilt from the monitor's status flags (bits 2, 3, 4, 6, 7, 8,
    // 11), recorded through the event mask on the Monitor status channel.
    static quint16 monitorStatusWord(const MonitorValues& values);
    // The value compared for a channel: the current in 0.1 A rounded half away from zero,
    // the full 32-bit amphours and kilowatt-hours, the others as they are.
    static qint64 newValue(int channel, const MonitorValues& values, quint16 eventMask);

private:
    void writeRecord(int channel, const MonitorValues& values);
    void flush();

    FreeSpaceSource freeSpace;
    int fd = -1;
    QByteArray pending; // the records of the step being written
    qint64 written = 0; // bytes of whole steps in the capture
    QString path;
    bool created = false;
    bool recording = false;
    qint32 time = 0;
    qint32 captured = 0;
    qint64 left = 0;
    std::array<qint64, PlotChannelCount> last{};
};
