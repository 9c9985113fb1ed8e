#pragma once
// Files a program removes when it is ended by SIGINT, SIGTERM or SIGHUP (a closed terminal, a
// logout, systemd stopping it), as it removes them at a normal end: its single-instance lock,
// the socket of its hand-over channel, the part files of writes under way. The handler removes
// the files registered at that moment and ends the program as the signal would have.

#include <QString>

// Registers a file; the slot to give back, or -1 when the path is too long or all slots are in
// use (the file is then not removed on a signal).
int removeOnTerminatingSignals(const QString& path);
void keepOnTerminatingSignals(int slot);

// Installs the handler (once). Registering alone does not: a program says that its files go on
// those signals.
void installTerminatingSignalCleanup();
