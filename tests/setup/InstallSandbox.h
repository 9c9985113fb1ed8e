#pragma once
// A sandbox for installing and removing ZEPLink: home, data, configuration and runtime folders
// and the registry store all in a temporary folder, an installation medium of small stand-in
// files, message boxes recorded, and helpers to wait for the wizard's pages.

#include "TestSupport.h"
#include "platform/InstallRecord.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>

// Test failures show paths as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class InstallSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        home = root.filePath("home");
        medium = root.filePath("medium");
        for (const QString& d : {home, medium, root.filePath("runtime")})
            ASSERT_TRUE(QDir().mkpath(d));
        setEnv("HOME", home);
        setEnv("XDG_DATA_HOME", home + "/.local/share");
        setEnv("XDG_CONFIG_HOME", home + "/.config");
        setEnv("XDG_CACHE_HOME", home + "/.cache");
        setEnv("XDG_RUNTIME_DIR", root.filePath("runtime"));
        setEnv("ZEPLINK_REGISTRY", root.filePath("registry"));
        // The desktop tools then answer from the freedesktop files alone.
        for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                              "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            setEnv(v, QString(), true);
        // The programs folder is /opt when the tests run as root: keep to the sandbox.
        setValue(RegistryRoot::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion",
                 "ProgramFilesDir", home + "/.local/opt");
    }

    void TearDown() override {
        for (const auto& [name, value] : savedEnv) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }

    void setEnv(const char* name, const QString& value, bool unset = false) {
        if (!savedEnv.count(name))
            savedEnv[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
        if (unset)
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }

    // The stand-in medium: every delivered file under its packed name with a text of its own,
    // and the real default configuration.
    void makeMedium(const QStringList& leaveOut = {}) {
        const std::map<QString, QString> files = {
            {"_ZEPLink._ex", "#!/bin/sh\nexit 0\n"},
            {"ZEPLink.png", "icon"},
            {"_Uninstall._ex", "#!/bin/sh\nexit 0\n"},
            {"_ZEP60._dd", "delivered sprites"},
            {"_Presets._ze", "delivered presets"},
            {"_GraphSchemes._ze", "delivered schemes"},
            {"help/index.html", "<html>contents</html>"},
            {"help/style.css", "body {}"},
            {"Version history.txt", "1.0 first version"},
        };
        QDir().mkpath(medium + "/help");
        for (const auto& [name, text] : files)
            if (!leaveOut.contains(name))
                writeFile(medium + '/' + name, text);
        if (!leaveOut.contains("_ZEPLink._in")) {
            ASSERT_TRUE(QFile::copy(sourceDir() + "/data/ZEPLink.ini", medium + "/_ZEPLink._in"));
        }
    }

public:
    static void writeFile(const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        file.write(text.toUtf8());
    }

    static QString readFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

    static void setValue(RegistryRoot root, const QString& key, const QString& name,
                         const QString& value) {
        Registry reg(root);
        ASSERT_TRUE(reg.openKey(key, true));
        ASSERT_TRUE(reg.writeString(name, value));
    }

    static QString value(RegistryRoot root, const QString& key, const QString& name) {
        Registry reg(root);
        return reg.openKeyReadOnly(key) ? reg.readString(name) : QString("<no key>");
    }

    static bool keyExists(RegistryRoot root, const QString& key) {
        return Registry(root).keyExists(key);
    }

    // Writes the Path key as the program does at every exit, wherever it runs from.
    static void writePathKey(const QString& application, const QString& graph,
                             const QString& temporary) {
        const QString path = "\\Software\\Kestrel Electronics\\ZEPLink\\Path";
        setValue(RegistryRoot::LocalMachine, path, "Application", application);
        setValue(RegistryRoot::LocalMachine, path, "Graph", graph);
        setValue(RegistryRoot::LocalMachine, path, "Temporary", temporary);
    }

    // Registers an installation in folder as the installer does: the Path key and Setup's
    // record in the folder.
    static void registerInstallation(const QString& folder) {
        writePathKey(folder, folder + "/Graph", folder + "/Temporary");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeInstallRecord(folder, InstallRecord{}));
    }

    // Every file, folder and link under a folder, with what it holds (a link by its target), so
    // that "the person's files are unchanged" is one comparison.
    static std::map<QString, QByteArray> snapshot(const QString& folder) {
        std::map<QString, QByteArray> entries;
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System)) {
            const QString path = info.absoluteFilePath();
            if (info.isSymLink()) {
                entries[path] = "link to " + QFile::encodeName(info.symLinkTarget());
            } else if (info.isDir()) {
                entries[path] = "folder";
                for (const auto& [p, v] : snapshot(path))
                    entries[p] = v;
            } else {
                QFile file(path);
                entries[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable";
            }
        }
        return entries;
    }

    QString applications() const { return home + "/.local/share/applications"; }

    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition()) {
            if (elapsed.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }

protected:
    QTemporaryDir root;
    QString home;
    QString medium;
    MessageBoxRecorder boxes;

private:
    std::map<std::string, QByteArray> savedEnv;
};
