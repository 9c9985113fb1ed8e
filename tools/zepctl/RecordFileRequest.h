#pragma once
// What the schemes and presets commands share: "list" or "show NAME" with "--file F"
// anywhere, answered from a record file, names printed so that a terminal shows them safely.

#include <QString>
#include <QStringList>

namespace zepctl {

struct RecordFileRequest {
    QString verb; // "list" or "show"
    QString name;
    QString file;
};

// Parses the arguments and answers the request; wrong arguments print the usage and give
// ExitUsage, a file error ends the command with ExitIoError.
int serveRecordFileRequest(const QStringList& args, const char* usage, const QString& defaultFile,
                           int (*answer)(const RecordFileRequest&));

// A name as read from a file may hold any byte: control characters would reach the terminal
// (colours, a cleared screen), so everything outside printable text is shown as \xHH, and
// the backslash itself as \\.
QString printableName(const QString& name);

// "no WHAT named 'NAME' in FILE" on standard error; ExitRefused.
int recordNotFound(const char* what, const RecordFileRequest& r);

} // namespace zepctl
