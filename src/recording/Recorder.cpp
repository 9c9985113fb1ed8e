/*
 * Records monitor channels as fixed-size plot records in a newly created capture file. open
 * creates and locks the file, start writes the first values of the selected channels, updateStep
 * adds those that moved enough, stop adds the closing values, and close or discard ends the use of
 * the file. writeRecord gathers a step's records in pending and notes the value in last, which
 * later steps compare against; flush then sends the batch to the file and to onWritten. Failures
 * to create or write surface as DataFileError.
 */
#include "recording/Recorder.h"

#include "platform/FixedPointText.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
qint64 freeSpaceOfDrive(const QString& capturePath) {
    const QStorageInfo drive(QFileInfo(capturePath).absolutePath());
    return drive.isValid() ? drive.bytesAvailable() : -1;
}

QString systemError(int error) {
    return qt_error_string(error);
}

// Why a capture cannot be created where something already is.
QString occupiedCause(const QString& path) {
    switch (Recorder::occupantAt(path)) {
    case Recorder::Occupant::Link:
        return QStringLiteral("is a symbolic link; a capture is never written through one");
    case Recorder::Occupant::OtherRecording:
        return QStringLiteral("is being written by another recording");
    default:
        return QStringLiteral("already exists (the capture of an earlier recording that was "
                              "never converted)");
    }
}
} // namespace

Recorder::Recorder(FreeSpaceSource source)
    : freeSpace(source ? std::move(source) : FreeSpaceSource(freeSpaceOfDrive)) {}

// Looks at the path without following a link, since lstat describes the link itself. An entry that
// cannot be opened for reading counts as an earlier capture.
Recorder::Occupant Recorder::occupantAt(const QString& capturePath) {
    const QByteArray name = QFile::encodeName(capturePath);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return Occupant::Nothing;
    if (S_ISLNK(st.st_mode))
        return Occupant::Link;
    if (const int existing =
            ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        existing >= 0) {
        // A shared lock is refused while a recorder holds its exclusive one, so EWOULDBLOCK means
        // busy; closing the descriptor drops the probe's own lock again.
        const bool busy = ::flock(existing, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(existing);
        if (busy)
            return Occupant::OtherRecording;
    }
    return Occupant::EarlierCapture;
}

Recorder::~Recorder() {
    close();
}

void Recorder::open(const QString& capturePath) {
    close();
    // Cleared before the attempt, so that discard after a failed open does not delete a file that
    // was there already.
    created = false;
    path = capturePath;
    time = 0;
    captured = 0;
    left = 0;
    written = 0;
    pending.clear();
    last.fill(0);
    fd = ::open(QFile::encodeName(path).constData(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        throw DataFileError(path, error == EEXIST || error == ELOOP
                                      ? occupiedCause(path)
                                      : "cannot be created (" + systemError(error) + ")");
    }
    created = true;
    // Held while the capture is open: another recording finds it busy, not abandoned.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

void Recorder::start(const MonitorValues& values) {
    for (int c = 0; c < PlotChannelCount; ++c)
        if (selected[c])
            writeRecord(c, values);
    recording = true;
    flush();
}

// Time advances by one per call while recording, even when no channel is written. Differences are
// taken from the last written value, so slow drift adds up: with a threshold of 5 and 100 written,
// 104 is passed over, while 105 is written and becomes the new reference.
void Recorder::updateStep(const MonitorValues& values) {
    if (!recording)
        return;
    ++time;
    for (int c = 0; c < ChMonitorStatus; ++c) {
        if (selected[c] && std::llabs(newValue(c, values, eventMask) - last[c]) >= thresholds[c])
            writeRecord(c, values);
    }
    // Status bits have no distance to measure, so a change in the masked word is enough; bits
    // outside eventMask cause no record.
    if (selected[ChMonitorStatus] &&
        newValue(ChMonitorStatus, values, eventMask) != last[ChMonitorStatus])
        writeRecord(ChMonitorStatus, values);
    flush();
}

void Recorder::stop(const MonitorValues& values) {
    if (!recording)
        return;
    // Cleared before writing, so a failed flush still leaves the recording stopped. The closing
    // records carry the time of the latest step.
    recording = false;
    for (int c = 0; c < PlotChannelCount; ++c)
        if (selected[c])
            writeRecord(c, values);
    flush();
}

void Recorder::close() {
    recording = false;
    pending.clear();
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void Recorder::discard() {
    close();
    if (created)
        QFile::remove(path);
    created = false;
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
        // Recorded at a tenth of the monitor's number, 1234 as 123, so this channel's threshold
        // counts in that coarser unit.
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
    pending.append(bytes, sizeof bytes);
    // Keeps the full value, not the stored 16 bits: -1 goes to the file as 65535 but is compared
    // as -1.
    last[channel] = value;
    ++captured;
    // Estimated with 7 bytes a record, as the dialog always has; unreadable space counts as
    // -1 bytes, which gives 0.
    left = freeSpace(path) / 7;
}

void Recorder::flush() {
    if (fd < 0)
        throw DataFileError(path, QStringLiteral("cannot be written (the capture is closed)"));
    qint64 done = 0;
    while (done < pending.size()) {
        const ssize_t n = ::write(fd, pending.constData() + done, size_t(pending.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // At this point written still excludes the current batch, so it marks the end of the
            // last whole step. The seek is needed because ftruncate does not move the file
            // position, and a later write would leave a gap.
            const int error = n < 0 ? errno : ENOSPC;
            // A step is kept whole or not at all: the capture ends with whole records.
            if (done > 0 && ::ftruncate(fd, written) == 0)
                ::lseek(fd, written, SEEK_SET);
            captured -= qint32(pending.size() / PlotRecord::Size);
            pending.clear();
            throw DataFileError(path, "cannot be written (" + systemError(error) + ")");
        }
        done += n;
    }
    written += done;
    if (onWritten && !pending.isEmpty())
        onWritten(pending);
    pending.clear();
}
