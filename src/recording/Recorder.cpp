#include "recording/Recorder.h"

#include "link/CommonRoutines.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cstdlib>

namespace {
qint64 freeSpaceOfDrive(const QString& capturePath) {
    const QStorageInfo drive(QFileInfo(capturePath).absolutePath());
    return drive.isValid() ? drive.bytesAvailable() : -1;
}
} // namespace

Recorder::Recorder(FreeSpaceSource source)
    : freeSpace(source ? std::move(source) : FreeSpaceSource(freeSpaceOfDrive)) {}

Recorder::~Recorder() = default;

void Recorder::open(const QString& capturePath) {
    close();
    path = capturePath;
    time = 0;
    captured = 0;
    left = 0;
    last.fill(0);
    capture.setFileName(path);
    if (!capture.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataFileError(path, "cannot be created (" + capture.errorString() + ")");
}

void Recorder::start(const MonitorValues& values) {
    for (int c = 0; c < PlotChannelCount; ++c)
        if (selected[c])
            writeRecord(c, values);
    recording = true;
    flush();
}

void Recorder::updateStep(const MonitorValues& values) {
    if (!recording)
        return;
    ++time;
    for (int c = 0; c < ChMonitorStatus; ++c) {
        if (selected[c] && std::llabs(newValue(c, values, eventMask) - last[c]) >= thresholds[c])
            writeRecord(c, values);
    }
    if (selected[ChMonitorStatus] &&
        newValue(ChMonitorStatus, values, eventMask) != last[ChMonitorStatus])
        writeRecord(ChMonitorStatus, values);
    flush();
}

void Recorder::stop(const MonitorValues& values) {
    if (!recording)
        return;
    recording = false;
    for (int c = 0; c < PlotChannelCount; ++c)
        if (selected[c])
            writeRecord(c, values);
    flush();
}

void Recorder::close() {
    recording = false;
    if (capture.isOpen())
        capture.close();
}

void Recorder::discard() {
    close();
    if (!path.isEmpty())
        QFile::remove(path);
}

QString Recorder::recordedTimeText() const {
    return FormatElapsed(time);
}

QString Recorder::eventsLeftText() const {
    return left > 1000000 ? QStringLiteral("> 1000000") : QString::number(left);
}

quint16 Recorder::monitorStatusWord(const MonitorValues& v) {
    return quint16(v.StatusBit2 << 2 | v.StatusBit3 << 3 | v.StatusBit4 << 4 | v.StatusBit6 << 6 |
                   v.StatusBit7 << 7 | v.SuperLockActive << 8 | v.StatusBit11 << 11);
}

qint64 Recorder::newValue(int channel, const MonitorValues& v, quint16 eventMask) {
    switch (channel) {
    case ChVoltage:
        return v.Voltage;
    case ChCurrent:
        return RoundHalfAway(static_cast<long double>(v.Current) / 10);
    case ChAmphours:
        return v.Amphours;
    case ChKiloWatthours:
        return v.KiloWatthours;
    case ChStateOfCharge:
        return v.StateOfCharge;
    case ChTimeToGo:
        return v.TimeToGo;
    case ChTemperature:
        return v.Temperature;
    default:
        return monitorStatusWord(v) & eventMask;
    }
}

void Recorder::writeRecord(int channel, const MonitorValues& values) {
    PlotRecord r;
    r.Time = time;
    r.Channel = quint8(channel);
    r.Reserved = 0;
    const qint64 value = newValue(channel, values, eventMask);
    r.Value = quint16(value); // the low 16 bits
    char bytes[PlotRecord::Size];
    r.toBytes(bytes);
    if (capture.write(bytes, sizeof bytes) != qint64(sizeof bytes))
        throw DataFileError(path, "cannot be written (" + capture.errorString() + ")");
    last[channel] = value;
    ++captured;
    // Estimated with 7 bytes a record, as the dialog always has; unreadable space counts as
    // -1 bytes, which gives 0.
    left = freeSpace(path) / 7;
}

void Recorder::flush() {
    if (!capture.flush())
        throw DataFileError(path, "cannot be written (" + capture.errorString() + ")");
}
