// Start-up and shut-down of the main window: checks, registry, display surfaces and the
// configuration file (the windows of the last run are restored in OpenedWindows.cpp).

#include "mainwindow/CommunicationSetup.h"
#include "mainwindow/ConfigEntries.h"
#include "mainwindow/OpenedGraphs.h"
#include "mainwindow/RecordingCommands.h"
#include "mainwindow/WindowBounds.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/ConfigTokens.h"
#include "platform/MessageBox.h"
#include "platform/PortMap.h"
#include "platform/Registry.h"
#include "platform/ZepError.h"
#include "platform/gui/DisplaySurfaces.h"
#include "platform/gui/HelpWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

namespace {

const char* const readError = "Error reading configuration settings from file: 'ZEPLink.ini.'";
const char* const writeError = "Error writing configuration settings to file: 'ZEPLink.ini.'";

void fatal(const QString& text) {
    showMessageBox(MsgIcon::Error, MsgButtons::Ok, text);
}

// Thrown when the configuration file cannot be read or written at all.
class ConfigFileError : public ZepError {
public:
    using ZepError::ZepError;
};

// The folder the registry keeps without its separator, as the program uses it: with one.
QString withSeparator(const QString& folder) {
    return folder + '/';
}
QString withoutSeparator(const QString& path) {
    return path.left(path.size() - 1);
}

// A default folder the program is about to use, made when it is missing.
QString made(const QString& folder) {
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QChar TMain::ReadDecimalSeparator() {
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QChar('!') : separator[0];
}

bool TMain::FormCreate() {
    const QChar separator = ReadDecimalSeparator();
    if (separator == '!') {
        // The locale plays the role of Win.ini in the system folder.
        Registry reg(RegistryRoot::LocalMachine);
        reg.openKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion");
        fatal("Fatal Error : '" + reg.readString("SystemRoot") + "/Win.ini' not found!");
        return false;
    }
    DecimalSeparator = separator;

    // Where the person's files go (nothing to make in the program folder's layout); a folder
    // that cannot be made shows as the error of the file written there.
    locations.makeWritableFolders();
    if (!ReadRegistry()) {
        fatal("Fatal Error : unable to read from registry!");
        return false;
    }
    if (!InitDirectDraw())
        return false;

    TickCounter = 0;
    Settings.lines().clear();
    RecentFiles.clear();

    ReadSettings();

    helpWindow()->installF1Handler();

    LinkWasActive = false;
    TickTimerId = startTimer(25, Qt::PreciseTimer);
    created = true;
    return true;
}

bool TMain::ReadRegistry() {
    // The system's serial ports are the ports of the configured port map whose device exists.
    const QString ini = locations.configFile();
    Registry::setSerialCommSource([ini] {
        SettingsList settings;
        settings.loadFromFile(ini);
        PortMap map;
        map.load(settings);
        QList<QPair<QString, QString>> ports;
        for (int i = 0; i < PortMap::PortCount; ++i)
            if (PortMap::isTerminalDevice(map.device(i)))
                ports << qMakePair(map.device(i), PortMap::portName(i));
        return ports;
    });

    Registry reg(RegistryRoot::LocalMachine);
    QString application, graph, temporary;
    if (reg.openKeyReadOnly(locations.registryFoldersKey())) {
        if (locations.registersProgramFolder())
            application = reg.readString("Application");
        graph = reg.readString("Graph");
        temporary = reg.readString("Temporary");
    }
    if (!reg.failed()) {
        // A folder the key does not name (no key, a missing or empty value) is taken as never
        // chosen: an empty one would make the root folder the place of the working files. The
        // defaults are the program's own folder, the home folder for plots (in the system
        // layout a ZEPLink folder in the documents folder) and a private folder in the
        // person's cache for the temporary files.
        Paths.ApplicationPath =
            withSeparator(application.isEmpty() ? locations.programFolder : application);
        Paths.GraphPath = withSeparator(graph.isEmpty() ? made(locations.graphFolder) : graph);
        Paths.TemporaryPath =
            withSeparator(temporary.isEmpty() ? made(locations.temporaryFolder) : temporary);
    }
    reg.closeKey();

    RegistrySettings = TRegistrySettings();
    if (reg.openKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion")) {
        RegistrySettings.SystemRoot = reg.readString("SystemRoot");
        RegistrySettings.WindowsVersion = reg.readString("Version");
        RegistrySettings.WindowsBuild = reg.readString("VersionNumber");
    }
    reg.closeKey();
    if (reg.openKeyReadOnly("\\Hardware\\DeviceMap\\SerialComm")) {
        for (const QString& name : reg.valueNames())
            RegistrySettings.SerialPorts += reg.readString(name) + ' ';
    }
    reg.closeKey();
    if (reg.openKeyReadOnly("\\Software\\Microsoft\\DirectX"))
        RegistrySettings.DirectXVersion = reg.readString("Version");
    else
        RegistrySettings.DirectXVersion = "4.00.00.0000";
    reg.closeKey();
    return !reg.failed();
}

void TMain::WriteRegistry() {
    Registry reg(RegistryRoot::LocalMachine);
    if (!reg.openKey(locations.registryFoldersKey(), true))
        return;
    if (locations.registersProgramFolder())
        reg.writeString("Application", withoutSeparator(Paths.ApplicationPath));
    reg.writeString("Graph", withoutSeparator(Paths.GraphPath));
    reg.writeString("Temporary", withoutSeparator(Paths.TemporaryPath));
}

bool TMain::InitDirectDraw() {
    if (QString::compare(RegistrySettings.DirectXVersion, "4.04.00.0000") < 0) {
        fatal("Fatal Error: DirectX 4.00 or higher not found!");
        return false;
    }
    QSize screenSize(1920, 1080);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screenSize = screen->size();
    try {
        // The sprite sheet belongs to the program: it is taken from the delivered files, also
        // when the program was started from another folder.
        DirectDraw = DisplaySurfaces::create(locations.dataFile("ZEP60.ddb"), screenSize);
    } catch (const DisplayError& e) {
        fatal("DirectDraw Init failed");
        fatal(e.text());
        return false;
    }
    return true;
}

void TMain::applyPortMap(const PortMap& map) {
    ZEP60->setPortMap(map);
}

int TMain::configuredPort() const {
    bool ok = false;
    const int port = Settings.value("Communication port").value_or(QString()).trimmed().toInt(&ok);
    return ok ? port : 0;
}

void TMain::ReadSettings() {
    // Each key read counts; the keys after a fault are left to their stored lines at exit.
    int& applied = appliedKeys.count;
    applied = 0;
    try {
        if (!Settings.loadFromFile(locations.seededConfigFile()))
            throw ConfigFileError(readError);
        PortMap map;
        map.load(Settings);
        applyPortMap(map);

        const int port = readIntegerKey(Settings, "Communication port");
        if (port > 0) {
            try {
                ZEP60->OpenLink(port);
            } catch (const EGeneralCommError& e) {
                // The port's own fault, not the file's: say so and read on.
                showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
            }
        }
        ++applied;
        Options.SystemSpeed = uint16_t(readIntegerKey(Settings, "System speed"));
        ++applied;

        if (auto position = Settings.value("Window position")) {
            QString tokens = *position;
            switch (NextIntToken(tokens)) {
            case 0: {
                setWindowState(Qt::WindowNoState);
                const int left = NextIntToken(tokens);
                const int top = NextIntToken(tokens);
                const int width = NextIntToken(tokens);
                const int height = NextIntToken(tokens);
                // Kept within the screen the window lands on (the primary one if none).
                QScreen* onScreen = QGuiApplication::screenAt(QPoint(left, top));
                if (!onScreen)
                    onScreen = QGuiApplication::primaryScreen();
                const QRect bounds = onScreen ? fitWindowBounds(left, top, width, height,
                                                                onScreen->availableGeometry())
                                              : QRect(left, top, width, height);
                move(bounds.topLeft());
                resize(bounds.size());
                break;
            }
            case 1:
                setWindowState(Qt::WindowMinimized);
                break;
            case 2:
                setWindowState(Qt::WindowMaximized);
                break;
            default:
                break;
            }
        }
        ++applied;

        Options.AutoPowerOn = readBooleanKey(Settings, "Auto power on");
        ++applied;
        Printing.PrintHeader = readBooleanKey(Settings, "Print header");
        ++applied;
        Printing.PrintLegend = readBooleanKey(Settings, "Print legend");
        ++applied;
        Printing.FixedLandscapePrinting = readBooleanKey(Settings, "Fixed landscape printing");
        ++applied;
        Printing.PrintAreaBorder = readIntegerKey(Settings, "Print area border");
        ++applied;
    } catch (const ZepError&) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, readError);
    }
    appliedKeys.atStart = mainWindowValuesNow();
}

QList<StoredValue> TMain::mainWindowValuesNow() const {
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    const QString position =
        QString("%1 %2 %3 %4 %5").arg(state).arg(x()).arg(y()).arg(width()).arg(height());
    return mainWindowValues(int(ZEP60->Port()) + 1, position, Options, Printing);
}

void TMain::FormShow() {
    if (formShown)
        return;
    formShown = true;

    if (configuredPort() == 0) {
        PortMap map = ZEP60->portMap();
        QStringList devices;
        for (int i = 0; i < PortMap::PortCount; ++i)
            devices << map.device(i);
        CommunicationSetup->setSerialPorts(RegistrySettings.SerialPorts);
        CommunicationSetup->setDevicePaths(devices);
        CommunicationSetup->setOfferedDevices(PortMap::adapters());
        CommunicationSetup->setDeviceCheck(&PortMap::isTerminalDevice);
        const int port = CommunicationSetup->exec();
        const QStringList chosen = CommunicationSetup->devicePaths();
        for (int i = 0; i < PortMap::PortCount; ++i)
            if (!chosen.value(i).isEmpty())
                map.setDevice(i, chosen[i]);
        applyPortMap(map);
        map.save(Settings);
        Settings.setValue("Communication port", QString::number(port));
        try {
            ZEP60->OpenLink(port);
        } catch (const EGeneralCommError& e) {
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        }
    }

    restoreOpenedWindows();
    // Files named on the command line open after the windows of the last run.
    if (const QStringList failures = openPlotFiles(*Graphs, CommandLineFiles); !failures.isEmpty())
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, unopenedFilesText(failures));
    Recordings->offerRecovery();
}

void TMain::WriteSettings() {
    try {
        storeMainWindowValues(Settings, mainWindowValuesNow(), appliedKeys);
        ZEP60->portMap().save(Settings);
        storeOpenedWindows();

        if (!Settings.saveToFile(locations.configFile()))
            throw ConfigFileError(writeError);
    } catch (const ZepError&) {
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, writeError);
    }
}

void TMain::FormClose() {
    ReconnectTimer->stop();
    RetryTimer->stop();
    WriteSettings();
    if (ZEP60->LinkOpen) {
        try {
            ZEP60->ClosePort();
            ZEP60->LinkOpen = false;
        } catch (const ECloseCommError& e) {
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        }
    }
}

void TMain::FormDestroy() {
    destroyed = true;
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        delete sub;
    RecentFiles.clear();
    DirectDraw.reset();
    if (TickTimerId) {
        killTimer(TickTimerId);
        TickTimerId = 0;
    }
    WriteRegistry();
}
