#pragma once
// Reading a file at a position without moving its offset, so that one thread can read what
// another is still writing to the same open file.

#include <QtGlobal>

// Reads exactly length bytes at offset; false on an error or an early end of the file.
bool readFullyAt(int fd, char* data, qint64 length, qint64 offset);
