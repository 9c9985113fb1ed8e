#pragma once
// TGraph, the graph window: an MDI child showing one plot. A tool bar across the top (tools,
// auto-scale, the edit buttons, the position and value panels), the channel panel on the
// right (legend strip and one check box per channel), the selection panels at the bottom and
// the drawing area, in which the plot frame is painted by the main window's update cycle.
// The window shows one GraphDocument (working file, name, modified flag, selection, undo
// list), which it owns, and the point data loaded from its working file.

#include "appearance/AppearanceScheme.h"
#include "graph/GraphAxis.h"
#include "graph/GraphPlotData.h"
#include "plot/EditPasses.h"
#include "plot/GraphDocument.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class GraphDrawingArea;
class GraphHost;
class GraphSlots;

class QAction;
class QCheckBox;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolButton;
class DisplaySurfaces;

enum class GraphTool { Pointer, ZoomIn, ZoomOut };

class TGraph : public QWidget {
    Q_OBJECT
public:
    TGraph(GraphHost& host, GraphSlots& table, int tag, int slot);
    ~TGraph() override; // Destroy: the working file and every undo snapshot are deleted

    int Tag() const { return tag; }
    int Slot() const { return slot; }
    QMdiSubWindow* subWindow() const { return frame; }
    void setSubWindow(QMdiSubWindow* subWindow) { frame = subWindow; }

    // ---- document (kept by the GraphDocument; these forward to it) ----
    GraphDocument& document() const { return *Doc; }
    const QString& DocumentName() const;
    // Sets the name; the caption (its file part) and the window list entry follow.
    void SetDocumentName(const QString& name);
    bool Modified() const;
    // The caption gains " *" while modified.
    void SetModified(bool flag);
    const QString& WorkingFile() const;
    // Takes over the working file and loads it (or takes the data already loaded from it):
    // channels scanned (present ones enabled and ticked in code order), point lists loaded,
    // PlotLength set. False, with the reason, when it cannot be read.
    bool SetWorkingFile(const QString& file, QString* error = nullptr,
                        GraphPlotData* loaded = nullptr);
    qint32 PlotLength() const { return View.PlotLength; }

    // The close query: asks to save an unsaved or modified plot; false when the user cancels
    // (or Save As did not save).
    bool CloseQuery();

    // ---- view ----
    const GraphView& view() const { return View; }
    const GraphPlotData& plotData() const { return Data; }
    const TAppearanceScheme& scheme() const { return Scheme; }
    // A new viewing scheme: colours of the frame, the window and the legend.
    void setScheme(const TAppearanceScheme& scheme);
    // Origin and scale of an axis as the configuration restores them (scale rounded down to
    // a power of two, at least 1; the time axis down to FinestTimeScale).
    void setAxis(int axis, qint64 origin, qint32 scale);
    // The ticked channels (among the present ones; at least one stays ticked).
    void setShownChannels(ChannelMask mask);
    ChannelMask shownChannels() const { return View.Ticked; }

    // Both ends at once, by the document's selection rule.
    void setSelection(qint32 start, qint32 end);
    qint32 SelectionStart() const { return View.SelectionStart; }
    qint32 SelectionEnd() const { return View.SelectionEnd; }
    void SelectAll();

    int ActiveChannel() const { return View.ActiveChannel; }
    GraphTool tool() const { return Tool; }
    void setTool(GraphTool tool);

    // Set by every change of the view; the update cycle redraws and clears it.
    bool NeedsRedraw = false;
    // Set when a plot has just been loaded: the first paint auto-scales and fits the time.
    bool AutoScalePending = false;
    // The first paint's re-scaling: every ticked drawn channel auto-scaled, time fitted.
    void applyPendingAutoScale();

    // Paints the frame into the back buffer and copies it to the drawing area. Nothing while
    // the drawing area is 22 pixels or less either way; a lost surface skips the frame; other
    // display errors are thrown.
    void DrawGraphFrame(DisplaySurfaces& surfaces);

    // ---- view commands ----
    void ZoomIn(int axis, int pixel);
    void ZoomOut(int axis, int pixel);
    void AutoScale(int channel); // a drawn, ticked channel
    void AutoScaleAll();
    // The whole plot in view: the time origin at the start, the time scale fitted and every
    // ticked channel auto-scaled (the Auto-scale menu's "Whole plot" and the F key).
    void FitWholePlot();

    // ---- editing (GraphEditing.cpp): do nothing while the document does not allow them ----
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Crop();
    void EditUndo();
    void EditRedo();
    // After an edit, undo or redo: channels rescanned, lines reloaded, the view kept within
    // the plot, and the pending selection (-1: none) applied.
    // unchangedBefore: the edit's EditResult::UnchangedBefore (what the reload may keep).
    void ReloadAfterEdit(qint64 selectionStart = -1, qint64 selectionEnd = -1,
                         qint64 unchangedBefore = 0);

    // ---- edit commands: the window's own actions behind its tool buttons ----
    enum EditAction {
        CutAction,
        CopyAction,
        PasteAction,
        DeleteAction,
        CropAction,
        UndoAction,
        RedoAction,
        EditActionCount
    };
    QAction* editAction(EditAction which) const { return editActions[size_t(which)]; }
    QToolButton* toolButton(const char* hint) const;
    bool pasteEnabled() const;
    // Looks whether the clipboard file exists (Paste follows).
    void updatePasteEnabled();

    // ---- parts, for the main window and tests ----
    GraphDrawingArea* drawingArea() const { return area; }
    QCheckBox* channelBox(int channel) const { return boxes[size_t(channel)]; }
    QLabel* positionPanel() const { return PositionPanel; }
    QLabel* valuePanel() const { return ValuePanel; }
    QLabel* selectionPanel(int index) const { return selectionPanels[size_t(index)]; }
    QMenu* autoScaleMenu() const { return AutoScaleMenu; }
    bool autoScrolling() const;

    // Input as the drawing area hands it over, in drawing area coordinates.
    void DrawingAreaMouseDown(QPoint at);
    void DrawingAreaMouseMove(QPoint at);
    void DrawingAreaMouseUp();
    // A wheel turn at a point: over a ruler it pans that axis; over the plot area it zooms
    // time about the pointer, pans time with Shift (or a sideways turn) and zooms the active
    // channel's values about the pointer with Ctrl.
    void DrawingAreaWheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers = {},
                          bool sideways = false);
    void AutoScrollTimerTimer();
    // Fast panning while Shift is held.
    bool Fast = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
    void buildChannelPanel();
    void buildSelectionPanels();
    // The view's time place, kept with each undo step.
    TimePlace timePlace() const;
    // An edit's result: its error shown, or the window reloaded with that selection.
    bool finishEdit(const EditResult& result, qint64 selectionStart, qint64 selectionEnd);
    void putBack(bool copied, const std::optional<TimePlace>& place, qint64 unchangedBefore);
    void showCommandStates();
    void showSelection();
    void layoutParts();
    void updateCaption();
    void updateSelectionPanels();
    void ChannelBoxClick(int channel);
    void AutoScaleMenuPopup();
    void redraw() { NeedsRedraw = true; }
    void updateFrameMeasures();
    void showPointerValues(QPoint plotPoint);
    // Pans a region's axis; the wheel and the keys move it by at least one unit.
    void pan(int region, qint64 baseOrigin, int pixelDelta, bool atLeastOneUnit = false);
    void plotAreaWheel(QPoint plotPoint, int delta, Qt::KeyboardModifiers modifiers, bool sideways);
    // + - arrows Home End F: true when the key was one of them.
    bool navigationKey(QKeyEvent* event);
    void stopAutoScroll();
    QPoint toPlot(QPoint areaPoint) const;

    GraphHost& host;
    GraphSlots& table;
    int tag;
    int slot;
    QMdiSubWindow* frame = nullptr;
    GraphDocument* Doc = nullptr; // a child of the window
    bool closed = false;

    // What is painted from; its selection, length and channels copy the document's as they
    // change.
    GraphView View;
    GraphPlotData Data;
    TAppearanceScheme Scheme;
    GraphTool Tool = GraphTool::Pointer;

    // Drag state.
    bool dragging = false;
    QPoint downPoint;      // plot coordinates
    int downRegion = -1;   // GraphRegion at mouse-down
    qint64 downOrigin = 0; // the dragged axis's origin at mouse-down
    qint64 selectionAnchor = 0;
    bool overSelectionStart = false;
    bool overSelectionEnd = false;
    QPoint lastPoint;  // plot coordinates of the last mouse position
    int wheelRest = 0; // a zooming wheel's turn short of a notch (fine-stepped wheels)
    QTimer* AutoScrollTimer = nullptr;

    // Parts.
    QWidget* ToolBar = nullptr;
    QToolButton* PointerButton = nullptr;
    QToolButton* ZoomInButton = nullptr;
    QToolButton* ZoomOutButton = nullptr;
    QToolButton* AutoScaleButton = nullptr;
    QMenu* AutoScaleMenu = nullptr;
    QToolButton* CutButton = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* PasteButton = nullptr;
    QToolButton* DeleteButton = nullptr;
    QToolButton* CropButton = nullptr;
    QToolButton* UndoButton = nullptr;
    QToolButton* RedoButton = nullptr;
    std::array<QAction*, EditActionCount> editActions{};
    QLabel* PositionPanel = nullptr;
    QLabel* ValuePanel = nullptr;
    QWidget* ChannelPanel = nullptr;
    QWidget* Legend = nullptr;
    std::array<QCheckBox*, PlotChannelCount> boxes{};
    QWidget* BottomPanel = nullptr;
    std::array<QLabel*, 3> selectionPanels{}; // start, end, length
    GraphDrawingArea* area = nullptr;
};
