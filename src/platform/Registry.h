#pragma once
// The registry: a small key/value store with the shape the programs expect (roots, key paths
// separated by '\', text values, a default value with the empty name). Each root is one file
// in the store folder ($ZEPLINK_REGISTRY, else $XDG_CONFIG_HOME/Kestrel Electronics/registry).
// Keys the operating system itself would hold (system folder, version, serial ports, display
// layer version...) are answered from the live system unless the store holds a value for them.
//
// Key paths are compared without regard to case, a leading or trailing '\' is ignored. Every
// call reads the root file afresh and every change is written back at once (beside the file,
// then renamed into place, under a lock), so the programs sharing the store see each other's
// changes.

#include <QString>
#include <QStringList>
#include <functional>

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

class Registry {
public:
    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser) : root(root) {}

    RegistryRoot rootKey() const { return root; }
    void setRootKey(RegistryRoot r) {
        closeKey();
        root = r;
    }

    // Opens a key for reading and writing; a missing key is created when canCreate is set.
    bool openKey(const QString& key, bool canCreate);
    // Opens an existing key for reading only; it is never created.
    bool openKeyReadOnly(const QString& key);
    void closeKey();
    bool isOpen() const { return open; }
    QString currentPath() const { return current; }

    bool keyExists(const QString& key) const;
    // Removes the key with everything below it. False when it did not exist or the store
    // could not be written.
    bool deleteKey(const QString& key);

    // The open key's values and sub-keys.
    QStringList valueNames() const;
    QStringList keyNames() const;
    bool hasSubKeys() const { return !keyNames().isEmpty(); }
    bool valueExists(const QString& name) const;
    // The value's text; empty when it does not exist.
    QString readString(const QString& name) const;
    // False when no key is open, it was opened read-only, or the store cannot be written.
    bool writeString(const QString& name, const QString& value);
    bool deleteValue(const QString& name);

    // Set when a store file exists but could not be read, or could not be written.
    bool failed() const { return failure; }

    static QString storeFolder();
    static QString rootName(RegistryRoot root);

    // The serial ports the live system reports under \Hardware\DeviceMap\SerialComm, as
    // (device path, COM name) pairs. The program that knows the port map installs it.
    using SerialCommSource = std::function<QList<QPair<QString, QString>>()>;
    static void setSerialCommSource(SerialCommSource source);

private:
    RegistryRoot root;
    QString current;
    bool open = false;
    bool readOnly = false;
    mutable bool failure = false;
};
