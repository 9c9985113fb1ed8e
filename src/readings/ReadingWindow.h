#pragma once
// The reading windows: fixed-size MDI children with caption "Reading" that show one of the
// monitor's values as an LCD picture composed from the sprite sheet. The picture is made by
// ReadingWindows::paint (from the tick and from paint requests); the window shows its frame
// image and handles the power button, the value area and the hint.

#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingKind.h"
#include "readings/ReadingValues.h"

#include <QImage>
#include <QWidget>
#include <optional>

class QMdiSubWindow;
class ReadingHost;
class ReadingWindows;

// The fields of a reading window that its picture depends on.
struct ReadingState {
    ReadingKind kind = ReadingKind::Voltage;
    bool ValueAreaPressed = false;
    bool PowerOn = false;
    quint16 MaximumValue = 0;   // kinds 1, 2, 3, in the unit of the value
    quint16 ValueColor = 0;     // LcdColor, kinds 1, 2, 3, 6
    quint16 BarColor = 0;       // LcdColor, kinds 1, 2, 3
    quint16 IndicatorColor = 0; // LcdColor, kind 1
    quint16 PreciseMode = 0;    // kind 6: 1 shows hundredths of a degree

    bool operator==(const ReadingState&) const = default;
};

// Fixed facts of each kind.
struct ReadingKindInfo {
    QSize clientSize;
    int helpContext;
    const char* windowListName; // the name of its WindowList entry
    const char* settingsKey;    // null for the kinds without settings
    const char* creationError;
    bool minMaxButtons;
    quint16 initialMaximum;
};
const ReadingKindInfo& readingKindInfo(ReadingKind kind);

class TReading : public QWidget, public SurfaceWindow, public ReadingState {
    Q_OBJECT
public:
    ~TReading() override;

    int Tag() const { return readingTag(kind); }
    int helpContext() const { return readingKindInfo(kind).helpContext; }
    // The MDI child frame holding this window.
    QMdiSubWindow* subWindow() const { return frame; }
    // Left and top of the window in the MDI area (the "Opened reading N" numbers).
    QPoint position() const;
    void moveTo(QPoint topLeft);

    // The state-of-charge hint, and whether hovering shows it now.
    QString hintText() const { return hint; }
    bool hintEnabled() const { return hintActive; }
    void setHintText(const QString& text) { hint = text; }

    // SurfaceWindow
    QImage& frameImage() override { return picture; }
    void frameChanged(const QRect& rect) override;
    bool hasPicture() const { return pictured; }
    // The picture as the window shows it on its screen: enlarged by the whole part of the
    // device pixel ratio, pixel for pixel (the LCD stays crisp), its devicePixelRatio set to
    // that factor; the picture itself at a ratio below 2.
    const QImage& screenPicture();

protected:
    TReading(ReadingHost& host, ReadingWindows& readings, ReadingKind kind);
    friend class ReadingWindows;

    // FormCreate: WindowList entry and the initial fields (settings key, AutoPowerOn).
    void FormCreate();
    void FormMouseDown(QPoint at, Qt::KeyboardModifiers modifiers);
    void FormDblClick();
    void FormMouseMove(QPoint at);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void readSettings();
    ReadingHost& host;
    ReadingWindows& readings;
    QMdiSubWindow* frame = nullptr;
    QImage picture;
    QImage enlarged; // screenPicture(), made again when the picture changes
    bool enlargedStale = true;
    bool pictured = false;
    // What the picture was composed from: the same again gives the same pixels.
    struct Shown {
        ReadingState state;
        ReadingValues values;
        bool blinkOn;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown;
    bool listed = false;
    QString hint;
    bool hintActive = false;
};

class TVoltageReading : public TReading {
public:
    TVoltageReading(ReadingHost& host, ReadingWindows& readings)
        : TReading(host, readings, ReadingKind::Voltage) {}
};
class TCurrentReading : public TReading {
public:
    TCurrentReading(ReadingHost& host, ReadingWindows& readings)
        : TReading(host, readings, ReadingKind::Current) {}
};
class TAmphourReading : public TReading {
public:
    TAmphourReading(ReadingHost& host, ReadingWindows& readings)
        : TReading(host, readings, ReadingKind::Amphour) {}
};
class TStateOfChargeReading : public TReading {
public:
    TStateOfChargeReading(ReadingHost& host, ReadingWindows& readings)
        : TReading(host, readings, ReadingKind::StateOfCharge) {}
};
class TTimeToGoReading : public TReading {
public:
    TTimeToGoReading(ReadingHost& host, ReadingWindows& readings)
        : TReading(host, readings, ReadingKind::TimeToGo) {}
};
class TTemperatureReading : public TReading {
public:
    TTemperatureReading(ReadingHost& host, ReadingWindows& readings)
        : TReading(host, readings, ReadingKind::Temperature) {}
};
