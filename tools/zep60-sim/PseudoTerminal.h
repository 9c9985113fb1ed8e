#pragma once
// The simulator's end of a pseudo-terminal. The program under test opens the other end (the
// slave device) as if it were the monitor's serial port.

#include <QByteArray>
#include <QString>

namespace sim {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair in raw mode; on failure returns false and fills error.
    bool open(QString* error);
    int fd() const { return master; }
    const QString& slavePath() const { return slave; }

    // True while some process holds the slave end open. Without a peer the kernel would queue
    // what we write and hand the stale bytes to the next one, so nothing is written then.
    bool peerConnected() const;
    // Writes without blocking; returns the number of bytes taken (a full queue takes none).
    int write(const QByteArray& bytes);

private:
    int master = -1;
    QString slave;
};

} // namespace sim
