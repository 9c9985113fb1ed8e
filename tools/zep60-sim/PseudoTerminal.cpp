#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

PseudoTerminal::~PseudoTerminal() {
    if (master >= 0)
        ::close(master);
}

bool PseudoTerminal::open(QString* error) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        *error = QString("cannot create a pseudo-terminal: %1").arg(std::strerror(errno));
        return false;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        *error = QString("cannot name the pseudo-terminal: %1").arg(std::strerror(errno));
        return false;
    }
    slave = QString::fromLocal8Bit(name);

    // Raw mode for the pair: no echo (our own answers would come back as commands), no line
    // editing, no character translation. Setting it through the slave once and closing it
    // again also puts the master into its "no peer" state, so nothing queues up before the
    // first peer opens the device.
    const int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s < 0) {
        *error = QString("cannot open %1: %2").arg(slave, std::strerror(errno));
        return false;
    }
    termios t{};
    ::tcgetattr(s, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&t, B2400);
    ::tcsetattr(s, TCSANOW, &t);
    ::close(s);

    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PseudoTerminal::peerConnected() const {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return !(p.revents & (POLLHUP | POLLERR));
}

int PseudoTerminal::write(const QByteArray& bytes) {
    const ssize_t n = ::write(master, bytes.constData(), size_t(bytes.size()));
    return n < 0 ? 0 : int(n);
}

} // namespace sim
