#pragma once
// A main window stand-in for the reading windows: values, settings, window list and help
// calls kept in plain fields, the display surfaces made from the built sprite sheet.

#include "platform/SettingsList.h"
#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingHost.h"
#include "readings/SpriteLayout.h"

#include <QMdiArea>
#include <QStringList>
#include <memory>

class TReadingSetup;

struct FakeReadingHost : ReadingHost {
    FakeReadingHost();
    ~FakeReadingHost() override;

    ReadingValues values;
    SettingsList list;
    bool autoOn = false;
    bool blink = true;
    std::unique_ptr<DisplaySurfaces> surfaces;
    std::unique_ptr<QMdiArea> area;
    QStringList windowList;
    QList<int> helpShown;
    TReadingSetup* setup = nullptr;

    ReadingValues readingValues() const override { return values; }
    SettingsList& settings() override { return list; }
    bool autoPowerOn() const override { return autoOn; }
    bool blinkOn() const override { return blink; }
    DisplaySurfaces* displaySurfaces() override { return surfaces.get(); }
    QMdiArea* mdiArea() override { return area.get(); }
    void addToWindowList(const QString& name, int tag) override;
    void removeFromWindowList(int tag) override;
    void showHelp(int context) override { helpShown << context; }
    TReadingSetup* readingSetup() override { return setup; }
};

// The pixels of rect in image.
QImage pixelsOf(const QImage& image, const QRect& rect);
// Whether the rectangle of the sheet landed at x, y of the picture unchanged.
bool landed(const QImage& picture, const QImage& sheet, const sprites::Box& box, int x, int y);
