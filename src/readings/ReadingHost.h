#pragma once
// What a reading window needs from the main window. The main window implements it; tests
// give a small fake.

#include "readings/ReadingValues.h"

#include <QString>

class DisplaySurfaces;
class QMdiArea;
class SettingsList;
class TReadingSetup;

class ReadingHost {
public:
    virtual ~ReadingHost() = default;

    // The monitor's current values (MonitorValues and the settings record's fields).
    virtual ReadingValues readingValues() const = 0;
    // The configuration list; readings read their settings keys, Reading Setup sets them.
    virtual SettingsList& settings() = 0;
    // "Auto power on": new readings start switched on.
    virtual bool autoPowerOn() const = 0;
    // The tick's blink phase: blinking elements are lit while it is true.
    virtual bool blinkOn() const = 0;
    // The system's decimal separator, as the readings' boxes show it.
    virtual QChar decimalSeparator() const { return QLatin1Char('.'); }
    // The display surfaces made at start; null when there are none (nothing is painted then).
    virtual DisplaySurfaces* displaySurfaces() = 0;
    // The frame's MDI area, in which reading windows are opened.
    virtual QMdiArea* mdiArea() = 0;
    // The window list of the Window menu: one name=tag line per open child window.
    virtual void addToWindowList(const QString& name, int tag) = 0;
    virtual void removeFromWindowList(int tag) = 0;
    // Opens the help window at a help context number.
    virtual void showHelp(int context) = 0;
    // The Reading Setup dialog created at start; null while it does not exist.
    virtual TReadingSetup* readingSetup() = 0;
};
