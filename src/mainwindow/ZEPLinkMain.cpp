#include "mainwindow/ZEPLinkMain.h"

#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "mainwindow/About.h"
#include "mainwindow/CommunicationSetup.h"
#include "mainwindow/EditCommands.h"
#include "mainwindow/EnvironmentCommands.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/MonitorConfigCommands.h"
#include "mainwindow/OpenedGraphs.h"
#include "mainwindow/PrintExportCommands.h"
#include "mainwindow/RecordingCommands.h"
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
#include <cmath>

namespace {

struct ReadingCommand {
    ReadingKind kind;
    const char* caption;
    Qt::Key key;
};

const ReadingCommand readingCommands[] = {
    {ReadingKind::Voltage, "Voltage...", Qt::Key_F1},
    {ReadingKind::Current, "Current...", Qt::Key_F2},
    {ReadingKind::Amphour, "Amphours...", Qt::Key_F3},
    {ReadingKind::StateOfCharge, "State-of-charge...", Qt::Key_F4},
    {ReadingKind::TimeToGo, "Time-to-go...", Qt::Key_F5},
    {ReadingKind::Temperature, "Temperature...", Qt::Key_F6},
};

} // namespace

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

    ZEP60 = new TZEP60(this);
    ZEP60->OnHangUp = [this](TKestrelLink*) { linkHungUp(); };
    Readings = std::make_unique<ReadingWindows>(*this);
    Graphs = std::make_unique<GraphSlots>(*this);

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
    MonitorConfig = new MonitorConfigCommands(*this);
    Environment = new EnvironmentCommands(*this);
}

void TMain::createMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    Files = new FileCommands(file, {this, Graphs.get(), &RecentFiles, &Paths.GraphPath},
                             [this] { Exit1Click(); });
    Recordings = new RecordingCommands(
        file, {this, ZEP60, Graphs.get(), locations.stateFolder, &Paths.TemporaryPath});
    Edits = new EditCommands(menuBar()->addMenu("&Edit"), *Graphs, *MdiArea);
    PrintExport = new PrintExportCommands(*this, Files->menu(), Files->recentSeparator());

    Window1 = menuBar()->addMenu("&Window");
    connect(Window1, &QMenu::aboutToShow, this, &TMain::Window1Click);
    NewReading1 = Window1->addMenu("New Reading");
    setHelpContext(NewReading1->menuAction(), 10201);
    connect(NewReading1, &QMenu::aboutToShow, this, &TMain::NewReading1Click);
    for (const ReadingCommand& c : readingCommands) {
        QAction* action = NewReading1->addAction(c.caption);
        action->setShortcut(QKeySequence(Qt::SHIFT | c.key));
        action->setCheckable(true);
        setHelpContext(action, readingKindInfo(c.kind).helpContext);
        const ReadingKind kind = c.kind;
        connect(action, &QAction::triggered, this, [this, kind, action] {
            action->setChecked(MDIExist(readingTag(kind)));
            openReading(kind);
        });
        ReadingActions[readingTag(kind)] = action;
    }
    Window1->addSeparator();
    TileHorizontal1 = Window1->addAction("Tile &Horizontal", this, &TMain::TileHorizontal1Click);
    TileVertical1 = Window1->addAction("Tile &Vertical", this, &TMain::TileVertical1Click);
    Cascade1 = Window1->addAction("&Cascade", this, &TMain::Cascade1Click);
    ArrangeIcons1 = Window1->addAction("&Arrange Icons", this, &TMain::ArrangeIcons1Click);
    WindowSeparator = Window1->addSeparator();
    connect(Window1, &QMenu::triggered, this, [this](QAction* item) {
        if (item->data().toString() == "window item")
            WindowItemClick(item);
    });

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
    return ReadingActions[readingTag(kind)];
}

HelpWindow* TMain::helpWindow() {
    if (!Help)
        Help = new HelpWindow(locations.dataFile("help"), this);
    return Help;
}

// ---- child windows ----

int TMain::childTag(const QMdiSubWindow* window) {
    const QVariant tag = window->property("tag");
    if (tag.isValid())
        return tag.toInt();
    return window->widget() ? window->widget()->property("tag").toInt() : 0;
}

QList<QMdiSubWindow*> TMain::childrenWithTag(int tag) const {
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* sub : MdiArea->subWindowList())
        if (!sub->isHidden() && childTag(sub) == tag)
            found << sub;
    return found;
}

bool TMain::MDIExist(int tag) const {
    if (auto kind = readingKindFromTag(tag))
        return Readings->isOpen(*kind);
    return !childrenWithTag(tag).isEmpty();
}

bool TMain::IsChildActive(int tag) const {
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    return active && !active->isHidden() && childTag(active) == tag;
}

void TMain::FocusChild(int tag) {
    for (QMdiSubWindow* sub : childrenWithTag(tag)) {
        MdiArea->setActiveSubWindow(sub);
        sub->setFocus();
    }
}

TReading* TMain::openReading(ReadingKind kind) {
    return Readings->open(kind);
}

void TMain::addToWindowList(const QString& name, int tag) {
    WindowList << name + '=' + QString::number(tag);
}

void TMain::setWindowListEntry(const QString& name, int tag) {
    const QString suffix = '=' + QString::number(tag);
    for (QString& line : WindowList) {
        if (line.endsWith(suffix)) {
            line = name + suffix;
            return;
        }
    }
    WindowList << name + suffix;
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
    openPlotFiles(*Graphs, files);
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMain::removeFromWindowList(int tag) {
    const QString suffix = '=' + QString::number(tag);
    for (int i = 0; i < WindowList.size(); ++i) {
        if (WindowList[i].endsWith(suffix)) {
            WindowList.removeAt(i);
            return;
        }
    }
}

void TMain::NewReading1Click() {
    for (const ReadingCommand& c : readingCommands)
        ReadingActions[readingTag(c.kind)]->setChecked(MDIExist(readingTag(c.kind)));
}

void TMain::Window1Click() {
    const QList<QAction*> actions = Window1->actions();
    for (int i = 7; i < actions.size(); ++i) {
        Window1->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    const bool any = !WindowList.isEmpty();
    for (QAction* a : {TileHorizontal1, TileVertical1, Cascade1, ArrangeIcons1})
        a->setEnabled(any);
    WindowSeparator->setVisible(any);
    if (!any)
        return;
    for (int i = 0; i < WindowList.size(); ++i) {
        const QString name = WindowList[i].section('=', 0, 0);
        const int tag = WindowList[i].section('=', 1).toInt();
        QAction* item = Window1->addAction(QString("&%1 %2").arg(i).arg(name));
        item->setData(QString("window item"));
        item->setCheckable(true);
        item->setChecked(IsChildActive(tag));
    }
}

void TMain::WindowItemClick(QAction* item) {
    for (const QString& line : WindowList) {
        const QString name = line.section('=', 0, 0);
        if (!name.isEmpty() && item->text().contains(name))
            FocusChild(line.section('=', 1).toInt());
    }
}

// Places the child windows that are not minimized in a grid: one above the other (horizontal)
// or side by side (vertical), more rows or columns when there are many. Fixed-size windows
// (the readings) keep their size and go to the top left corner of their cell.
void TMain::tile(bool horizontal) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const int n = int(windows.size());
    const int across = std::max(1, int(std::floor(std::sqrt(double(n)))));
    const int along = (n + across - 1) / across;
    const int columns = horizontal ? across : along;
    const int rows = horizontal ? along : across;
    const QRect area = MdiArea->viewport()->rect();
    const int w = area.width() / columns;
    const int h = area.height() / rows;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized())
            sub->showNormal();
        const int col = horizontal ? i / rows : i % columns;
        const int row = horizontal ? i % rows : i / columns;
        const QRect cell(col * w, row * h, w, h);
        if (sub->minimumSize() == sub->maximumSize())
            sub->move(cell.topLeft());
        else
            sub->setGeometry(cell);
    }
}

void TMain::TileHorizontal1Click() {
    tile(true);
}
void TMain::TileVertical1Click() {
    tile(false);
}

void TMain::Cascade1Click() {
    QMdiSubWindow* active = MdiArea->activeSubWindow();
    const int step = std::max(20, MdiArea->fontMetrics().height() + 8);
    const QRect area = MdiArea->viewport()->rect();
    QPoint at(0, 0);
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden() || sub->isMinimized())
            continue;
        if (sub->isMaximized())
            sub->showNormal();
        if (at.x() + sub->width() > area.width() || at.y() + sub->height() > area.height())
            at = QPoint(0, 0);
        sub->move(at);
        sub->raise();
        at += QPoint(step, step);
    }
    if (active)
        MdiArea->setActiveSubWindow(active);
}

void TMain::ArrangeIcons1Click() {
    const QRect area = MdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        const QSize size = sub->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height() + 1);
        x += size.width();
    }
}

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
    ZEP60->SuperLockCodeReceived = false;
    ZEP60->GetSuperLockPassword();
    WaitProcessingMessages(400);
    About->setSystem(RegistrySettings.WindowsVersion, RegistrySettings.WindowsBuild);
    About->setSuperLockCode(ZEP60->SuperLockCodeReceived ? std::optional(ZEP60->SuperLockCode)
                                                         : std::nullopt);
    About->setProgramFolder(locations.dataFolder);
    About->exec();
}

ReadingValues TMain::readingValues() const {
    return readingValuesOf(ZEP60->values(), ZEP60->FunctionDump);
}

void TMain::timerEvent(QTimerEvent* event) {
    if (event->timerId() == TickTimerId)
        Tick();
    else
        QMainWindow::timerEvent(event);
}

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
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
            if (!graph->CloseQuery()) {
                event->ignore();
                return;
            }
        }
        FormClose();
    }
    event->accept();
}
