#pragma once
// What Setup made in an installation: the folders it created, the files it delivered with a
// digest of their delivered contents, and the registry keys that were not there before. Setup
// writes it into the application folder; its presence there is what makes a folder an
// installation (a program run from elsewhere writes the Path key too, but never this file), and
// the uninstaller removes what it lists and nothing else.

#include "platform/Registry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct InstallRecord {
    // The file's name in the application folder.
    static QString fileName();

    bool applicationFolderCreated = false;
    bool graphFolderCreated = false;     // <application folder>/Graph
    bool temporaryFolderCreated = false; // <application folder>/Temporary
    // Delivered files by their path relative to the application folder ("help/index.html"),
    // with the SHA-256 of the contents Setup wrote (empty when Setup did not write them, as for
    // presets kept from an earlier installation).
    QMap<QString, QByteArray> files;
    struct Key {
        RegistryRoot root;
        QString path;
        bool operator==(const Key&) const = default;
    };
    // Keys Setup created because they were missing, in the order they were made.
    QList<Key> createdKeys;

    void addCreatedKey(RegistryRoot root, const QString& path);
};

// The record's text and its reading; nullopt for a text that is not a record.
QByteArray installRecordText(const InstallRecord& record);
std::optional<InstallRecord> parseInstallRecord(const QByteArray& text);

// The record of the installation in that folder: nullopt when the folder holds none, or when
// what is there is not a regular file of the caller's (a link or another person's file is no
// evidence).
std::optional<InstallRecord> readInstallRecord(const QString& applicationFolder);
// Writes the record beside its place and renames it into place.
bool writeInstallRecord(const QString& applicationFolder, const InstallRecord& record);

// The hex SHA-256 of a file's contents, empty when it cannot be read.
QByteArray fileDigest(const QString& path);
