#include "SimChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace sim {

SimChannel::SimChannel(PseudoTerminal& terminal, const SimOptions& options, QObject* parent)
    : QObject(parent), pty(terminal), opts(options), model(options.model),
      random(options.seed ? options.seed : QRandomGenerator::system()->generate()) {
    readingsTimer.setInterval(opts.intervalMs);
    connect(&readingsTimer, &QTimer::timeout, this, &SimChannel::tick);
    peerTimer.setInterval(100);
    connect(&peerTimer, &QTimer::timeout, this, &SimChannel::checkPeer);
    writeTimer.setSingleShot(true);
    connect(&writeTimer, &QTimer::timeout, this, &SimChannel::flush);
}

bool SimChannel::start(QString* error) {
    if (!opts.logPath.isEmpty()) {
        logFile.setFileName(opts.logPath);
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            *error =
                QString("cannot write the log %1: %2").arg(opts.logPath, logFile.errorString());
            return false;
        }
    }
    reader = new QSocketNotifier(pty.fd(), QSocketNotifier::Read, this);
    connect(reader, &QSocketNotifier::activated, this, &SimChannel::readCommands);
    // The device starts without a peer: watch for the first one instead of reading.
    reader->setEnabled(false);
    peerTimer.start();
    sinceStart.start();
    readingsTimer.start();
    return true;
}

bool SimChannel::silent() const {
    return opts.silenceAfterS >= 0 && sinceStart.elapsed() >= qint64(opts.silenceAfterS) * 1000;
}

void SimChannel::note(const QString& text) const {
    if (opts.verbose)
        std::fprintf(stderr, "zep60-sim: %s\n", qPrintable(text));
}

void SimChannel::log(const QJsonObject& entry) {
    if (!logFile.isOpen())
        return;
    QJsonObject e = entry;
    e.insert("t", double(sinceStart.elapsed()) / 1000.0);
    logFile.write(QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n');
    logFile.flush();
}

void SimChannel::tick() {
    model.advance(opts.speed * opts.intervalMs / 1000.0);
    if (silent() || !peer)
        return;
    QJsonObject entry = model.readingsJson();
    entry.insert("sent", "readings");
    log(entry);
    for (const Frame& f : model.readings())
        send(f);
}

void SimChannel::checkPeer() {
    if (!pty.peerConnected())
        return;
    peerTimer.stop();
    peer = true;
    reader->setEnabled(true);
    note("peer opened " + pty.slavePath());
    log({{"peer", "opened"}});
}

void SimChannel::readCommands() {
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(pty.fd(), buf, sizeof buf);
        if (n > 0) {
            assembler.feed(QByteArray(buf, int(n)), [this](const Frame& cmd) {
                const QList<Frame> answers = model.handle(cmd);
                QJsonArray payload;
                for (char c : cmd.payload)
                    payload.append(int(uint8_t(c)));
                QJsonObject entry{{"received", int(cmd.code)}, {"payload", payload}};
                if (!model.lastRefusal().isEmpty())
                    entry.insert("refused", model.lastRefusal());
                // What the command changed, so that tests can hold it against what the
                // program believes it sent.
                if (cmd.code == 0x71 || cmd.code == 0x30)
                    entry.insert("settings", model.settings().toJson());
                if (cmd.code == 0x31 || cmd.code == 0x32)
                    entry.insert("history", model.history().toJson());
                if (cmd.code == 0x73 || cmd.code == 0x74)
                    entry.insert("superLock", model.superLocked());
                log(entry);
                note(QString("command 0x%1%2")
                         .arg(cmd.code, 2, 16, QChar('0'))
                         .arg(model.lastRefusal().isEmpty() ? QString()
                                                            : " refused: " + model.lastRefusal()));
                if (silent())
                    return;
                for (const Frame& a : answers) {
                    log({{"sent", "answer"}, {"code", int(a.code)}});
                    send(a);
                }
            });
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // EIO (or end of file): the last process holding the device closed it. Stop reading,
        // since the master would report the hang-up on every poll, and wait for a new peer.
        peer = false;
        pending.clear();
        writeTimer.stop();
        reader->setEnabled(false);
        peerTimer.start();
        note("peer closed " + pty.slavePath());
        log({{"peer", "closed"}});
        return;
    }
}

QByteArray SimChannel::garbageBytes() {
    // Bytes with bit 7 clear are ignored outside a frame; a single stray byte with bit 7 set
    // opens a frame that the next real start byte abandons. Never two bytes with bit 7 set,
    // so the garbage cannot form a complete frame of its own.
    QByteArray g;
    if (random.bounded(3) == 0)
        g.append(char(0x80 + random.bounded(0x80)));
    const int n = int(random.bounded(1, 9));
    for (int i = 0; i < n; ++i)
        g.append(char(random.bounded(0x80)));
    return g;
}

void SimChannel::send(const Frame& frame) {
    if (opts.garbage && random.bounded(2) == 0)
        pending.push_back({garbageBytes(), 0});
    const QByteArray bytes = frameBytes(frame);
    if (opts.split) {
        // Two to four pieces with pauses of a few milliseconds: long enough for the reader
        // to see each piece as its own port event, short enough to keep up with the readings.
        QList<int> cuts{0, int(bytes.size())};
        const int extra = int(random.bounded(1, 4));
        for (int i = 0; i < extra; ++i)
            cuts << int(random.bounded(1, int(bytes.size())));
        std::sort(cuts.begin(), cuts.end());
        for (int i = 0; i + 1 < cuts.size(); ++i)
            if (cuts[i + 1] > cuts[i])
                pending.push_back({bytes.mid(cuts[i], cuts[i + 1] - cuts[i]),
                                   i == 0 ? 0 : int(random.bounded(1, 5))});
    } else {
        pending.push_back({bytes, 0});
    }
    if (!writeTimer.isActive())
        flush();
}

void SimChannel::flush() {
    while (!pending.empty()) {
        Chunk& c = pending.front();
        if (c.delayMs > 0) {
            const int delay = c.delayMs;
            c.delayMs = 0;
            writeTimer.start(delay);
            return;
        }
        if (!peer || !pty.peerConnected()) {
            pending.clear();
            return;
        }
        // A peer that does not read fills the queue; what does not fit is lost, as on a line
        // nobody listens to. The receiver drops the broken frame at the next start byte.
        pty.write(c.bytes);
        pending.pop_front();
    }
}

} // namespace sim
