#pragma once
// An output written beside its target and renamed over it only when complete, so a crash or a
// failure at any point leaves either the old file or the new one whole. Unlike QSaveFile, the
// flush to disk is the caller's choice: working files, snapshots and the clipboard in the
// temporary folder skip it (a large edit then costs what a plain copy costs), user files
// take it.

#include <QFile>
#include <QString>

struct stat;

class PlotOutputFile {
public:
    explicit PlotOutputFile(const QString& target);
    ~PlotOutputFile(); // removes the part written unless committed
    PlotOutputFile(const PlotOutputFile&) = delete;
    PlotOutputFile& operator=(const PlotOutputFile&) = delete;

    // Creates the file beside the target: with the target's mode, owner and group when it
    // exists, else the usual ones for a new file. Refuses a target that is not a regular file,
    // that the caller may not write, or that is reached through a link another user placed in
    // a shared folder (the error then names the link).
    bool open();
    // Open for reading too, so that a copy can be read back while it is written.
    QIODevice& device() { return file; }
    // The open file's descriptor, for copies made by the system.
    int handle() const { return file.handle(); }
    QString target() const { return targetPath; }
    // The target and the cause of the last failure.
    QString errorString() const { return targetPath + ": " + error; }

    // Renames the file over the target, first forcing its data to disk if syncToDisk.
    bool commit(bool syncToDisk);
    void discard();

private:
    bool keepOwnerAndMode(const struct stat& old);

    QString targetPath;
    QString requestedPath;
    QFile file;
    QString error;
    bool committed = false;
    int partSlot = -1;
};

// What an output path names: nothing or a regular file (written beside and renamed into
// place), a pipe or a character device (written straight into: /dev/stdout, a FIFO), or
// something that must not be replaced.
enum class OutputKind { File, Stream, Other };
OutputKind outputKind(const QString& path);

// For command-line programs: SIGINT, SIGTERM and SIGHUP remove the part files being written
// before the program ends as the signal would end it; SIGXFSZ is ignored, so that a write past
// the file-size limit fails and takes the normal error path, which removes them as well.
void removePartFilesOnSignals();
