// The real Setup and Uninstall programs as a person uses them, on a virtual X screen: Enter
// on every page and at every question. ZEPLink ran from a build folder before (its Path key
// written), the person's home holds files of their own; afterwards those are unchanged,
// Uninstall has ended once, and nothing of the installation is left.
#include "InstallSandbox.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <set>

namespace {

const QString builtMedium = ZEPLINK_MEDIUM_DIR;

// A virtual screen and the person's keyboard on it.
class VirtualScreen {
public:
    bool start() {
        xdotool = QStandardPaths::findExecutable("xdotool");
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xdotool.isEmpty() || xvfb.isEmpty())
            return false;
        for (int n = 70; n < 100 && display.isEmpty(); ++n) {
            if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)))
                continue;
            server.start(
                xvfb, {QString(":%1").arg(n), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
            if (!server.waitForStarted())
                return false;
            for (int i = 0; i < 100 && server.state() == QProcess::Running; ++i) {
                if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n))) {
                    display = QString(":%1").arg(n);
                    break;
                }
                QThread::msleep(50);
            }
        }
        return !display.isEmpty();
    }

    ~VirtualScreen() {
        server.terminate();
        server.waitForFinished(5000);
    }

    QString tool(const QStringList& arguments) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        p.start(xdotool, arguments);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The visible windows of a process, by id, with their titles.
    std::map<QString, QString> windowsOf(qint64 pid) const {
        std::map<QString, QString> windows;
        for (const QString& id :
             tool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."})
                 .split('\n', Qt::SkipEmptyParts))
            windows[id] = tool({"getwindowname", id});
        return windows;
    }

    void pressEnter(const QString& window) const {
        tool({"windowfocus", "--sync", window});
        tool({"key", "--clearmodifiers", "Return"});
    }

    QString display;

private:
    QString xdotool;
    QProcess server;
};

// Every process that descends from pid, or from the clean-up script (which its starter leaves
// to the system once it runs).
int processesOf(qint64 pid) {
    std::map<qint64, qint64> parent;
    std::set<qint64> scripts;
    for (const QString& name : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 p = name.toLongLong(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + name + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            parent[p] = after[1].toLongLong();
        QFile cmdline("/proc/" + name + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("/Uninstall.sh"))
            scripts.insert(p);
    }
    int count = 0;
    for (const auto& [p, pp] : parent) {
        for (qint64 q = p; q > 1; q = parent.count(q) ? parent[q] : 0) {
            if ((q == pid && p != pid) || scripts.count(q)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class EndToEndTest : public InstallSandbox {
protected:
    // Runs a program of the medium or the installation, pressing Enter on each window it shows
    // (once per window; the uninstaller's own window again until it closes), except on windows
    // whose title says they are no place for a key (the copying progress, the background).
    // Returns the program's exit code, or -1 when it did not end.
    int runPressingEnter(const QString& program, int* mostProcesses = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", screen.display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(env);
        p.start(program, {});
        if (!p.waitForStarted())
            return -1;
        const qint64 pid = p.processId();
        std::set<QString> pressed;
        QElapsedTimer elapsed;
        elapsed.start();
        while (p.state() == QProcess::Running && elapsed.elapsed() < 90000) {
            if (mostProcesses)
                *mostProcesses = std::max(*mostProcesses, processesOf(pid));
            for (const auto& [id, title] : screen.windowsOf(pid)) {
                if (title == "Progress" || title == "Install ZEPLink")
                    continue;
                const bool again = title == "Remove Programs From Your Computer";
                if (pressed.count(id) && !again)
                    continue;
                pressed.insert(id);
                titles << title;
                screen.pressEnter(id);
                break;
            }
            p.waitForFinished(300);
        }
        if (p.state() == QProcess::Running) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    VirtualScreen screen;
    QStringList titles;
};

TEST_F(EndToEndTest, EnterThroughSetupAndUninstallLeavesThePersonsFilesAsTheyWere) {
    if (!screen.start()) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (packages xvfb, xdotool): the real "
                        "programs are not driven";
    }
    // The person's files, and a build folder from which ZEPLink ran: its exit wrote the Path
    // key with the build folder, the home folder for plots and its cache folder.
    writeFile(home + "/.bashrc", "alias ll='ls -l'\n");
    writeFile(home + "/notes.txt", "battery bank\n");
    writeFile(home + "/Discharge.zpf", "a plot of the person's");
    writeFile(root.filePath("elsewhere/target.txt"), "outside the home\n");
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), home + "/link out"));
    writeFile(home + "/build/bin/ZEPLink", "the program built here");
    writeFile(home + "/build/bin/ZEPLink.ini", "Communication port=1\n");
    QFile::setPermissions(home + "/build/bin/ZEPLink", QFile::ReadOwner | QFile::ExeOwner);
    setValue(RegistryRoot::LocalMachine, "\\Software\\Kestrel Electronics\\ZEPLink\\Path",
             "Application", home + "/build/bin");
    setValue(RegistryRoot::LocalMachine, "\\Software\\Kestrel Electronics\\ZEPLink\\Path", "Graph",
             home);
    setValue(RegistryRoot::LocalMachine, "\\Software\\Kestrel Electronics\\ZEPLink\\Path",
             "Temporary", home + "/.cache/ZEPLink");
    auto persons = [&] {
        auto files = snapshot(home);
        std::erase_if(files, [&](const auto& e) {
            return e.first.startsWith(home + "/.local") || e.first.startsWith(home + "/.config") ||
                   e.first.startsWith(home + "/.cache");
        });
        return files;
    };
    const auto before = persons();

    ASSERT_EQ(runPressingEnter(builtMedium + "/Setup"), 0) << qPrintable(titles.join(", "));
    EXPECT_EQ(titles.mid(0, 2), QStringList({"Welcome", "Welcome"}))
        << "a fresh installation, not an update of the build folder: "
        << qPrintable(titles.join(", "));
    const QString dest = home + "/.local/opt/ZEPLink";
    ASSERT_TRUE(QFileInfo(dest + "/ZEPLink").isExecutable());
    const QString menu = applications() + "/ZEPLink";
    EXPECT_TRUE(QFileInfo::exists(menu + "/Uninstall ZEPLink.desktop"));
    EXPECT_EQ(persons(), before) << "the build folder and the home are untouched";

    titles.clear();
    int mostProcesses = 0;
    ASSERT_EQ(runPressingEnter(dest + "/Uninstall", &mostProcesses), 0)
        << qPrintable(titles.join(", "));
    EXPECT_EQ(titles.first(), "Uninstall") << "the question comes first";
    // The script waits for the uninstaller, then removes it and the folder Setup made.
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(dest); }, 20000));
    for (int i = 0; i < 10; ++i) {
        mostProcesses = std::max(mostProcesses, processesOf(0x7fffffff));
        QThread::msleep(20);
    }
    EXPECT_LE(mostProcesses, 3);
    EXPECT_FALSE(QFileInfo::exists(menu));
    EXPECT_EQ(persons(), before) << "every file of the person's is as it was";
    std::printf("Uninstall showed: %s; at most %d processes of its own\n",
                qPrintable(titles.join(", ")), mostProcesses);
}

} // namespace
