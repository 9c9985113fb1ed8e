/*
 * Turns an InstallRecord into lines of tab-separated fields and back, and keeps that text as one
 * file in the application folder. Writing goes through installRecordText and reading through
 * parseInstallRecord, so the two must agree on the heading, the order of the fields and the words
 * taken from folderWords and Registry::rootName. Reading checks the opened file before it takes
 * any text from it. A text without the heading gives no record at all, while a line that cannot be
 * used costs just that line.
 */
#include "platform/InstallRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray heading = "ZEPLink installation record 1";

// The three folders Setup may create, by the word the record uses for them.
struct FolderWord {
    const char* word;
    bool InstallRecord::*flag;
};
// Writer and parser both go through this table; changing a word here leaves the flag unset when a
// record written with the old word is read.
const FolderWord folderWords[] = {
    {"Application", &InstallRecord::applicationFolderCreated},
    {"Graph", &InstallRecord::graphFolderCreated},
    {"Temporary", &InstallRecord::temporaryFolderCreated},
};

const RegistryRoot roots[] = {RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser,
                              RegistryRoot::LocalMachine};

std::optional<RegistryRoot> rootNamed(const QByteArray& name) {
    for (RegistryRoot root : roots)
        if (Registry::rootName(root).toLatin1() == name)
            return root;
    return std::nullopt;
}

// Names and key paths are ours (no tabs or line ends); anything else is not written.
bool fitsOnALine(const QString& text) {
    // A tab would add a field and a line end would cut the entry in two, and the parser would then
    // misread it.
    return !text.isEmpty() && !text.contains('\t') && !text.contains('\n') && !text.contains('\r');
}

} // namespace

QString InstallRecord::fileName() {
    return QStringLiteral("Uninstall.dat");
}

void InstallRecord::addCreatedKey(RegistryRoot root, const QString& path) {
    const Key key{root, path};
    if (!createdKeys.contains(key))
        createdKeys << key;
}

QByteArray installRecordText(const InstallRecord& record) {
    QByteArray text = heading + '\n';
    for (const FolderWord& f : folderWords)
        if (record.*f.flag)
            text += "created-folder\t" + QByteArray(f.word) + '\n';
    for (auto it = record.files.cbegin(); it != record.files.cend(); ++it)
        if (fitsOnALine(it.key()))
            text += "file\t" + it.key().toUtf8() + '\t' + it.value() + '\n';
    for (const InstallRecord::Key& key : record.createdKeys)
        if (fitsOnALine(key.path))
            text +=
                "key\t" + Registry::rootName(key.root).toLatin1() + '\t' + key.path.toUtf8() + '\n';
    return text;
}

std::optional<InstallRecord> parseInstallRecord(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != heading)
        return std::nullopt;
    InstallRecord record;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // split returns at least one field, also for a line without a tab, so fields[0] exists.
        const QByteArray& kind = fields[0];
        if (kind == "created-folder" && fields.size() == 2) {
            for (const FolderWord& f : folderWords)
                if (fields[1] == f.word)
                    record.*f.flag = true;
        } else if (kind == "file" && fields.size() == 3 && !fields[1].isEmpty()) {
            // The digest may be empty: "file", a name and a closing tab still split into three
            // fields. A name listed twice keeps its last digest.
            record.files.insert(QString::fromUtf8(fields[1]), fields[2]);
        } else if (kind == "key" && fields.size() == 3 && !fields[2].isEmpty()) {
            if (const auto root = rootNamed(fields[1]))
                record.addCreatedKey(*root, QString::fromUtf8(fields[2]));
        }
        // Lines of a later version's kinds are passed over.
    }
    return record;
}

std::optional<InstallRecord> readInstallRecord(const QString& applicationFolder) {
    if (applicationFolder.isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(applicationFolder + '/' + InstallRecord::fileName());
    // O_NOFOLLOW makes the open fail when the file itself is a link, and O_NONBLOCK keeps it from
    // waiting when the name belongs to a FIFO.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QByteArray text;
    // fstat looks at the descriptor already open, so the file checked is the file read, even if
    // the name is replaced meanwhile. When a check fails the text stays empty, which the parser
    // turns into nullopt for want of a heading.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size < 1024 * 1024) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly))
            text = file.readAll();
    }
    ::close(fd);
    return parseInstallRecord(text);
}

bool writeInstallRecord(const QString& applicationFolder, const InstallRecord& record) {
    QSaveFile file(applicationFolder + '/' + InstallRecord::fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = installRecordText(record);
    // After a short write commit is not reached, and QSaveFile drops its temporary file, so an
    // earlier record stays as it was.
    return file.write(text) == text.size() && file.commit();
}

QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    // An empty file still gives 64 hex digits, so it cannot be confused with the empty result of a
    // failed read.
    return hash.result().toHex();
}
