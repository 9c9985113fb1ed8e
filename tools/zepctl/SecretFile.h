#pragma once
// The first line of a file that holds a password. Only a regular file is read: a pipe or a
// device given by mistake would keep the command waiting for ever (opening a pipe waits for a
// writer), so it is refused before anything waits on it.

#include <QString>
#include <optional>

// The line without its line break, or nullopt with error set ("FILE: not a regular file",
// "FILE: cannot be read (cause)").
std::optional<QString> readSecretLine(const QString& path, QString& error);
