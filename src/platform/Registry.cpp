/*
 * Keeps a tree of keys with text values in one ini-like file per root and merges it with values
 * taken from the running system. The public methods first turn a key into a path from the root
 * with resolved(), then either load a fresh StoreFile to answer a question or pass a small change
 * to changeStore(), which loads, edits and saves under a lock file. For reading a value the store
 * comes before the live system. Nothing of the file is cached between calls; a Registry object
 * holds only its root, the open path, the access mode and the failure flag.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextStream>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

using Values = QList<QPair<QString, QString>>;

// One section of a store file. Values keep their file order, and the value with the empty name is
// the key's default value.
struct Key {
    QString path;
    Values values;
    // Lines of the section that are not values this reader understands (comments, a later
    // version's entries, a hand edit): written back as they stand.
    QStringList otherLines;
};

// ---- key paths ----

QString normalised(const QString& path) {
    // Drops empty parts, so "\Software\\Foo\" becomes "Software\Foo" and a lone "\" becomes the
    // empty path, which stands for the root itself. The comparisons below rely on paths in this
    // form.
    return path.split('\\', Qt::SkipEmptyParts).join('\\');
}

bool samePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Strictly below: a path is not below itself. The separator is checked so that "Software\Foo" is
// not taken as lying below "Soft", where the character at index 4 is 'w'. Everything is below the
// empty path.
bool isBelow(const QString& path, const QString& ancestor) {
    return ancestor.isEmpty() || (path.size() > ancestor.size() && path[ancestor.size()] == '\\' &&
                                  samePath(path.left(ancestor.size()), ancestor));
}

int valueIndex(const Values& values, const QString& name) {
    for (int i = 0; i < values.size(); ++i)
        if (values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- the live system ----

QMutex sourceMutex;
// Guarded by sourceMutex, since it is shared by all Registry objects of the process.
Registry::SerialCommSource serialCommSource;

QString homeFolder() {
    return QDir::homePath();
}

// A variable that is set but empty counts as unset.
QString xdgFolder(const char* variable, const QString& fallback) {
    const QString v = qEnvironmentVariable(variable);
    return v.isEmpty() ? fallback : v;
}

QString osPrettyName() {
    QFile file("/etc/os-release");
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        QString line;
        while (in.readLineInto(&line)) {
            if (line.startsWith("PRETTY_NAME=")) {
                // 12 is the length of "PRETTY_NAME=". The size check before stripping keeps a
                // value that is a single quote character from matching itself as both opening and
                // closing quote.
                QString v = line.mid(12).trimmed();
                if (v.size() >= 2 && (v.startsWith('"') || v.startsWith('\'')) && v.endsWith(v[0]))
                    v = v.mid(1, v.size() - 2);
                return v;
            }
        }
    }
    return QSysInfo::prettyProductName();
}

// The full name is the part of the gecos field before the first comma, so "Lab User,Room 5" gives
// "Lab User". An empty one falls back to the login name, and a user without a passwd entry to
// $USER.
QString ownerName() {
    if (const passwd* pw = getpwuid(getuid())) {
        const QString gecos = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "");
        const QString full = gecos.section(',', 0, 0).trimmed();
        return full.isEmpty() ? QString::fromLocal8Bit(pw->pw_name) : full;
    }
    return qEnvironmentVariable("USER");
}

// The keys Windows itself would hold, with their values taken from this system now.
std::optional<Values> liveValues(RegistryRoot root, const QString& path) {
    // No result means that the path is not a live key, which differs from a live key that has no
    // values at present. Every path answered here must also be listed in liveKeyPaths(), or
    // keyExists() would not find it and opening it read-only would fail.
    if (root == RegistryRoot::LocalMachine) {
        if (samePath(path, "Software\\Microsoft\\Windows\\CurrentVersion")) {
            return Values{
                {"SystemRoot", xdgFolder("XDG_RUNTIME_DIR", "/tmp")},
                {"Version", osPrettyName()},
                {"VersionNumber", QSysInfo::kernelVersion()},
                {"ProgramFilesDir", getuid() == 0 ? "/opt" : homeFolder() + "/.local/opt"},
                {"RegisteredOwner", ownerName()},
                {"RegisteredOrganization", QString()},
            };
        }
        if (samePath(path, "Hardware\\DeviceMap\\SerialComm")) {
            // The lock stays held while the source runs, so a source must not call
            // setSerialCommSource() or read this key itself: the mutex is not recursive and the
            // thread would wait for itself.
            QMutexLocker lock(&sourceMutex);
            return serialCommSource ? serialCommSource() : Values{};
        }
        if (samePath(path, "Software\\Microsoft\\DirectX"))
            return Values{{"Version", "4.07.00.0700"}};
        if (samePath(path, "Software\\Microsoft\\OLE"))
            return Values{{"EnableDCOM", "Y"}};
    } else if (root == RegistryRoot::CurrentUser) {
        if (samePath(path, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"))
            return Values{{"Programs", xdgFolder("XDG_DATA_HOME", homeFolder() + "/.local/share") +
                                           "/applications"}};
    }
    return std::nullopt;
}

// The paths liveValues() answers for, used to find keys and list sub-keys without collecting the
// values.
QStringList liveKeyPaths(RegistryRoot root) {
    if (root == RegistryRoot::LocalMachine)
        return {"Software\\Microsoft\\Windows\\CurrentVersion", "Hardware\\DeviceMap\\SerialComm",
                "Software\\Microsoft\\DirectX", "Software\\Microsoft\\OLE"};
    if (root == RegistryRoot::CurrentUser)
        return {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
    return {};
}

// ---- the store file of one root ----

QString quoted(const QString& text) {
    // Line breaks are escaped because load() splits the file at '\n' before it looks at quotes; a
    // raw one would tear the value apart. The text a"b is written as "a\"b".
    QString out = "\"";
    for (QChar c : text) {
        if (c == '\\' || c == '"')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + '"';
}

// Reads a quoted text starting at pos; pos ends after the closing quote.
std::optional<QString> unquoted(const QString& line, int& pos) {
    // Without an opening quote pos stays where it was. A text that is never closed gives nothing,
    // and load() then keeps the whole line among the other lines.
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        QChar c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\' && pos + 1 < line.size()) {
            c = line[++pos];
            out += c == 'n' ? QChar('\n') : c == 'r' ? QChar('\r') : c;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

// The whole file of one root in memory. It does no locking itself: changeStore() holds the lock
// around load() and save(), while plain readers go without, as save() replaces the file in one
// step.
class StoreFile {
public:
    explicit StoreFile(RegistryRoot root)
        : path(Registry::storeFolder() + '/' + Registry::rootName(root) + ".ini") {}

    // False when the file exists but cannot be read, or is not text (bytes that are not UTF-8,
    // NUL bytes): such a store is refused as a whole rather than repaired by dropping what the
    // reader does not understand. A missing file is an empty store.
    bool load() {
        // Sections are filled in only after all checks have passed, so a failed load leaves the
        // store empty and callers that carry on see no stored keys.
        keys.clear();
        preamble.clear();
        QFile file(path);
        if (!file.exists())
            return true;
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFile::NoError || bytes.contains('\0'))
            return false;
        QStringDecoder decode(QStringConverter::Utf8);
        const QString text = decode(bytes);
        if (decode.hasError())
            return false;
        Key* key = nullptr;
        for (QString line : text.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith('[') && line.endsWith(']')) {
                keys.append({normalised(line.mid(1, line.size() - 2)), {}, {}});
                // The pointer into the list stays good only until the next append, which happens
                // at the next section header, where it is set anew.
                key = &keys.last();
                continue;
            }
            if (line.isEmpty())
                continue;
            // Lines before the first section have no key to belong to and go to the preamble.
            QStringList& other = key ? key->otherLines : preamble;
            int pos = 0;
            QString name;
            if (!key || line.startsWith(';')) {
                other << line;
                continue;
            }
            // '@' marks the default value, so name stays empty; save() turns the empty name back
            // into '@'.
            if (line.startsWith('@')) {
                pos = 1;
            } else if (auto n = unquoted(line, pos)) {
                name = *n;
            } else {
                other << line;
                continue;
            }
            std::optional<QString> v;
            // The '=' must follow the name directly. Otherwise v stays empty and the line is kept
            // as it stands instead of being read as a value.
            if (pos < line.size() && line[pos] == '=') {
                ++pos;
                v = unquoted(line, pos);
            }
            if (v)
                key->values.append({name, *v});
            else
                other << line;
        }
        return true;
    }

    bool save() const {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        // QSaveFile writes to a temporary file and puts it in place of the old one only in
        // commit(), so an earlier return leaves the existing store untouched.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf8);
        for (const QString& line : preamble)
            out << line << '\n';
        if (!preamble.isEmpty())
            out << '\n';
        for (const Key& key : keys) {
            out << '[' << key.path << "]\n";
            for (const auto& [name, value] : key.values)
                out << (name.isEmpty() ? QString("@") : quoted(name)) << '=' << quoted(value)
                    << '\n';
            // Lines not understood follow the values of their section, in their own order,
            // wherever they stood between them before.
            for (const QString& line : key.otherLines)
                out << line << '\n';
            out << '\n';
        }
        // The stream buffers, so its status tells of a failed write only after the flush, and
        // commit() must not run before the text has reached the file.
        out.flush();
        return out.status() == QTextStream::Ok && file.commit();
    }

    // The pointer points into keys and is void once a key is added or removed.
    Key* find(const QString& keyPath) {
        for (Key& key : keys)
            if (samePath(key.path, keyPath))
                return &key;
        return nullptr;
    }

    // Creates the key and every key above it, as the registry does.
    Key* create(const QString& keyPath) {
        // For "A\B\C" this adds "A", "A\B" and "A\B\C" where they are missing. The key is looked
        // up again at the end because appending may move the list's elements.
        const QStringList parts = keyPath.split('\\');
        for (int n = 1; n <= parts.size(); ++n) {
            const QString p = parts.mid(0, n).join('\\');
            if (!find(p))
                keys.append({p, {}, {}});
        }
        return find(keyPath);
    }

    // Sub-keys are separate sections, so they have to be removed along with the key. True when at
    // least one section went.
    bool remove(const QString& keyPath) {
        const auto n = keys.removeIf(
            [&](const Key& k) { return samePath(k.path, keyPath) || isBelow(k.path, keyPath); });
        return n > 0;
    }

    QStringList paths() const {
        QStringList list;
        for (const Key& key : keys)
            list << key.path;
        return list;
    }

    QString path;
    QList<Key> keys;
    QStringList preamble; // lines before the first section
};

// Runs a change of the store under a lock held across processes: load, change, save.
template <typename Change> bool changeStore(RegistryRoot root, bool& failure, Change change) {
    // The store is loaded only once the lock is held; loading earlier could overwrite what another
    // program saved in between. The change sets changed when the file must be written, and its own
    // result is passed on. So false with failure untouched means that there was nothing to do,
    // such as deleting a missing value.
    StoreFile store(root);
    if (!QDir().mkpath(Registry::storeFolder())) {
        failure = true;
        return false;
    }
    QLockFile lock(store.path + ".lock");
    // A lock file older than 10 seconds counts as left behind and may be taken over; a caller
    // waits at most 5 seconds for one in use.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000) || !store.load()) {
        failure = true;
        return false;
    }
    bool changed = false;
    const bool result = change(store, changed);
    if (changed && !store.save()) {
        failure = true;
        return false;
    }
    return result;
}

// With "Software\Foo" open, "Bar" gives "Software\Foo\Bar", while "\Bar" gives "Bar" from the
// root. An empty key names the open key itself.
QString resolved(const QString& current, bool open, const QString& key) {
    if (key.startsWith('\\') || !open)
        return normalised(key);
    return normalised(current + '\\' + key);
}

} // namespace

QString Registry::storeFolder() {
    const QString fromEnv = qEnvironmentVariable("ZEPLINK_REGISTRY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return xdgFolder("XDG_CONFIG_HOME", homeFolder() + "/.config") +
           "/Kestrel Electronics/registry";
}

// Also the name of the root's store file, so a changed text here would leave the existing file
// unread.
QString Registry::rootName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    return {};
}

void Registry::setSerialCommSource(SerialCommSource source) {
    QMutexLocker lock(&sourceMutex);
    serialCommSource = std::move(source);
}

// The root always exists. A live key also makes its ancestors exist: "Software\Microsoft" is found
// through "Software\Microsoft\OLE" without any section in the store.
bool Registry::keyExists(const QString& key) const {
    const QString path = resolved(current, open, key);
    if (path.isEmpty())
        return true;
    for (const QString& live : liveKeyPaths(root))
        if (samePath(live, path) || isBelow(live, path))
            return true;
    StoreFile store(root);
    if (!store.load()) {
        failure = true;
        return false;
    }
    return store.find(path) != nullptr;
}

bool Registry::openKey(const QString& key, bool canCreate) {
    const QString path = resolved(current, open, key);
    if (!keyExists(key)) {
        // After a failed load, false from keyExists() does not prove that the key is missing, so
        // nothing is created then.
        if (!canCreate || failure)
            return false;
        const bool made = changeStore(root, failure, [&](StoreFile& store, bool& changed) {
            // Looked up again under the lock, as another program may have made the key since
            // keyExists() ran; the file is then not written.
            if (!store.find(path)) {
                store.create(path);
                changed = true;
            }
            return true;
        });
        if (!made)
            return false;
    }
    // Set only once the key is known to exist, so a failed call leaves the previously open key
    // open.
    current = path;
    open = true;
    readOnly = false;
    return true;
}

bool Registry::openKeyReadOnly(const QString& key) {
    if (!keyExists(key))
        return false;
    current = resolved(current, open, key);
    open = true;
    readOnly = true;
    return true;
}

void Registry::closeKey() {
    current.clear();
    open = false;
    readOnly = false;
}

bool Registry::deleteKey(const QString& key) {
    const QString path = resolved(current, open, key);
    // The empty path is refused because every key lies below it and the whole root would be wiped.
    if (path.isEmpty())
        return false;
    return changeStore(root, failure, [&](StoreFile& store, bool& changed) {
        changed = store.remove(path);
        return changed;
    });
}

// Live names come first, then stored names that are not among them, so a stored value that
// overrides a live one is listed once.
QStringList Registry::valueNames() const {
    if (!open)
        return {};
    QStringList names;
    if (auto live = liveValues(root, current))
        for (const auto& v : *live)
            names << v.first;
    StoreFile store(root);
    if (!store.load())
        failure = true;
    if (const Key* key = store.find(current))
        for (const auto& v : key->values)
            if (!names.contains(v.first, Qt::CaseInsensitive))
                names << v.first;
    return names;
}

QStringList Registry::keyNames() const {
    if (!open)
        return {};
    StoreFile store(root);
    if (!store.load())
        failure = true;
    QStringList names;
    // Sub-keys are derived from full paths: with "Software" open, "Software\Microsoft\OLE" loses
    // its first 9 characters and gives the child "Microsoft". Several paths can share a child,
    // hence the check for duplicates.
    for (const QString& p : store.paths() + liveKeyPaths(root)) {
        if (!isBelow(p, current))
            continue;
        const QString child = p.mid(current.isEmpty() ? 0 : current.size() + 1).section('\\', 0, 0);
        if (!names.contains(child, Qt::CaseInsensitive))
            names << child;
    }
    return names;
}

bool Registry::valueExists(const QString& name) const {
    return valueNames().contains(name, Qt::CaseInsensitive);
}

QString Registry::readString(const QString& name) const {
    if (!open)
        return {};
    StoreFile store(root);
    if (!store.load())
        failure = true;
    // The store is asked first, which lets a written value override the live one. An empty result
    // may be an empty value or none at all; valueExists() tells them apart.
    if (const Key* key = store.find(current)) {
        const int i = valueIndex(key->values, name);
        if (i >= 0)
            return key->values[i].second;
    }
    if (auto live = liveValues(root, current)) {
        const int i = valueIndex(*live, name);
        if (i >= 0)
            return (*live)[i].second;
    }
    return {};
}

bool Registry::writeString(const QString& name, const QString& value) {
    if (!open || readOnly)
        return false;
    const QString path = current;
    return changeStore(root, failure, [&](StoreFile& store, bool& changed) {
        // Creates instead of finding, because the open key may be a live one without a section
        // yet, or another program may have deleted it since it was opened.
        Key* key = store.create(path);
        const int i = valueIndex(key->values, name);
        if (i >= 0)
            key->values[i].second = value;
        else
            key->values.append({name, value});
        changed = true;
        return true;
    });
}

bool Registry::deleteValue(const QString& name) {
    if (!open || readOnly)
        return false;
    const QString path = current;
    return changeStore(root, failure, [&](StoreFile& store, bool& changed) {
        Key* key = store.find(path);
        // Only stored values can be deleted. When the value had overridden a live one, reading it
        // afterwards gives the live value again.
        const int i = key ? valueIndex(key->values, name) : -1;
        if (i < 0)
            return false;
        key->values.removeAt(i);
        changed = true;
        return true;
    });
}
