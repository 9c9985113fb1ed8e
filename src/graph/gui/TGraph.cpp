// The graph window's parts, its document and working file, the selection, the channel check
// boxes, closing and painting. Mouse, wheel, keys and tools are in TGraphInput.cpp.

#include "graph/gui/TGraph.h"

#include "appearance/SchemeFile.h"
#include "graph/GraphHost.h"
#include "graph/GraphNames.h"
#include "graph/GraphPainter.h"
#include "graph/GraphToolIcons.h"
#include "graph/GraphViewMath.h"
#include "graph/gui/GraphDrawingArea.h"
#include "graph/gui/GraphSlots.h"
#include "platform/FixedPointText.h"
#include "platform/MessageBox.h"
#include "platform/gui/DisplaySurfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

namespace {

// Pixel measures shared by layoutParts and the channel panel. At the minimum window size of 420 x
// 260 they leave a drawing area of 299 x 206.
constexpr int ToolBarHeight = 30;
constexpr int ChannelPanelWidth = 121;
constexpr int BottomPanelHeight = 24;
constexpr int ChannelRowPitch = 18;
constexpr int ChannelTop = 8;

QColor schemeQColor(quint32 c) {
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

// Arial's metrics, a little smaller than the desktop's font, so that the panels' texts
// ("10:23:59:59 ", "State-of-charge") fit their widths.
QFont panelFont() {
    QFont font("Arial");
    // The size is in pixels because the panels have fixed pixel widths; a point size would grow
    // with the screen's font resolution and could overrun them.
    font.setPixelSize(11);
    return font;
}

QLabel* sunkenPanel(QWidget* parent, int width, const QString& hint) {
    auto* panel = new QLabel(parent);
    panel->setFont(panelFont());
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedSize(width, 20);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!hint.isEmpty())
        panel->setToolTip(hint);
    return panel;
}

// The legend strip: beside each present channel's check box, a short line in its colour.
class LegendStrip : public QWidget {
public:
    LegendStrip(QWidget* parent, const TGraph& graph) : QWidget(parent), graph(graph) {
        setFixedSize(20, 140);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The scheme and the present channels are read anew at each paint, so after a change of
        // either a Legend->update() is enough.
        const TAppearanceScheme& s = graph.scheme();
        const QColor background = schemeQColor(s.BackgroundColor);
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (!(graph.plotData().Present & channelBit(c)))
                continue;
            // Rows use the pitch of the check boxes. The strip starts 3 pixels below the first box
            // and the line lies 6 further down, at 9, the middle of an 18 pixel row.
            const int top = ChannelRowPitch * c;
            p.fillRect(0, top, 20, 13, background);
            p.setPen(QPen(schemeQColor(s.LineColor[size_t(c)]), 2));
            p.drawLine(1, top + 6, 19, top + 6);
        }
    }

private:
    const TGraph& graph;
};

} // namespace

TGraph::TGraph(GraphHost& host, GraphSlots& table, int tag, int slot)
    : host(host), table(table), tag(tag), slot(slot) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(420, 260);
    Scheme = viewingScheme(host.schemesFile());
    // The drawing area has no logic of the graph's own: it hands its mouse, wheel, paint and
    // resize events to these functions, which call back into this window.
    area = new GraphDrawingArea(this);
    area->setBackground(schemeQColor(Scheme.BackgroundColor).rgb());
    area->onMouseDown = [this](QMouseEvent* e) { DrawingAreaMouseDown(e->position().toPoint()); };
    area->onMouseMove = [this](QMouseEvent* e) { DrawingAreaMouseMove(e->position().toPoint()); };
    area->onMouseUp = [this](QMouseEvent*) { DrawingAreaMouseUp(); };
    area->onWheel = [this](QWheelEvent* e) {
        const QPoint d = e->angleDelta();
        // Shift turns the wheel sideways on some systems: either direction pans.
        const bool sideways = d.y() == 0;
        DrawingAreaWheel(e->position().toPoint(), sideways ? d.x() : d.y(), e->modifiers(),
                         sideways);
    };
    // A paint request draws the frame when the area has none yet; the first one after a load
    // also scales the view to the plot (drawn by the next update cycle).
    area->onPaintRequest = [this] {
        // The member is named through this, because the plain name is the constructor's reference
        // parameter, which the lambda does not capture.
        DisplaySurfaces* surfaces = this->host.displaySurfaces();
        if (surfaces && !area->hasPicture()) {
            // This runs inside a paint event, and Qt does not support exceptions leaving an event
            // handler, so the error is shown here. A lost surface does not get this far, as
            // DrawGraphFrame drops it.
            try {
                DrawGraphFrame(*surfaces);
            } catch (const DisplayError& e) {
                showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.text());
            }
        }
        // Tested after the drawing, since DrawGraphFrame may have applied the pending scaling and
        // cleared the flag already.
        if (AutoScalePending)
            applyPendingAutoScale();
    };
    area->onResize = [this] { updateFrameMeasures(); };

    // The document holds the name, the modified flag, the selection and the command states. The
    // window's setters only pass values on to it, and the display follows from these signals.
    Doc = new GraphDocument(host.temporaryFolder(), this);
    connect(Doc, &GraphDocument::nameChanged, this, [this](const QString& name) {
        updateCaption();
        this->host.setWindowListEntry(graphWindowListName(name), this->tag);
    });
    connect(Doc, &GraphDocument::modifiedChanged, this, &TGraph::updateCaption);
    connect(Doc, &GraphDocument::selectionChanged, this, &TGraph::showSelection);
    connect(Doc, &GraphDocument::commandsChanged, this, &TGraph::showCommandStates);

    buildToolBar();
    buildChannelPanel();
    buildSelectionPanels();

    AutoScrollTimer = new QTimer(this);
    // The interval is in milliseconds. The timer is only prepared here, not started.
    AutoScrollTimer->setInterval(5);
    connect(AutoScrollTimer, &QTimer::timeout, this, &TGraph::AutoScrollTimerTimer);

    View.Ticked = 0;
    View.PlotLeft = 0;
    // Called once by hand to show the initial state. It sets the edit actions, so it has to come
    // after buildToolBar has made them.
    showCommandStates();
    updateSelectionPanels();
}

TGraph::~TGraph() {
    AutoScrollTimer->stop();
    // Deleted here and not left to Qt's deletion of child objects, which comes only after the
    // members of this class are gone, while the document's signals are connected to functions that
    // use them.
    delete Doc; // the working file and every undo snapshot go with it
    Doc = nullptr;
}

// ---- parts ----

void TGraph::buildToolBar() {
    ToolBar = new QWidget(this);
    auto* row = new QHBoxLayout(ToolBar);
    row->setContentsMargins(2, 2, 4, 2);
    row->setSpacing(0);
    auto button = [&](GraphToolIcon icon, const char* hint) {
        auto* b = new QToolButton(ToolBar);
        b->setIcon(graphToolIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(25, 25);
        b->setAutoRaise(true);
        // The tool buttons take no focus, so a click on one does not draw the keyboard away from
        // the graph window.
        b->setFocusPolicy(Qt::NoFocus);
        if (hint)
            b->setToolTip(QString::fromLatin1(hint));
        // toolButton finds a button by this property. The pointer button has no tool tip, so it
        // gets a name here to be found by.
        b->setProperty("hint", QString::fromLatin1(hint ? hint : "Pointer"));
        row->addWidget(b);
        return b;
    };
    auto separator = [&] {
        auto* line = new QFrame(ToolBar);
        line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        line->setFixedSize(8, 22);
        row->addWidget(line);
    };

    PointerButton = button(GraphToolIcon::Pointer, nullptr);
    ZoomInButton = button(GraphToolIcon::ZoomIn, "Zoom in");
    ZoomOutButton = button(GraphToolIcon::ZoomOut, "Zoom out");
    for (QToolButton* b : {PointerButton, ZoomInButton, ZoomOutButton})
        b->setCheckable(true);
    PointerButton->setChecked(true);
    connect(PointerButton, &QToolButton::clicked, this, [this] { setTool(GraphTool::Pointer); });
    connect(ZoomInButton, &QToolButton::clicked, this, [this] { setTool(GraphTool::ZoomIn); });
    connect(ZoomOutButton, &QToolButton::clicked, this, [this] { setTool(GraphTool::ZoomOut); });
    separator();

    AutoScaleButton = button(GraphToolIcon::AutoScale, "Auto-scale");
    AutoScaleButton->setFixedSize(37, 25);
    // The button has two parts: a click on the icon scales the active channel, and the arrow opens
    // the menu. It is wider than the others to hold the arrow.
    AutoScaleButton->setPopupMode(QToolButton::MenuButtonPopup);
    AutoScaleMenu = new QMenu(AutoScaleButton);
    // The channels have to stay the first entries, in channel order, because AutoScaleMenuPopup
    // takes the menu's action number c for channel c.
    for (int c = 0; c < PlotChannelCount; ++c) {
        QAction* item = AutoScaleMenu->addAction(plotChannelName(c));
        connect(item, &QAction::triggered, this, [this, c] { AutoScale(c); });
    }
    AutoScaleMenu->addSeparator();
    AutoScaleMenu->addAction("All", this, &TGraph::AutoScaleAll);
    // Text after the tab is shown in the menu's shortcut column, but it does not register a
    // shortcut.
    AutoScaleMenu->addAction("Whole plot\tF", this, &TGraph::FitWholePlot);
    connect(AutoScaleMenu, &QMenu::aboutToShow, this, &TGraph::AutoScaleMenuPopup);
    AutoScaleButton->setMenu(AutoScaleMenu);
    connect(AutoScaleButton, &QToolButton::clicked, this,
            [this] { AutoScale(View.ActiveChannel); });
    separator();

    // The edit buttons show the window's edit actions, whose enabled states follow the
    // document.
    auto editButton = [&](EditAction which, GraphToolIcon icon, const char* hint,
                          void (TGraph::*run)()) {
        auto* action = new QAction(graphToolIcon(icon), QString::fromLatin1(hint), this);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, run);
        editActions[size_t(which)] = action;
        QToolButton* b = button(icon, hint);
        // From here the button takes its icon, text, tool tip and enabled state from the action,
        // and a click triggers the action. Enabling or disabling is therefore done on the action,
        // not on the button.
        b->setDefaultAction(action);
        return b;
    };
    CutButton = editButton(CutAction, GraphToolIcon::Cut, "Cut", &TGraph::Cut);
    CopyButton = editButton(CopyAction, GraphToolIcon::Copy, "Copy", &TGraph::Copy);
    PasteButton = editButton(PasteAction, GraphToolIcon::Paste, "Paste", &TGraph::Paste);
    DeleteButton = editButton(DeleteAction, GraphToolIcon::Delete, "Delete", &TGraph::Delete);
    CropButton = editButton(CropAction, GraphToolIcon::Crop, "Trim/Crop", &TGraph::Crop);
    separator();
    UndoButton = editButton(UndoAction, GraphToolIcon::Undo, "Undo", &TGraph::EditUndo);
    RedoButton = editButton(RedoAction, GraphToolIcon::Redo, "Redo", &TGraph::EditRedo);
    separator();
    row->addStretch(1);

    PositionPanel = sunkenPanel(ToolBar, 69, QString());
    ValuePanel = sunkenPanel(ToolBar, 57, QString());
    row->addWidget(PositionPanel);
    row->addSpacing(2);
    row->addWidget(ValuePanel);
}

void TGraph::buildChannelPanel() {
    ChannelPanel = new QWidget(this);
    ChannelPanel->setFont(panelFont());
    Legend = new LegendStrip(ChannelPanel, *this);
    Legend->move(2, ChannelTop + 3);
    for (int c = 0; c < PlotChannelCount; ++c) {
        auto* box = new QCheckBox(plotChannelName(c), ChannelPanel);
        box->setFocusPolicy(Qt::NoFocus);
        // Boxes start disabled; SetWorkingFile enables those whose channel the plot has, and
        // setShownChannels relies on that.
        box->setEnabled(false);
        box->setGeometry(24, ChannelTop + ChannelRowPitch * c, ChannelPanelWidth - 24, 18);
        // clicked comes from the user's clicks and not from setChecked. Code that sets a box
        // therefore has to call ChannelBoxClick itself, as SetWorkingFile and setShownChannels do.
        connect(box, &QCheckBox::clicked, this, [this, c] { ChannelBoxClick(c); });
        boxes[size_t(c)] = box;
    }
}

void TGraph::buildSelectionPanels() {
    BottomPanel = new QWidget(this);
    const char* hints[3] = {"Selection start", "Selection end", "Selection length"};
    for (int i = 0; i < 3; ++i)
        selectionPanels[size_t(i)] = sunkenPanel(BottomPanel, 69, QString::fromLatin1(hints[i]));
}

void TGraph::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void TGraph::layoutParts() {
    // A window of 800 x 500 gets a drawing area of 679 x 446 at (0, 30) and the bottom panel at y
    // 476. The three selection panels then start at x 465, 537 and 609, each 69 wide with a gap of
    // 3.
    const int w = width();
    const int h = height();
    ToolBar->setGeometry(0, 0, w, ToolBarHeight);
    ChannelPanel->setGeometry(w - ChannelPanelWidth, ToolBarHeight, ChannelPanelWidth,
                              h - ToolBarHeight);
    const int areaWidth = std::max(0, w - ChannelPanelWidth);
    BottomPanel->setGeometry(0, h - BottomPanelHeight, areaWidth, BottomPanelHeight);
    area->setGeometry(0, ToolBarHeight, areaWidth,
                      std::max(0, h - ToolBarHeight - BottomPanelHeight));
    // Left edges 214, 142 and 70 pixels left of the drawing area's right edge.
    const int offsets[3] = {214, 142, 70};
    for (int i = 0; i < 3; ++i)
        selectionPanels[size_t(i)]->move(areaWidth - offsets[i], 2);
    updateFrameMeasures();
}

void TGraph::updateFrameMeasures() {
    // DrawGraphFrame takes the frame's size from these two values and not from the area, so they
    // have to be renewed whenever the area's size changes.
    View.PlotWidth = plotWidthFor(area->width());
    View.PlotHeight = plotHeightFor(area->height());
    redraw();
}

// ---- document ----

const QString& TGraph::DocumentName() const {
    return Doc->name();
}

void TGraph::SetDocumentName(const QString& name) {
    Doc->setName(name);
}

bool TGraph::Modified() const {
    return Doc->modified();
}

void TGraph::SetModified(bool flag) {
    Doc->setModified(flag);
}

const QString& TGraph::WorkingFile() const {
    return Doc->workingFile();
}

void TGraph::updateCaption() {
    // A modified plot named "a" that is read-only would read "a * [read-only]". The caption has to
    // be rebuilt when any of the three parts changes, hence the calls from nameChanged,
    // modifiedChanged and showCommandStates.
    const QString caption = documentFilePart(Doc->name()) + (Doc->modified() ? " *" : "") +
                            (Doc->readOnly() ? " [read-only]" : "");
    setWindowTitle(caption);
    if (frame)
        frame->setWindowTitle(caption);
}

bool TGraph::SetWorkingFile(const QString& file, QString* error, GraphPlotData* loaded) {
    // The document takes the file before the load is tried. When the load fails, the caller
    // deletes the window, and the document takes the file with it.
    Doc->setWorkingFile(file);
    if (loaded)
        Data = std::move(*loaded);
    else if (!LoadGraphPlotData(file, Data)) {
        if (error)
            *error = QFileInfo::exists(file) ? "The working copy '" + file + "' cannot be read."
                                             : "The working copy '" + file + "' is missing.";
        return false;
    }
    View.Present = Data.Present;
    setPlotLength(View, Data.PlotLength);
    Doc->setLoaded(Data.PlotLength, Data.Present, Data.Ordered);
    // All boxes are reset first, since the window may have shown another plot with other channels
    // before. setChecked does not run ChannelBoxClick, so the view's mask is cleared separately
    // below.
    for (int c = 0; c < PlotChannelCount; ++c) {
        const bool present = Data.Present & channelBit(c);
        boxes[size_t(c)]->setEnabled(present);
        boxes[size_t(c)]->setChecked(false);
    }
    View.Ticked = 0;
    // Ticked in code order, as if clicked: the highest present channel ends up active.
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (Data.Present & channelBit(c)) {
            boxes[size_t(c)]->setChecked(true);
            // With channels 0, 2 and 5 present, the mask grows to 0, then 0 and 2, then all three,
            // and the active channel moves with it to 5.
            ChannelBoxClick(c);
        }
    }
    Legend->update();
    updateSelectionPanels();
    redraw();
    return true;
}

bool TGraph::CloseQuery() {
    // A recording that was never saved is asked about even when it is unmodified, because its data
    // is only in the working file. Yes lets the window close only if saveGraphAs returns true;
    // Cancel and any other answer keep it open.
    if (!Doc->isFile() || Doc->modified()) {
        switch (showMessageBox(MsgIcon::Question, MsgButtons::YesNoCancel,
                               "Do you want to save changes to " + documentFilePart(Doc->name()) +
                                   "?")) {
        case MsgResult::Yes:
            return host.saveGraphAs(*this);
        case MsgResult::No:
            return true;
        default:
            return false;
        }
    }
    return true;
}

void TGraph::closeEvent(QCloseEvent* event) {
    // The flag makes the question, the slot's release and the removal from the window list happen
    // once, even if a second close event arrives before the window is deleted. A refused close
    // leaves it unset, so the next attempt asks again.
    if (!closed) {
        if (!CloseQuery()) {
            event->ignore();
            return;
        }
        closed = true;
        stopAutoScroll();
        table.ReleaseGraphSlot(this);
        host.removeFromWindowList(tag);
    }
    event->accept();
}

// ---- view ----

void TGraph::setScheme(const TAppearanceScheme& scheme) {
    Scheme = scheme;
    area->setBackground(schemeQColor(Scheme.BackgroundColor).rgb());
    Legend->update();
    redraw();
}

void TGraph::setAxis(int axis, qint64 origin, qint32 scale) {
    // An axis number out of range or not in use is ignored without a message. The scale is passed
    // through validAxisScale, while the origin is stored as given.
    if (axis < 0 || axis >= GraphAxisCount || !graphAxisUsed(axis))
        return;
    View.Axes[size_t(axis)].Origin = origin;
    View.Axes[size_t(axis)].Scale = validAxisScale(axis == TimeAxis, scale);
    redraw();
}

void TGraph::setShownChannels(ChannelMask mask) {
    for (int c = 0; c < PlotChannelCount; ++c) {
        QCheckBox* box = boxes[size_t(c)];
        // The plot's missing channels have disabled boxes, so their bits in the mask are dropped.
        const bool wanted = (mask & channelBit(c)) && box->isEnabled();
        if (box->isChecked() != wanted) {
            box->setChecked(wanted);
            ChannelBoxClick(c);
        }
    }
}

void TGraph::ChannelBoxClick(int channel) {
    setFocus();
    ChannelMask ticked = 0;
    // The mask is built anew from all boxes and not toggled for the one clicked, so it cannot
    // drift from what the boxes show.
    for (int c = 0; c < PlotChannelCount; ++c)
        if (boxes[size_t(c)]->isChecked())
            ticked |= channelBit(c);
    // At least one channel stays shown: unticking the last box ticks it again.
    if (ticked == 0) {
        boxes[size_t(channel)]->setChecked(true);
        ticked = channelBit(channel);
    }
    View.Ticked = ticked;
    View.PlotLeft = plotLeftFor(tickedChannelCount(ticked));
    if (channel == View.ActiveChannel) {
        // When the active channel is unticked, the next ticked one above it takes over, or else
        // the nearest below. With 1, 3 and 6 ticked and 3 active, unticking 3 makes 6 active, and
        // unticking 6 then makes 1 active. The first search starts at the channel itself, so one
        // that is still ticked stays active.
        int next = -1;
        for (int c = channel; c < PlotChannelCount && next < 0; ++c)
            if (ticked & channelBit(c))
                next = c;
        for (int c = channel - 1; c >= 0 && next < 0; --c)
            if (ticked & channelBit(c))
                next = c;
        if (next >= 0)
            View.ActiveChannel = next;
    } else if (ticked & channelBit(channel)) {
        // Ticking a box makes its channel active; unticking one that was not active leaves the
        // active channel as it is.
        View.ActiveChannel = channel;
    }
    redraw();
}

// ---- selection ----

void TGraph::setSelection(qint32 start, qint32 end) {
    // The view is not touched here. The document reports the selection it accepted through
    // selectionChanged, and showSelection copies that.
    Doc->setSelection(start, end);
}

void TGraph::SelectAll() {
    Doc->selectAll();
}

// The document's selection, shown in the view and the panels.
void TGraph::showSelection() {
    View.SelectionStart = Doc->selectionStart();
    View.SelectionEnd = Doc->selectionEnd();
    updateSelectionPanels();
    redraw();
}

// The panels show the ends and, while both are set, the length.
void TGraph::updateSelectionPanels() {
    // A negative end means not set, while 0 is a valid time and is shown. The ends 60 and 150 give
    // a length of 90.
    const qint32 start = View.SelectionStart;
    const qint32 end = View.SelectionEnd;
    // The trailing space keeps the right-aligned text off the panel's edge.
    auto text = [](qint64 seconds) { return FormatElapsed(int(seconds)) + ' '; };
    selectionPanels[0]->setText(start >= 0 ? text(start) : QString());
    selectionPanels[1]->setText(end >= 0 ? text(end) : QString());
    selectionPanels[2]->setText(start >= 0 && end >= 0 ? text(qint64(end) - start) : QString());
}

// The edit actions (and so the buttons and, while the window is active, the Edit menu) take
// the document's states.
void TGraph::showCommandStates() {
    // The states are matched to the actions by position, so this list has to keep the order of the
    // EditAction values that index editActions.
    const bool states[EditActionCount] = {Doc->canCut(),    Doc->canCopy(), Doc->canPaste(),
                                          Doc->canDelete(), Doc->canCrop(), Doc->canUndo(),
                                          Doc->canRedo()};
    for (int i = 0; i < EditActionCount; ++i)
        editActions[size_t(i)]->setEnabled(states[i]);
    updateCaption(); // a damaged plot is marked read-only there
}

QToolButton* TGraph::toolButton(const char* hint) const {
    for (QToolButton* b : ToolBar->findChildren<QToolButton*>())
        if (b->property("hint").toString() == QLatin1String(hint))
            return b;
    return nullptr;
}

bool TGraph::pasteEnabled() const {
    return Doc->canPaste();
}

void TGraph::updatePasteEnabled() {
    Doc->checkClipboard();
}

// ---- scaling ----

void TGraph::AutoScale(int channel) {
    // A channel that is not shown keeps its scale, and so does one for which ValueRange finds no
    // range. This check lets AutoScaleAll call it for every channel.
    if (!plotChannelDrawn(channel) || !(View.Ticked & channelBit(channel)))
        return;
    qint32 lowest = 0;
    qint32 highest = 0;
    if (!Data.ValueRange(channel, lowest, highest))
        return;
    autoScaleAxis(View, channel, lowest, highest);
    redraw();
}

void TGraph::AutoScaleAll() {
    for (int c = 0; c < PlotChannelCount; ++c)
        AutoScale(c);
}

void TGraph::FitWholePlot() {
    // The view goes to the plot's start before the time axis is fitted.
    goToPlotStart(View);
    fitTime(View);
    AutoScaleAll();
    // AutoScale redraws only when it scaled a channel, so the change of the time axis needs a
    // redraw of its own.
    redraw();
}

void TGraph::applyPendingAutoScale() {
    // Run once after opening, at the first paint or drawn frame, because the window gets its real
    // size only when it is shown. Clearing the flag keeps later paints from undoing the user's
    // zoom.
    AutoScaleAll();
    fitTime(View);
    AutoScalePending = false;
    redraw();
}

void TGraph::AutoScaleMenuPopup() {
    const QList<QAction*> items = AutoScaleMenu->actions();
    for (int c = 0; c < PlotChannelCount; ++c)
        items[c]->setEnabled(View.Ticked & channelBit(c));
}

// ---- painting ----

void TGraph::DrawGraphFrame(DisplaySurfaces& surfaces) {
    // Cleared before painting, so that a redraw asked for meanwhile, as by applyPendingAutoScale
    // below, is left for the next update cycle. An area too small to draw is not tried again each
    // cycle either.
    NeedsRedraw = false;
    if (!graphDrawable(area->width(), area->height()))
        return;
    // The clipper is bound to this window only while it is drawn, so it never outlives it.
    struct ClipperBinding {
        SurfaceClipper& clipper;
        SurfaceWindow* previous;
        // Runs on every way out of the function, a rethrown error included, and puts back the
        // window that was bound before.
        ~ClipperBinding() { clipper.setWindow(previous); }
    } binding{surfaces.Clipper, surfaces.Clipper.window()};
    try {
        surfaces.Clipper.setWindow(area);
        // The frame is painted in the screen's pixels (its measures times the device pixel
        // ratio), so that lines and text are sharp on a scaled screen.
        const qreal ratio = area->pixelRatio();
        const QRect frameRect(0, 0, View.PlotWidth, View.PlotHeight);
        // Rounded up, so that a part of a pixel at the edge is still covered: 501 at a ratio of
        // 1.25 is 626.25 and becomes 627.
        const QRect deviceRect(0, 0, qCeil(View.PlotWidth * ratio), qCeil(View.PlotHeight * ratio));
        // A window larger than the screen the buffer was made for (a second monitor, a scaled
        // screen) would be painted in part only: the buffer grows to the frame.
        const QSize buffer = surfaces.BackBuffer.size();
        if (buffer.width() < deviceRect.width() || buffer.height() < deviceRect.height())
            surfaces.BackBuffer = DisplaySurface(buffer.expandedTo(deviceRect.size()));
        {
            QImage& dc = surfaces.BackBuffer.deviceContext();
            dc.setDevicePixelRatio(ratio);
            struct RatioBack {
                QImage& image;
                ~RatioBack() { image.setDevicePixelRatio(1); } // the buffer is shared
            } back{dc};
            // Declared after the ratio's guard, so it is destroyed first: painting has ended
            // before the ratio is set back, and both are done before the blt below.
            QPainter p(&dc);
            // The shared buffer may be larger than this frame; the clip keeps the painting within
            // the part that is copied.
            p.setClipRect(frameRect);
            GraphPainter(View, Data, Scheme).DrawGraphFrame(p);
        }
        // The copy works in device pixels, so the margin is scaled by the ratio like the frame
        // itself.
        const int margin = qRound(GraphFrameMargin * ratio);
        surfaces.PrimarySurface.blt(QPoint(margin, margin), surfaces.BackBuffer, deviceRect);
    } catch (const DisplayError& e) {
        // A lost surface costs only this frame. Other display errors go on to the caller, such as
        // the paint request handler, which shows them.
        if (e.code() != DisplayError::SurfaceLost)
            throw;
    }
    // A window the screen has not asked to paint yet (one hidden behind a maximized window)
    // still gets its first paint's scaling from the update cycle's frame.
    if (AutoScalePending && area->isVisible())
        applyPendingAutoScale();
}
