/*
 * Keeps a file of equal-sized records, each starting with a length byte and a Latin-1 name.
 * Reading goes through walk, which hands out one record at a time. Changes go through rewrite: the
 * file is copied to a backup, the backup is walked, and the records chosen by the caller's
 * functions go to a new file that replaces the old one on commit. save relies on the names being
 * in nameLess order to find the place of a record, and keeps them so.
 */
#include "platform/NamedRecordFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
// Records read or written per system call; the files are small, this only bounds memory.
constexpr int RecordsPerChunk = 64;

QString cause(const QFileDevice& f) {
    return f.errorString();
}
} // namespace

NamedRecordFile::NamedRecordFile(const QString& path, int recordSize)
    : filePath(path), size(recordSize) {}

// The suffix is cut to two characters behind a tilde: "list.dat" gives "list.~da", and "list"
// without a suffix gives "list.~".
QString NamedRecordFile::backupPath() const {
    const QFileInfo info(filePath);
    const QString suffix = info.suffix();
    const QString base =
        suffix.isEmpty() ? filePath : filePath.left(filePath.size() - suffix.size() - 1);
    return base + ".~" + suffix.left(2);
}

void NamedRecordFile::walk(const QString& path, int recordSize,
                           const std::function<void(const QByteArray&)>& fn) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataFileError(path, "cannot be opened (" + cause(file) + ")");
    const qint64 total = file.size();
    // Checked before the first record is handed out, so fn sees nothing of a file with a wrong
    // length. With 100-byte records, 250 bytes are refused. recordSize must not be 0.
    if (total % recordSize != 0)
        throw DataFileError(path, QString("is damaged: %1 bytes are not a whole number of "
                                          "%2-byte records")
                                      .arg(total)
                                      .arg(recordSize));
    QByteArray chunk(qint64(recordSize) * RecordsPerChunk, Qt::Uninitialized);
    qint64 done = 0;
    while (done < total) {
        const qint64 want = std::min<qint64>(chunk.size(), total - done);
        const qint64 got = file.read(chunk.data(), want);
        if (got < 0)
            throw DataFileError(path, "cannot be read (" + cause(file) + ")");
        // The length was a whole number of records when measured, so a shorter read here means
        // that the file has shrunk since.
        if (got != want)
            throw DataFileError(path, "is damaged: it ends in a partial record");
        // Whole records only: the chunk holds 64 of them, and what remains of the total is a
        // multiple of recordSize too. Each call gets a copy of its own, which fn may keep after
        // the chunk is refilled.
        for (qint64 at = 0; at < got; at += recordSize)
            fn(QByteArray(chunk.constData() + at, recordSize));
        done += got;
    }
}

void NamedRecordFile::forEachRecord(const std::function<void(const QByteArray&)>& fn) const {
    walk(filePath, size, fn);
}

QStringList NamedRecordFile::names() const {
    QStringList all;
    forEachRecord([&](const QByteArray& record) { all << QString::fromLatin1(nameOf(record)); });
    return all;
}

// Reads to the end even after a match, because a later record of the same name takes precedence.
// The comparison is on Latin-1 bytes and respects case.
std::optional<QByteArray> NamedRecordFile::lastRecordNamed(const QString& name) const {
    const QByteArray wanted = name.toLatin1();
    std::optional<QByteArray> last;
    forEachRecord([&](const QByteArray& record) {
        if (nameOf(record) == wanted)
            last = record;
    });
    return last;
}

void NamedRecordFile::copyToBackup() const {
    QFile backup(backupPath());
    if (!backup.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw DataFileError(backup.fileName(), "cannot be created (" + cause(backup) + ")");
    walk(filePath, size, [&](const QByteArray& record) {
        if (backup.write(record) != record.size())
            throw DataFileError(backup.fileName(), "cannot be written (" + cause(backup) + ")");
    });
    if (!backup.flush())
        throw DataFileError(backup.fileName(), "cannot be written (" + cause(backup) + ")");
}

// Calls each once for every old record, in file order, then atEnd once; what they pass to put, in
// that order, becomes the new file. The file must already exist, since copying it to the backup
// throws otherwise. The backup is removed on success and on failure alike.
void NamedRecordFile::rewrite(const std::function<void(const QByteArray&, const Put&)>& each,
                              const std::function<void(const Put&)>& atEnd) const {
    const QString backup = backupPath();
    try {
        copyToBackup();
        QSaveFile out(filePath);
        // Unbuffered: a short write then shows in the count write() returns; QSaveFile misses a
        // failure that only surfaces when its own buffer is flushed at commit.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw DataFileError(filePath, "cannot be rewritten (" + cause(out) + ")");
        QByteArray pending;
        // A short write (a full disk) is not an error to QSaveFile: check every count.
        const auto writePending = [&] {
            if (out.write(pending) != pending.size()) {
                // Read before cancelWriting, which sets an error text of its own.
                const QString why = out.errorString();
                out.cancelWriting();
                throw DataFileError(filePath, "cannot be rewritten (" + why + ")");
            }
            pending.clear();
        };
        // Records gather until 64 of them are pending and then go out in one write; the remainder
        // is written after atEnd.
        const Put put = [&](const QByteArray& record) {
            pending += record;
            if (pending.size() >= qint64(size) * RecordsPerChunk)
                writePending();
        };
        walk(backup, size, [&](const QByteArray& record) { each(record, put); });
        atEnd(put);
        writePending();
        if (!out.commit())
            throw DataFileError(filePath, "cannot be rewritten (" + cause(out) + ")");
    } catch (...) {
        // The old file is still whole: the new one was never renamed into place.
        QFile::remove(backup);
        // Exceptions thrown by each or atEnd come through here as well and reach the caller
        // unchanged.
        throw;
    }
    QFile::remove(backup);
}

void NamedRecordFile::save(const QByteArray& record) const {
    Q_ASSERT(record.size() == size);
    const QByteArray name = nameOf(record);
    bool written = false;
    rewrite(
        [&](const QByteArray& walked, const Put& put) {
            const QByteArray walkedName = nameOf(walked);
            // The record goes in before the first name that is not less than its own. With A and C
            // in the file, B is put when C is met, then C follows. If B is there already, the new
            // B is put in its place and every old B is left out below.
            if (!written && !nameLess(walkedName, name)) {
                put(record);
                written = true;
            }
            if (walkedName != name)
                put(walked);
        },
        [&](const Put& put) {
            // Still unwritten when the file is empty or all its names sort before this one.
            if (!written)
                put(record);
        });
}

// Drops all records of that name. When there is none, the file is still rewritten, with the same
// records.
void NamedRecordFile::remove(const QString& name) const {
    const QByteArray dropped = name.toLatin1();
    rewrite(
        [&](const QByteArray& walked, const Put& put) {
            if (nameOf(walked) != dropped)
                put(walked);
        },
        [](const Put&) {});
}

QByteArray NamedRecordFile::nameOf(const QByteArray& record) {
    if (record.isEmpty())
        return {};
    // The length byte is read as unsigned and limited to the bytes that follow it, so a damaged
    // length of 200 in a 50-byte record gives 49 bytes rather than reading past the end.
    const int length = std::min<int>(quint8(record[0]), record.size() - 1);
    return record.mid(1, length);
}

void NamedRecordFile::setName(QByteArray& record, const QByteArray& name) {
    // A longer name is cut without notice to what the field and the record can hold. The record
    // must have at least its length byte. Bytes behind the new name keep their old values.
    const int length = std::min<int>({int(name.size()), NameFieldSize - 1, int(record.size()) - 1});
    record[0] = char(length);
    std::copy_n(name.constData(), length, record.data() + 1);
}

QString NamedRecordFile::nameFieldText(const quint8* field) {
    // Unlike nameOf, this trusts the length byte: the caller must make sure that field[0] bytes
    // follow it.
    return QString::fromLatin1(reinterpret_cast<const char*>(field) + 1, field[0]);
}

void NamedRecordFile::setNameField(quint8* field, const QString& name) {
    // The whole field is copied out and back, so field must have NameFieldSize bytes; those after
    // the name return unchanged.
    QByteArray bytes(reinterpret_cast<const char*>(field), NameFieldSize);
    setName(bytes, name.toLatin1());
    std::copy(bytes.begin(), bytes.end(), field);
}

// Lists each character outside Latin-1 once, in order of appearance and parted by spaces; an empty
// result means that the name can be stored. A name of a, Ω, b, Ω gives just "Ω".
QString NamedRecordFile::unstorableCharacters(const QString& name) {
    QString found;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A character beyond the basic plane is two code units; it is one character here.
        const qsizetype n = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString c = name.mid(i, n);
        if ((n == 2 || c[0].unicode() > 0xFF) && !found.split(' ').contains(c))
            found += (found.isEmpty() ? "" : " ") + c;
        // Skips the second half of a surrogate pair; the loop itself adds the other step.
        i += n - 1;
    }
    return found;
}

QString NamedRecordFile::unstorableNameText(const QString& characters) {
    return "The name cannot hold the characters " + characters +
           ". Please choose a name without them!";
}

// Bytes are compared as unsigned, so é (0xE9) sorts after z (0x7A); where char is signed it would
// come out negative and sort first. A name that begins another one sorts before it.
bool NamedRecordFile::nameLess(const QByteArray& a, const QByteArray& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return quint8(x) < quint8(y); });
}
