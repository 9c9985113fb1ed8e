#pragma once
// The input/output error of the program's data files (schemes, presets, plot streams, export
// text). It names the file and the cause; the GUI shows what() in its standard error box,
// zepctl prints it and exits with its file-error code.

#include <QString>
#include <stdexcept>

class DataFileError : public std::runtime_error {
public:
    DataFileError(const QString& path, const QString& cause)
        : std::runtime_error((path + ": " + cause).toStdString()), filePath(path),
          fileCause(cause) {}
    const QString& path() const { return filePath; }
    const QString& cause() const { return fileCause; }
    QString message() const { return QString::fromStdString(what()); }

private:
    QString filePath;
    QString fileCause;
};
