/*
 * Assembles the main window and connects its parts. The constructor creates the monitor component,
 * the reading and graph holders, the timers and then the menus, whose command objects receive
 * pointers to this window's members; createDialogs adds the dialogs later and needs the menus in
 * place. Calls about child windows and the window list are passed on to WindowCommands. The flags
 * created, shown, formShown and destroyed decide which start-up and shut-down steps still have to
 * run when Qt delivers show and close events.
 */
#include "mainwindow/ZEPLinkMain.h"

#include "config/gui/SettingsPages.h"
#include "config/gui/ZEPHistory.h"
#include "config/gui/ZEPSetup.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/About.h"
#include "mainwindow/CommunicationSetup.h"
#include "mainwindow/EditCommands.h"
#include "mainwindow/EnvironmentCommands.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/MonitorConfigCommands.h"
#include "mainwindow/OpenedGraphs.h"
#include "mainwindow/PrintExportCommands.h"
#include "mainwindow/RecordingCommands.h"
#include "mainwindow/WindowCommands.h"
#include "platform/MessageBox.h"
#include "platform/WaitProcessingMessages.h"
#include "platform/gui/DisplaySurfaces.h"
#include "platform/gui/HelpWindow.h"
#include "readings/ReadingSetup.h"
#include "readings/ReadingWindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <utility>

TMain::TMain(const QString& programFolder, const QStringList& files)
    : CommandLineFiles(files), locations(ProgramLocations::of(programFolder, thisProgramLayout())) {
    setWindowTitle("ZEP-Link");
    setHelpContext(this, 10000);
    MdiArea = new QMdiArea(this);
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child window outside the visible area (saved in a larger frame) stays reachable.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);
    // The designed bounds, kept when the configuration does not say otherwise.
    resize(870, 620);
    move(209, 259);

    // The monitor, Readings and Graphs must exist before createMenus runs: their pointers are
    // handed to the command objects there, and a pointer still null would be passed on as null.
    ZEP60 = new TZEP60(this);
    connect(ZEP60, &TZEP60::hungUp, this, &TMain::linkHungUp);
    // The readings show each second's values once its status message closed the batch.
    connect(ZEP60, &TZEP60::statusUpdated, this,
            [this](const MonitorValues& values) { ReadingSource = values; });
    connect(ZEP60, &TZEP60::presenceChanged, this, &TMain::monitorPresenceChanged);
    connect(ZEP60, &TZEP60::settingsReceived, this, &TMain::settingsRecordArrived);
    connect(ZEP60, &TZEP60::historyReceived, this, &TMain::historyRecordArrived);
    Readings = std::make_unique<ReadingWindows>(*this);
    Graphs = std::make_unique<GraphSlots>(*this);

    // Both timers are only prepared here; neither runs until it is started.
    RetryTimer = new QTimer(this);
    RetryTimer->setInterval(100);
    connect(RetryTimer, &QTimer::timeout, this, &TMain::RetryTimerTimer);
    ReconnectTimer = new QTimer(this);
    ReconnectTimer->setInterval(2000);
    connect(ReconnectTimer, &QTimer::timeout, this, &TMain::tryReconnect);

    createMenus();
    createStatusBar();
}

TMain::~TMain() {
    // Covers a window destroyed without an earlier FormDestroy. The children are then deleted
    // here, while members such as Readings and Settings still exist; left to the base class, they
    // would go after those members.
    if (created && !destroyed)
        FormDestroy();
    // The child windows go first: they reach back into the reading table while they close.
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        delete sub;
}

void TMain::createDialogs() {
    About = new TAbout(this);
    ReadingSetup = new TReadingSetup(*this, *Readings, this);
    CommunicationSetup = new TCommunicationSetup(this);
    MonitorConfig =
        new MonitorConfigCommands({context(), menuBar(), Windows->menu()->menuAction(),
                                   [this] { ZEP60Setup1Click(); }, [this] { History1Click(); }});
    // The dialog is the context object of the connection, so the connection ends with the dialog.
    // exec runs its own event loop, and the emitting code continues once the dialog is closed.
    connect(this, &TMain::setupDialogRequested, MonitorConfig->ZEPSetup,
            [this] { MonitorConfig->ZEPSetup->exec(); });
    connect(this, &TMain::historyDialogRequested, MonitorConfig->ZEPHistory,
            [this] { MonitorConfig->ZEPHistory->exec(); });
    MonitorConfig->ZEPSetup->Pages->setDecimalSeparator(DecimalSeparator);
    connect(this, &TMain::functionDumpArrived, MonitorConfig->ZEPSetup,
            [this] { MonitorConfig->ZEPSetup->settingsArrived(ZEP60->FunctionDump); });
    // Needs MonitorConfig, whose Options menu it extends.
    Environment = new EnvironmentCommands(MonitorConfig->Options1, context());
}

// Gathers pointers to this window's members, so a holder of the context sees later changes to
// settings, paths and options, but must not outlive the window. programFolder is set by value.
// ZEP60 and Graphs must be set before the first call, which createMenus makes.
MainContext TMain::context() {
    MainContext c;
    c.owner = this;
    c.monitor = ZEP60;
    c.graphs = Graphs.get();
    c.settings = &Settings;
    c.paths = &Paths;
    c.options = &Options;
    c.printing = &Printing;
    c.registry = &RegistrySettings;
    c.programFolder = locations.programFolder;
    c.locations = &locations;
    c.showHelp = [this](int context) { showHelp(context); };
    return c;
}

void TMain::createMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    Files = new FileCommands(file, {this, Graphs.get(), &RecentFiles, &Paths.GraphPath},
                             [this] { Exit1Click(); });
    Recordings = new RecordingCommands(file, {this, ZEP60, Graphs.get(), locations.stateFolder,
                                              &Paths.TemporaryPath, &Settings, schemesFile()});
    Edits = new EditCommands(menuBar()->addMenu("&Edit"), *Graphs);
    // Files comes first, as its menu and its separator are arguments here.
    PrintExport = new PrintExportCommands(context(), Files->menu(), Files->recentSeparator());

    Windows = new WindowCommands(menuBar()->addMenu("&Window"), {MdiArea, Readings.get()});

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Contents...", this, &TMain::Contents1Click);
    help->addSeparator();
    help->addAction("&About...", this, &TMain::About1Click);
}

void TMain::createStatusBar() {
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setFixedWidth(50);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusPanels[i]->setAlignment((i == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        statusBar()->addWidget(StatusPanels[i]);
    }
}

QAction* TMain::readingAction(ReadingKind kind) const {
    return Windows->readingAction(kind);
}

HelpWindow* TMain::helpWindow() {
    // Created at first use. Help is a QPointer and turns null if the window is deleted, so the
    // next call creates a new one.
    if (!Help)
        Help = new HelpWindow(locations.dataFile("help"), this);
    return Help;
}

// ---- child windows ----

bool TMain::MDIExist(int tag) const {
    return Windows->MDIExist(tag);
}

bool TMain::IsChildActive(int tag) const {
    return Windows->IsChildActive(tag);
}

void TMain::FocusChild(int tag) {
    Windows->FocusChild(tag);
}

TReading* TMain::openReading(ReadingKind kind) {
    return Readings->open(kind);
}

void TMain::addToWindowList(const QString& name, int tag) {
    Windows->addToWindowList(name, tag);
}

void TMain::setWindowListEntry(const QString& name, int tag) {
    Windows->setWindowListEntry(name, tag);
}

QString TMain::schemesFile() const {
    return locations.userFile("GraphSchemes.zep");
}

bool TMain::saveGraphAs(TGraph& graph) {
    return Files->SaveAs(graph);
}

void TMain::openHandedFiles(const QStringList& files) {
    if (!formShown) {
        CommandLineFiles << files;
        return;
    }
    // Files handed over while earlier ones are being opened (or while the message about them
    // is shown, whose loop delivers the next hand-over) wait their turn: one batch, one
    // message, never a box inside another box's loop.
    HandedFiles << files;
    // A nested call only adds to HandedFiles; the loop of the outer call picks the files up in its
    // next pass.
    if (openingHandedFiles)
        return;
    openingHandedFiles = true;
    while (!HandedFiles.isEmpty()) {
        // The list is emptied before the batch is opened. If C arrives while A and B are being
        // opened, it stays in HandedFiles and forms the second batch.
        const QStringList batch = std::exchange(HandedFiles, QStringList());
        const QStringList failures = openPlotFiles(*Graphs, batch);
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        if (!failures.isEmpty())
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, unopenedFilesText(failures));
    }
    openingHandedFiles = false;
}

void TMain::removeFromWindowList(int tag) {
    Windows->removeFromWindowList(tag);
}

// Goes through closeEvent, so the graph windows are asked here too.
void TMain::Exit1Click() {
    close();
}

void TMain::Contents1Click() {
    if (!helpWindow()->showContents())
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "The help pages were not found in '" + locations.dataFile("help") + "'.");
}

void TMain::showHelp(int context) {
    helpWindow()->showContext(context);
}

void TMain::About1Click() {
    std::optional<uint16_t> code;
    // Listens only for the length of this request. An answer that arrives during the wait fills
    // code; otherwise it stays empty and is passed on that way. The disconnect is essential: the
    // lambda refers to a local variable, and a later answer would write to it after the function
    // returned.
    const QMetaObject::Connection answer = connect(ZEP60, &TZEP60::superLockCodeReceived, this,
                                                   [&code](uint16_t value) { code = value; });
    ZEP60->GetSuperLockPassword();
    WaitProcessingMessages(400);
    disconnect(answer);
    About->setSystem(RegistrySettings.WindowsVersion, RegistrySettings.WindowsBuild);
    About->setSuperLockCode(code);
    About->setProgramFolder(locations.dataFolder);
    About->exec();
}

ReadingValues TMain::readingValues() const {
    // Combines the values of the last status update with the function dump as it is at the moment
    // of the call.
    return readingValuesOf(ReadingSource, ZEP60->FunctionDump);
}

void TMain::timerEvent(QTimerEvent* event) {
    if (event->timerId() == TickTimerId)
        Tick();
    else
        QMainWindow::timerEvent(event);
}

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events can come repeatedly, for instance after the window was hidden; shown lets
    // FormShow be scheduled once, and not before created is set.
    if (!shown && created) {
        shown = true;
        // After the frame is on screen, so that the port question appears over it.
        QTimer::singleShot(0, this, &TMain::FormShow);
    }
}

void TMain::closeEvent(QCloseEvent* event) {
    if (created && !destroyed) {
        // Every graph window may save first, or keep the program running.
        for (TGraph* graph : Graphs->openGraphs()) {
            // The first graph that declines stops the closing, and the remaining ones are not
            // asked. FormClose therefore runs only after all have agreed, with nothing shut down
            // before that.
            if (!graph->CloseQuery()) {
                event->ignore();
                return;
            }
        }
        FormClose();
    }
    event->accept();
}
