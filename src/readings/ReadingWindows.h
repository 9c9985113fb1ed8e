#pragma once
// The open reading windows, at most one per kind, and the painting routines the tick calls.
// The main window owns one ReadingWindows and implements ReadingHost for it.

#include "readings/ReadingKind.h"
#include "readings/ReadingWindow.h"

#include <QList>
#include <QPointer>
#include <array>

class ReadingHost;

class ReadingWindows {
public:
    explicit ReadingWindows(ReadingHost& host);
    ReadingWindows(const ReadingWindows&) = delete;
    ReadingWindows& operator=(const ReadingWindows&) = delete;

    // Voltage1Click and its five siblings: opens the reading of that kind as a child of the
    // host's MDI area unless one is open already. Returns the window (also one that was
    // already open), or null after showing the kind's creation error.
    TReading* open(ReadingKind kind);
    void Voltage1Click() { open(ReadingKind::Voltage); }
    void Current1Click() { open(ReadingKind::Current); }
    void Amphours1Click() { open(ReadingKind::Amphour); }
    void Stateofcharge1Click() { open(ReadingKind::StateOfCharge); }
    void Timetogo1Click() { open(ReadingKind::TimeToGo); }
    void Temperature1Click() { open(ReadingKind::Temperature); }

    // The open window of that kind (MDIExist for Tags 1..6), or null.
    TReading* find(ReadingKind kind) const;
    bool isOpen(ReadingKind kind) const { return find(kind) != nullptr; }
    // The open windows in kind order (the order of the "Opened reading N" entries).
    QList<TReading*> openReadings() const;

    // Paints the open reading of that kind completely: composes it in the back buffer and
    // copies it into the window. A lost surface ends the routine silently; other display
    // errors are thrown. Nothing happens when the kind is closed or there are no surfaces.
    void paint(ReadingKind kind);
    // A reading whose values, settings and blink phase are those of its last picture keeps
    // that picture. After the surfaces were restored every reading is composed again.
    void forgetPictures();
    // The tick's step: paints every open reading, voltage to temperature.
    void paintAll();
    void PaintVoltageReading() { paint(ReadingKind::Voltage); }
    void PaintCurrentReading() { paint(ReadingKind::Current); }
    void PaintAmphourReading() { paint(ReadingKind::Amphour); }
    void PaintStateOfChargeReading() { paint(ReadingKind::StateOfCharge); }
    void PaintTimeToGoReading() { paint(ReadingKind::TimeToGo); }
    void PaintTemperatureReading() { paint(ReadingKind::Temperature); }

private:
    friend class TReading;
    void forget(TReading* reading);
    ReadingHost& host;
    std::array<QPointer<TReading>, 7> windows; // by Tag; slot 0 unused
};
