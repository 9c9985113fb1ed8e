// The update cycle: every 25 ms the readings are painted from the monitor's current values and
// the status bar follows the link. The monitor component's signals drive the rest: a monitor
// that has just appeared is asked for its firmware version, an unasked settings record reloads
// the setup dialog, and an answer ends the wait before a setup or history dialog opens. Also
// the quiet reconnection after the serial device hung up.

#include "graph/gui/GraphSlots.h"
#include "mainwindow/ZEPLinkMain.h"
#include "platform/FixedPointText.h"
#include "platform/MessageBox.h"
#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingWindows.h"

#include <QLabel>
#include <QTimer>

void TMain::Tick() {
    if (DirectDraw && DirectDraw->PrimarySurface.isLost()) {
        try {
            RestoreSurfaces();
        } catch (const DisplayError&) {
            return; // the next tick tries again
        }
    }

    ++TickCounter;
    // 13 ticks lit, 12 dark; the slower system speeds do not blink.
    BlinkOn = Options.SystemSpeed != 0 || TickCounter % 25 <= 12;

    try {
        Readings->paintAll();
        Graphs->redrawPending();
    } catch (const DisplayError& e) {
        // One report at a time: the ticks go on while the box is shown.
        if (!reportingTickError) {
            reportingTickError = true;
            showMessageBox(MsgIcon::Error, MsgButtons::Ok, e.text());
            reportingTickError = false;
        }
    }

    UpdateStatusBar();
}

void TMain::monitorPresenceChanged(bool present) {
    if (present && !LinkWasActive)
        ZEP60->GetFirmwareVersion();
    LinkWasActive = present;
}

void TMain::settingsRecordArrived() {
    if (RequestRetry.AwaitingSetup)
        RequestRetry.SetupAnswered = true;
    else
        emit functionDumpArrived();
}

void TMain::historyRecordArrived() {
    if (RequestRetry.AwaitingHistory)
        RequestRetry.HistoryAnswered = true;
}

void TMain::UpdateStatusBar() {
    StatusPanels[0]->setText(ZEP60->MonitorPresent ? "Active" : "Lost");
    if (ZEP60->FirmwareVersion != 0)
        StatusPanels[1]->setText(FormatFixed(ZEP60->FirmwareVersion, 2));
}

void TMain::RestoreSurfaces() {
    if (DirectDraw)
        DirectDraw->restoreSurfaces();
    Readings->forgetPictures();
}

void TMain::ZEP60Setup1Click() {
    ZEP60->GetFunctionDump();
    RequestRetry.AwaitingSetup = true;
    RequestRetry.RetryCountdown = MonitorRequestRetry::Looks;
    RetryTimer->start();
}

void TMain::History1Click() {
    ZEP60->GetHistoryDump();
    RequestRetry.AwaitingHistory = true;
    RequestRetry.RetryCountdown = MonitorRequestRetry::Looks;
    RetryTimer->start();
}

void TMain::RetryTimerTimer() {
    RetryTimer->stop();
    if (RequestRetry.AwaitingSetup && RequestRetry.SetupAnswered) {
        RequestRetry.AwaitingSetup = false;
        RequestRetry.SetupAnswered = false;
        RequestRetry.RetryCountdown = 0;
        emit setupDialogRequested();
    }
    if (RequestRetry.AwaitingHistory && RequestRetry.HistoryAnswered) {
        RequestRetry.AwaitingHistory = false;
        RequestRetry.HistoryAnswered = false;
        RequestRetry.RetryCountdown = 0;
        emit historyDialogRequested();
    }
    if (RequestRetry.RetryCountdown > 0) {
        --RequestRetry.RetryCountdown;
        RetryTimer->start();
    }
}

// The device went away (an adapter pulled out): the link is closed and the status bar shows
// "Lost" at the next tick. The same device is opened again every 2 s, without messages.
void TMain::linkHungUp() {
    if (!destroyed)
        ReconnectTimer->start();
}

void TMain::tryReconnect() {
    if (ZEP60->LinkOpen || ZEP60->tryOpenLink(int(ZEP60->Port()) + 1))
        ReconnectTimer->stop();
}
