/*
 * A modal dialog that shows the counts of a running recording, with an optional graph beside them.
 * FormShow begins the session, exec enters the modal loop only if that worked, and each written
 * step refreshes the labels. Stop and a write error close the dialog as accepted and pass the
 * session to onStopped; Cancel and the close box end the session themselves and close as rejected.
 * Once the shared finished flag is set, the buttons and the close box leave the session alone.
 */
#include "recording/gui/NewRecording.h"

#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* valueLabel(QWidget* parent, int y) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts 2 pixels right of the captions, which end at 10 + 128 = 138.
    label->setGeometry(140, y, 96, 18);
    return label;
}

void captionLabel(const QString& text, QWidget* parent, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(10, y, 128, 18);
}

// The counts' column, as the window is without its graph.
constexpr int ColumnWidth = 265;
// The check box ends at 170 + 20 = 190, which leaves 8 pixels below it.
constexpr int ColumnHeight = 198;
// A first look at the graph: a window of this size; at least this much after.
constexpr QSize GraphWindowSize(900, 400);
// Has to stay wider than the column: at 560 the graph still gets 560 - 265 - 8 = 287.
constexpr QSize SmallestGraphWindow(560, 300);

} // namespace

TNewRecording::TNewRecording(TZEP60& monitor, QString capturePath, QWidget* parent,
                             Recorder::FreeSpaceSource freeSpace)
    : QDialog(parent), capture(std::move(capturePath)), Session(monitor, std::move(freeSpace)) {
    setWindowTitle(QStringLiteral("New Recording"));
    setModal(true);

    StatusLabel = new QLabel(this);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setAutoFillBackground(true);
    StatusLabel->setGeometry(8, 8, 249, 20);

    StatusGroup = new QGroupBox(QStringLiteral("Recording Status"), this);
    StatusGroup->setGeometry(8, 34, 249, 92);
    captionLabel(QStringLiteral("Time recorded : "), StatusGroup, 20);
    TimeValue = valueLabel(StatusGroup, 20);
    captionLabel(QStringLiteral("Events captured :"), StatusGroup, 42);
    CapturedValue = valueLabel(StatusGroup, 42);
    captionLabel(QStringLiteral("Events left on drive :"), StatusGroup, 64);
    LeftValue = valueLabel(StatusGroup, 64);

    StopButton = new QPushButton(QStringLiteral("&Stop"), this);
    StopButton->setGeometry(48, 136, 75, 26);
    StopButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setGeometry(142, 136, 75, 26);
    ShowGraphBox = new QCheckBox(QStringLiteral("Show &graph"), this);
    ShowGraphBox->setGeometry(12, 170, 240, 20);
    ShowGraphBox->setChecked(true);
    ShowGraphBox->setEnabled(false); // until there is a graph to show
    connect(ShowGraphBox, &QCheckBox::toggled, this, [this](bool show) {
        applyGraphShown();
        emit showGraphToggled(show);
    });
    connect(StopButton, &QPushButton::clicked, this, &TNewRecording::StopButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TNewRecording::CancelButtonClick);
    connect(&Session, &RecordingSession::stepped, this, &TNewRecording::UpdateStep);
    connect(&Session, &RecordingSession::failed, this, &TNewRecording::writeFailed);
    showStatus(false, false);
    refreshLabels();
    applyGraphShown();
}

TNewRecording::~TNewRecording() = default;

void TNewRecording::setGraph(QWidget* graph, QWidget* controls) {
    Graph = graph;
    GraphControls = controls;
    // The window becomes the parent and so deletes both widgets with itself. Changing the parent
    // also hides a widget, so applyGraphShown has to follow.
    Graph->setParent(this);
    GraphControls->setParent(this);
    ShowGraphBox->setEnabled(true);
    applyGraphShown();
}

bool TNewRecording::graphShown() const {
    // The box is checked before there is a graph, so the check alone is not enough.
    return Graph && ShowGraphBox->isChecked();
}

void TNewRecording::setShowGraph(bool show) {
    // Keeps the toggled handler from running: showGraphToggled is not emitted for a change made by
    // the program, and the layout has to be applied here.
    const QSignalBlocker quiet(ShowGraphBox);
    ShowGraphBox->setChecked(show);
    applyGraphShown();
}

void TNewRecording::applyGraphShown() {
    const bool shown = graphShown();
    if (Graph) {
        Graph->setVisible(shown);
        GraphControls->setVisible(shown);
    }
    if (!shown) {
        setFixedSize(ColumnWidth, ColumnHeight);
        setSizeGripEnabled(false);
        return;
    }
    // Taken first: the new smallest size resizes the window, which would be kept instead.
    const QSize wanted = graphWindowSize.isValid() ? graphWindowSize : GraphWindowSize;
    setMinimumSize(SmallestGraphWindow);
    // Lifts the maximum that setFixedSize left, which would hold the window at 265 by 198.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    resize(wanted);
    // Called directly because resize may send no event now: it is put off while the window is
    // hidden and left out when the size is unchanged.
    layoutGraph();
}

void TNewRecording::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Without this test, hiding the graph would store the column's small size as the one to come
    // back to.
    if (graphShown())
        graphWindowSize = size(); // kept for the next time the graph is shown
    layoutGraph();
}

void TNewRecording::layoutGraph() {
    if (!graphShown())
        return;
    // The counts keep their column on the left, the controls under them; the graph takes
    // the rest.
    GraphControls->setGeometry(12, ColumnHeight + 4, ColumnWidth - 20,
                               std::max(0, height() - ColumnHeight - 12));
    // In a window of 900 by 400 the controls get a height of 190 and the graph 627 by 384. The max
    // calls keep a small window from giving negative sizes.
    Graph->setGeometry(ColumnWidth, 8, std::max(0, width() - ColumnWidth - 8),
                       std::max(0, height() - 16));
}

void TNewRecording::setChoice(const RecordingChoice& choice) {
    Session.setChoice(choice);
}

void TNewRecording::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

int TNewRecording::exec() {
    // On failure FormShow has already shown the error, so the modal loop is never entered.
    if (!FormShow())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool TNewRecording::FormShow() {
    finished = false;
    blinkRed = true;
    // Comes before begin, which already sends the start records through the session's signals; a
    // listener has to be ready by then.
    emit opening();
    try {
        Session.begin(capture, RecordingSession::Start::AtOnce);
    } catch (const DataFileError& e) {
        // No recording runs, so a later close must not abandon the session.
        finished = true;
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.message());
        return false;
    }
    showStatus(true, true);
    refreshLabels();
    return true;
}

void TNewRecording::UpdateStep() {
    // One flip per step makes the label blink: red from FormShow, plain after the first step, red
    // after the second.
    blinkRed = !blinkRed;
    showStatus(true, blinkRed);
    refreshLabels();
}

void TNewRecording::StopButtonClick() {
    if (finished)
        return;
    const bool stopped = Session.stop();
    showStatus(false, false);
    refreshLabels();
    // A failed stop is only reported; what was captured before it still goes on to onStopped.
    if (!stopped)
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, Session.cause());
    convertAndClose();
}

void TNewRecording::CancelButtonClick() {
    if (finished)
        return;
    finished = true;
    Session.cancel();
    showStatus(false, false);
    done(QDialog::Rejected);
}

void TNewRecording::reject() {
    // Normally this hides the dialog through done. It is still visible when finished was already
    // set, and then the base class closes it.
    CancelButtonClick();
    if (isVisible())
        QDialog::reject();
}

void TNewRecording::closeEvent(QCloseEvent* event) {
    if (!finished) {
        finished = true;
        // Unlike Cancel, closing the window while recording keeps the capture for recovery.
        const RecordingOutcome outcome = Session.abandon();
        showStatus(false, false);
        if (!outcome.cause.isEmpty())
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, outcome.cause);
    }
    event->accept();
    // Runs even when the session had ended before, so the modal loop gets its result.
    done(QDialog::Rejected);
}

void TNewRecording::writeFailed(const QString& cause) {
    showStatus(false, false);
    refreshLabels();
    showMessageBox(MsgIcon::Error, MsgButtons::Ok, cause);
    // The session has closed the capture before it emits failed, so no stop is needed here.
    convertAndClose();
}

void TNewRecording::convertAndClose() {
    finished = true;
    // The window is hidden and its result set before onStopped runs. Inside exec, the caller gets
    // control back only after onStopped has returned.
    done(QDialog::Accepted);
    if (onStopped)
        onStopped(Session);
}

void TNewRecording::showStatus(bool recordingNow, bool red) {
    StatusLabel->setText(recordingNow ? QStringLiteral("[ Recording ]")
                                      : QStringLiteral("[ Stopped ]"));
    QPalette p = StatusLabel->palette();
    // The plain colour comes from the dialog's palette, since the label's own Window colour may be
    // red from the last call. It shows because the label fills its background.
    p.setColor(QPalette::Window, red ? QColor(Qt::red) : palette().color(QPalette::Button));
    StatusLabel->setPalette(p);
}

void TNewRecording::refreshLabels() {
    // The counts are read from the recorder each time, so after a stop or a write error the labels
    // show its final state.
    const Recorder& rec = Session.recorder();
    TimeValue->setText(rec.recordedTimeText());
    CapturedValue->setText(rec.eventsCapturedText());
    LeftValue->setText(rec.eventsLeftText());
}
