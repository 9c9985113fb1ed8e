/*
 * Moves one recorder through Idle, Waiting, Recording and Stopped, driven by two monitor signals
 * and a one-shot timer. Decoded messages only mark which channels have reported, while each status
 * update restarts the timer and writes either the start records or the next step. Callers run
 * create before start, then stop and finish, or end with cancel or abandon instead.
 */
#include "recording/RecordingSession.h"

#include "recording/RecordingRecovery.h"

namespace {
// The plot channel a reading message carries; -1 for the answers that carry none.
int channelOf(MonitorAnswer answer) {
    switch (answer) {
    case MonitorAnswer::Voltage:
        return ChVoltage;
    case MonitorAnswer::Current:
        return ChCurrent;
    case MonitorAnswer::Amphours:
        return ChAmphours;
    case MonitorAnswer::KiloWatthours:
        return ChKiloWatthours;
    case MonitorAnswer::StateOfCharge:
        return ChStateOfCharge;
    case MonitorAnswer::TimeToGo:
        return ChTimeToGo;
    case MonitorAnswer::Temperature:
        return ChTemperature;
    case MonitorAnswer::Status:
        return ChMonitorStatus;
    default:
        return -1;
    }
}
} // namespace

RecordingSession::RecordingSession(TZEP60& monitor, Recorder::FreeSpaceSource freeSpace)
    : monitor(monitor), rec(std::move(freeSpace)) {
    rec.onWritten = [this](const QByteArray& bytes) {
        QList<PlotRecord> records;
        records.reserve(bytes.size() / PlotRecord::Size);
        for (qsizetype at = 0; at + PlotRecord::Size <= bytes.size(); at += PlotRecord::Size)
            records.append(PlotRecord::fromBytes(bytes.constData() + at));
        emit recorded(records);
    };
    silence.setSingleShot(true);
    silence.setInterval(SilenceMs);
    // Told while recording; a session still waiting for its first values has its own limit
    // in the front end.
    connect(&silence, &QTimer::timeout, this, [this] {
        if (current == State::Recording)
            setSilent(true);
    });
}

RecordingSession::~RecordingSession() {
    detach();
}

void RecordingSession::setChoice(const RecordingChoice& chosen) {
    choice = chosen;
}

void RecordingSession::begin(const QString& capturePath, Start start) {
    create(capturePath);
    this->start(start);
}

void RecordingSession::create(const QString& capturePath) {
    // The connections of an earlier run go first, so no status update can reach the recorder while
    // it is being set up again.
    detach();
    failure.clear();
    fresh = 0;
    isSilent = false;
    // Set before open, which may throw: a refused capture leaves the session Idle.
    current = State::Idle;
    choice.applyTo(rec);
    rec.open(capturePath);
}

void RecordingSession::start(Start start) {
    if (start == Start::AtOnce) {
        try {
            rec.start(monitor.values());
        } catch (const DataFileError&) {
            // The caller gets the error, so the new capture is deleted. The state stays as create
            // left it and nothing is connected yet.
            rec.discard();
            throw;
        }
        current = State::Recording;
    } else {
        current = State::Waiting;
    }
    // Connected only after the start records, so that no step can be written before them.
    messages = connect(&monitor, &TZEP60::messageDecoded, this, &RecordingSession::messageDecoded);
    updates = connect(&monitor, &TZEP60::statusUpdated, this, &RecordingSession::statusUpdated);
    silence.start();
    if (current == State::Recording)
        emit started();
}

void RecordingSession::messageDecoded(MonitorAnswer answer) {
    // Answers without a channel give -1, for which there is no bit to set.
    if (const int channel = channelOf(answer); channel >= 0)
        fresh |= channelBit(channel);
}

bool RecordingSession::freshValuesComplete() const {
    // Only chosen channels count. With none chosen nothing is missing, and the first status
    // message starts the recording.
    for (int c = 0; c < PlotChannelCount; ++c)
        if (choice.Channels[size_t(c)] && !(fresh & channelBit(c)))
            return false;
    return true;
}

void RecordingSession::statusUpdated(const MonitorValues& values) {
    // Restarted before the state is looked at, so a waiting session keeps its timer going too.
    silence.start();
    setSilent(false);
    try {
        if (current == State::Waiting) {
            if (!freshValuesComplete())
                return;
            rec.start(values);
            // Reached only once the start records are written; if that throws, the catch below
            // ends the session straight from Waiting.
            current = State::Recording;
            emit started();
        } else if (current == State::Recording) {
            rec.updateStep(values);
            emit stepped();
        }
    } catch (const DataFileError& e) {
        writeFailed(e);
    }
}

void RecordingSession::writeFailed(const DataFileError& error) {
    failure = error.message();
    // All of this comes before the signal, because its receiver may call finish at once and must
    // find the session Stopped and the capture closed.
    detach();
    rec.close();
    current = State::Stopped;
    emit failed(failure);
}

bool RecordingSession::stop() {
    // Called again after a stop or a write error, this writes nothing and only repeats whether a
    // failure is on record.
    if (current != State::Waiting && current != State::Recording)
        return failure.isEmpty();
    bool written = true;
    if (current == State::Recording) {
        try {
            rec.stop(monitor.values());
        } catch (const DataFileError& e) {
            failure = e.message();
            written = false;
        }
    }
    detach();
    rec.close();
    current = State::Stopped;
    return written;
}

RecordingOutcome RecordingSession::finish(const QString& plotFile,
                                          const std::function<bool(const QString&)>& take) {
    if (current == State::Waiting || current == State::Recording)
        stop();
    current = State::Idle;
    // The path is read after the capture was closed, so the recorder has to keep it beyond close.
    return convertCapture(rec.capturePath(), plotFile, take);
}

RecordingOutcome RecordingSession::cancel() {
    detach();
    rec.discard();
    current = State::Idle;
    return {};
}

RecordingOutcome RecordingSession::abandon() {
    // Read before stop changes the state. A session already Stopped, for instance by a write
    // error, keeps its capture as well.
    const bool anything = current == State::Recording || current == State::Stopped;
    if (current == State::Recording)
        stop();
    detach();
    if (!anything) {
        rec.discard(); // still waiting: nothing was captured
        current = State::Idle;
        return {};
    }
    rec.close();
    current = State::Idle;
    RecordingOutcome outcome;
    outcome.kind = RecordingOutcome::Kind::KeptForRecovery;
    outcome.capture = rec.capturePath();
    outcome.cause = failure;
    return outcome;
}

void RecordingSession::setSilent(bool silent) {
    if (silent == isSilent)
        return;
    isSilent = silent;
    emit silenceChanged(silent);
}

void RecordingSession::detach() {
    // Ending a connection that was never made or is already gone does nothing, so detach may run
    // repeatedly, as when abandon follows stop.
    disconnect(updates);
    disconnect(messages);
    silence.stop();
}
