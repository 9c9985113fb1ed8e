#pragma once
// Connects the simulated monitor to the pseudo-terminal: sends the unasked readings on a
// timer, answers commands as they arrive, injects the requested faults and keeps going while
// peers come and go.

#include "MonitorModel.h"
#include "PseudoTerminal.h"
#include "SimOptions.h"
#include "Wire.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <deque>

class QSocketNotifier;

namespace sim {

class SimChannel : public QObject {
    Q_OBJECT
public:
    SimChannel(PseudoTerminal& pty, const SimOptions& options, QObject* parent = nullptr);
    // Opens the log; false with the reason when it cannot be written.
    bool start(QString* error);

private:
    void tick();
    void readCommands();
    void checkPeer();
    void send(const Frame& frame);
    void flush();
    bool silent() const;
    void log(const QJsonObject& entry);
    void note(const QString& text) const;
    QByteArray garbageBytes();

    struct Chunk {
        QByteArray bytes;
        int delayMs = 0; // pause before this chunk
    };

    PseudoTerminal& pty;
    SimOptions opts;
    MonitorModel model;
    FrameAssembler assembler;
    QRandomGenerator random;
    QSocketNotifier* reader = nullptr;
    QTimer readingsTimer;
    QTimer peerTimer;  // polls for a new peer while nobody holds the device open
    QTimer writeTimer; // paces the pieces of split frames
    QElapsedTimer sinceStart;
    std::deque<Chunk> pending;
    QFile logFile;
    bool peer = false;
};

} // namespace sim
