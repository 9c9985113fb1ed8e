#pragma once
// Files a program removes when it is ended by SIGINT, SIGTERM or SIGHUP (a closed terminal, a
// logout, systemd stopping it), as it removes them at a normal end: its single-instance lock
// and the socket of its hand-over channel. The handler removes them and ends the program as the
// signal would have.

#include <QString>

void removeOnTerminatingSignals(const QString& path);
void keepOnTerminatingSignals(const QString& path);
