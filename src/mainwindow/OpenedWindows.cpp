// The windows of the last run: the "Opened ..." entries of ZEPLink.ini. They form a block at
// the end of the file, removed and written anew at every exit. Each kind of window has a
// restore step, run in order when the main window is first shown, and a store step, run in
// the same order at exit; a new kind of window adds its two steps to the lists below.

#include "graph/GraphNames.h"
#include "graph/gui/GraphSlots.h"
#include "mainwindow/ConfigEntries.h"
#include "mainwindow/OpenedGraphs.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/MessageBox.h"
#include "platform/ZepError.h"
#include "readings/ReadingWindow.h"
#include "readings/ReadingWindows.h"

#include <QFileInfo>

void TMain::restoreOpenedWindows() {
    restoreOpenedReadings();
    // The windows that cannot come back are told at once, in one message.
    const QStringList failures = restoreOpenedGraphs(*Graphs, Settings);
    if (!failures.isEmpty())
        showMessageBox(MsgIcon::Warning, MsgButtons::Ok, unopenedWindowsText(failures));
    restoreRecentFiles();
}

void TMain::storeOpenedWindows() {
    removeOpenedBlock(Settings);
    storeOpenedReadings();
    saveOpenedGraphs(*Graphs, Settings);
    storeRecentFiles();
}

// "Opened reading N" = kind left top, as long as the entries go on without a gap.
void TMain::restoreOpenedReadings() {
    for (int n = 0;; ++n) {
        const auto value = Settings.value(openedReadingKey(n));
        if (!value)
            break;
        try {
            const OpenedReading entry = parseOpenedReading(*value);
            const auto kind = readingKindFromTag(entry.kind);
            if (!kind)
                continue;
            if (TReading* window = openReading(*kind))
                window->moveTo(QPoint(entry.left, entry.top));
        } catch (const EConvertError&) {
            // An entry that does not read is skipped; the others still open.
        }
    }
}

void TMain::storeOpenedReadings() {
    int n = 0;
    for (TReading* reading : Readings->openReadings()) {
        const QPoint at = reading->position();
        Settings.setValue(openedReadingKey(n++),
                          formatOpenedReading({reading->Tag(), at.x(), at.y()}));
    }
}

// "Opened last N" = <file name>: the recent files of the File menu, in their order, as many
// as the menu keeps. A name without its folder would open whatever file of that name the
// current folder holds: it is left out.
void TMain::restoreRecentFiles() {
    for (int n = 0; RecentFiles.size() < MaxRecentFiles; ++n) {
        const auto value = Settings.value(openedLastKey(n));
        if (!value)
            break;
        const QString file = parseOpenedLast(*value);
        if (QFileInfo(file).isAbsolute())
            RecentFiles << file;
    }
}

void TMain::storeRecentFiles() {
    int n = 0;
    for (const QString& file : RecentFiles)
        if (fitsOpenedEntry(file))
            Settings.setValue(openedLastKey(n++), formatOpenedLast(file));
}
