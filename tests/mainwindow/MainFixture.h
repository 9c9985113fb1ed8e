#pragma once
// A program folder of its own for each test (configuration, sprite sheet), a private registry
// store and cache, message boxes recorded, and the main window started as the program does.

#include "FakeSerialPort.h"
#include "TestSupport.h"
#include "mainwindow/WindowCommands.h"
#include "mainwindow/ZEPLinkMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class MainFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid() && store.isValid());
        qputenv("ZEPLINK_REGISTRY", store.filePath("registry").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", store.filePath("cache").toLocal8Bit());
        ASSERT_TRUE(
            QFile::copy(QDir(programDir()).filePath("ZEP60.ddb"), folder.filePath("ZEP60.ddb")));
    }
    void TearDown() override {
        qunsetenv("ZEPLINK_REGISTRY");
        qunsetenv("XDG_CACHE_HOME");
    }

    // A complete configuration with the monitor on COM1 (a fake port) and no windows open.
    static QStringList baseIni() {
        return {"Communication port=1",
                "System speed=0",
                "Window position=0 100 120 800 600",
                "Auto power on=1",
                "Print header=1",
                "Print legend=0",
                "Fixed landscape printing=0",
                "Print area border=10",
                "COM1 device=/dev/zeplink-test-none",
                "Voltage-reading settings=3500 1 1 2"};
    }

    void writeIni(const QStringList& lines) {
        QFile file(folder.filePath("ZEPLink.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream out(&file);
        for (const QString& line : lines)
            out << line << '\n';
    }

    QStringList iniLines() const {
        QFile file(folder.filePath("ZEPLink.ini"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Constructs the main window with a fake serial port and runs FormCreate; nothing shown.
    std::unique_ptr<TMain> create() {
        auto main = std::make_unique<TMain>(folder.path());
        port = std::make_shared<FakeSerialPort>();
        main->monitor()->setSerialPort(port);
        created = main->FormCreate();
        return main;
    }

    // As the program starts: FormCreate, the dialogs, the window shown and FormShow.
    std::unique_ptr<TMain> start() {
        auto main = create();
        EXPECT_TRUE(created);
        main->createDialogs();
        main->show();
        main->FormShow();
        return main;
    }

    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    static void pause(int milliseconds) {
        waitFor([] { return false; }, milliseconds);
    }

    QTemporaryDir folder;
    QTemporaryDir store;
    MessageBoxRecorder boxes;
    std::shared_ptr<FakeSerialPort> port;
    bool created = false;
};

// The main window started from the base configuration, for the tests that only drive it.
class StartedMainFixture : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        writeIni(baseIni());
        main = start();
    }
    std::unique_ptr<TMain> main;
};
