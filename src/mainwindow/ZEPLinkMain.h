#pragma once
// TMain, the main window: the multiple-document frame that owns the monitor component, the
// display surfaces, the configuration list and the reading windows. It starts the program up
// (FormCreate, FormShow), runs the 25 ms update cycle (Tick), carries the menus and shuts the
// program down (FormClose, FormDestroy).

#include "graph/GraphHost.h"
#include "link/ZEP60.h"
#include "mainwindow/MainContext.h"
#include "mainwindow/MainWindowKeys.h"
#include "mainwindow/MonitorRequestRetry.h"
#include "mainwindow/ProgramSettings.h"
#include "platform/ProgramLocations.h"
#include "platform/SettingsList.h"
#include "readings/ReadingHost.h"
#include "readings/ReadingKind.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class DisplaySurfaces;
class EditCommands;
class EnvironmentCommands;
class FileCommands;
class PrintExportCommands;
class GraphSlots;
class HelpWindow;
class MonitorConfigCommands;
class ReadingWindows;
class RecordingCommands;
class TAbout;
class TCommunicationSetup;
class TReading;
class TReadingSetup;
class WindowCommands;

class TMain : public QMainWindow, public ReadingHost, public GraphHost {
    Q_OBJECT
public:
    // programFolder is the folder of the executable; with the layout it was built with it
    // says where ZEPLink.ini, ZEP60.ddb, the help pages, the version history, presets and
    // schemes are (platform/ProgramLocations.h). files are the plot files named on the
    // command line.
    explicit TMain(const QString& programFolder, const QStringList& files = {});
    ~TMain() override;

    // ---- start-up and shut-down ----
    // The start-up checks and loading; false when the program must end (the message has been
    // shown). Starts the 25 ms timer as its last step.
    bool FormCreate();
    // Creates the dialogs that live as long as the program, in their fixed order.
    void createDialogs();
    // Runs once, when the window is first shown: port choice and re-opening of windows.
    void FormShow();
    void FormClose();
    void FormDestroy();

    QChar ReadDecimalSeparator();
    bool ReadRegistry();
    void WriteRegistry();
    bool InitDirectDraw();
    void ReadSettings();
    void WriteSettings();

    // ---- update cycle ----
    void Tick();
    void UpdateStatusBar();
    void RestoreSurfaces();
    void ZEP60Setup1Click();
    void History1Click();
    void RetryTimerTimer();
    // The monitor component's signals, as the update cycle and the waits take them.
    void monitorPresenceChanged(bool present);
    void settingsRecordArrived();
    void historyRecordArrived();

    // ---- child windows (by tag; the Window menu's commands are in WindowCommands) ----
    bool MDIExist(int tag) const;
    bool IsChildActive(int tag) const;
    void FocusChild(int tag);
    // Opens a reading as its New Reading command does; returns its window (null on failure).
    TReading* openReading(ReadingKind kind);
    void Exit1Click();
    void Contents1Click();
    void About1Click();

    // ReadingHost
    ReadingValues readingValues() const override;
    SettingsList& settings() override { return Settings; }
    bool autoPowerOn() const override { return Options.AutoPowerOn; }
    bool blinkOn() const override { return BlinkOn; }
    QChar decimalSeparator() const override { return DecimalSeparator; }
    DisplaySurfaces* displaySurfaces() override { return DirectDraw.get(); }
    QMdiArea* mdiArea() override { return MdiArea; }
    void addToWindowList(const QString& name, int tag) override;
    void removeFromWindowList(int tag) override;
    void showHelp(int context) override;
    TReadingSetup* readingSetup() override { return ReadingSetup; }

    // GraphHost
    void setWindowListEntry(const QString& name, int tag) override;
    QString temporaryFolder() const override { return Paths.TemporaryPath; }
    QString schemesFile() const override;
    bool saveGraphAs(TGraph& graph) override;
    // Plot files handed over by a second copy of the program: opened now, or after the
    // windows of the last run when the program is still starting.
    void openHandedFiles(const QStringList& files);

    // What the command objects and dialogs reach (see MainContext).
    MainContext context();

    // ---- parts, for the program's own tools and the tests ----
    TZEP60* monitor() const { return ZEP60; }
    TRegistrySettings& registrySettings() { return RegistrySettings; }
    ProgramPaths& paths() { return Paths; }
    const ProgramPaths& paths() const { return Paths; }
    ProgramOptions& options() { return Options; }
    const ProgramOptions& options() const { return Options; }
    PrintOptions& printing() { return Printing; }
    const PrintOptions& printing() const { return Printing; }
    QStringList& recentFiles() { return RecentFiles; }
    const QStringList& recentFiles() const { return RecentFiles; }
    uint32_t& tickCounter() { return TickCounter; }
    int& tickTimerId() { return TickTimerId; }
    MonitorRequestRetry& requestRetry() { return RequestRetry; }
    QTimer* retryTimer() const { return RetryTimer; }
    QTimer* reconnectTimer() const { return ReconnectTimer; }
    QLabel* statusPanel(int index) const { return StatusPanels[size_t(index)]; }
    TAbout* about() const { return About; }
    TCommunicationSetup* communicationSetup() const { return CommunicationSetup; }
    MonitorConfigCommands* monitorConfig() const { return MonitorConfig; }
    EnvironmentCommands* environment() const { return Environment; }
    ReadingWindows* readings() const { return Readings.get(); }
    GraphSlots* graphs() const { return Graphs.get(); }
    FileCommands* files() const { return Files; }
    RecordingCommands* recordings() const { return Recordings; }
    EditCommands* edits() const { return Edits; }
    PrintExportCommands* printExport() const { return PrintExport; }
    WindowCommands* windows() const { return Windows; }

    const ProgramLocations& programLocations() const { return locations; }
    QString programFolder() const { return locations.programFolder; }
    QAction* readingAction(ReadingKind kind) const;
    HelpWindow* helpWindow();

signals:
    // A settings record arrived that nobody asked for (a reconnected monitor sends one).
    void functionDumpArrived();
    // The monitor answered the request of ZEP-60 Setup or History: show that dialog now.
    void setupDialogRequested();
    void historyDialogRequested();

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createStatusBar();
    void linkHungUp();
    void tryReconnect();
    void applyPortMap(const class PortMap& map);
    int configuredPort() const;
    // The main window's keys of ZEPLink.ini as they would be written now.
    QList<StoredValue> mainWindowValuesNow() const;

    // The windows of the last run, kept in ZEPLink.ini as "Opened ..." entries (see
    // OpenedWindows.cpp). Each kind of window has a restore step, run when the main window is
    // first shown, and a store step, run at exit after the old entries were removed.
    void restoreOpenedWindows();
    void storeOpenedWindows();
    void restoreOpenedReadings();
    void storeOpenedReadings();
    void restoreRecentFiles();
    void storeRecentFiles();

    // ---- state ----
    TZEP60* ZEP60 = nullptr;
    TRegistrySettings RegistrySettings;
    ProgramPaths Paths;
    SettingsList Settings;
    ProgramOptions Options;
    PrintOptions Printing;
    QStringList RecentFiles;
    QStringList CommandLineFiles;
    // Handed-over files waiting for the batch being opened (see openHandedFiles).
    QStringList HandedFiles;
    bool openingHandedFiles = false;
    std::unique_ptr<DisplaySurfaces> DirectDraw;
    uint32_t TickCounter = 0;
    bool BlinkOn = true;
    QChar DecimalSeparator = QLatin1Char('.'); // the system's, read at start
    bool LinkWasActive = false;
    MonitorValues ReadingSource; // the values of the last status update
    int TickTimerId = 0;
    MonitorRequestRetry RequestRetry;
    QTimer* RetryTimer = nullptr;
    // Reopens the device every 2 s after it hung up, until it is back.
    QTimer* ReconnectTimer = nullptr;

    QMdiArea* MdiArea = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    TAbout* About = nullptr;
    TReadingSetup* ReadingSetup = nullptr;
    TCommunicationSetup* CommunicationSetup = nullptr;
    // The Options and Tools menus with the monitor's configuration dialogs.
    MonitorConfigCommands* MonitorConfig = nullptr;
    // "&Environment Setup..." at the top of the Options menu, with its dialog.
    EnvironmentCommands* Environment = nullptr;
    std::unique_ptr<ReadingWindows> Readings;
    std::unique_ptr<GraphSlots> Graphs;
    FileCommands* Files = nullptr;
    RecordingCommands* Recordings = nullptr;
    EditCommands* Edits = nullptr;
    PrintExportCommands* PrintExport = nullptr;
    WindowCommands* Windows = nullptr;

    ProgramLocations locations;
    // The main window's keys the start applied; the others keep their lines at exit.
    AppliedKeys appliedKeys;
    bool created = false;
    bool shown = false;
    bool formShown = false;
    bool destroyed = false;
    bool reportingTickError = false;
    QPointer<HelpWindow> Help;
};
