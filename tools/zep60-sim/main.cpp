// zep60-sim: a ZEP-60 battery monitor on a pseudo-terminal, for the demo and the tests.

#include "PseudoTerminal.h"
#include "SimChannel.h"
#include "SimOptions.h"
#include "platform/StandardOptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &b, 1);
}

// Points path at target. An existing symbolic link is replaced (atomically, through a
// temporary link renamed over it); anything else at path is left alone and refused.
bool makeLink(const QString& path, const QString& target, QString* error) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        *error = QString("%1 exists and is not a symbolic link; not replacing it").arg(path);
        return false;
    }
    const QByteArray tmp = p + ".zep60-sim-" + QByteArray::number(::getpid());
    ::unlink(tmp.constData());
    if (::symlink(QFile::encodeName(target).constData(), tmp.constData()) != 0 ||
        ::rename(tmp.constData(), p.constData()) != 0) {
        *error = QString("cannot link %1: %2").arg(path, std::strerror(errno));
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

// Removes the link only while it still points at our device: another simulator may have
// taken the path over since.
void removeLink(const QString& path, const QString& target) {
    if (QFileInfo(path).isSymLink() &&
        QFile::symLinkTarget(path) == QFileInfo(target).absoluteFilePath())
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace

int main(int argc, char** argv) {
    if (auto answered = answerStandardOptions(argc, argv, sim::usageText()))
        return *answered;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    sim::SimOptions options;
    QString error;
    bool help = false;
    if (!sim::parseOptions(args, &options, &error, &help)) {
        std::fprintf(stderr, "zep60-sim: %s\n%s", qPrintable(error), qPrintable(sim::usageText()));
        return 2;
    }
    if (help) {
        std::fputs(qPrintable(sim::usageText()), stdout);
        return 0;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        std::perror("zep60-sim: socketpair");
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        // A simulator started in the background of a script inherits SIGINT ignored: it is
        // left so, and the script stops it after the programs that use it (Ctrl+C at the
        // terminal would otherwise take the device away from under them).
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &sa, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);

    sim::PseudoTerminal pty;
    if (!pty.open(&error)) {
        std::fprintf(stderr, "zep60-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, pty.slavePath(), &error)) {
        std::fprintf(stderr, "zep60-sim: %s\n", qPrintable(error));
        return 1;
    }
    sim::SimChannel channel(pty, options);
    if (!channel.start(&error)) {
        std::fprintf(stderr, "zep60-sim: %s\n", qPrintable(error));
        if (!options.linkPath.isEmpty())
            removeLink(options.linkPath, pty.slavePath());
        return 1;
    }

    // The first line tells scripts and tests where the monitor is.
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);

    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    const int rc = app.exec();
    if (!options.linkPath.isEmpty())
        removeLink(options.linkPath, pty.slavePath());
    return rc;
}
