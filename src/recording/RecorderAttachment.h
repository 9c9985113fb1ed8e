#pragma once
// Ties a running recording to the monitor component: while an attachment lives, each
// OnUpdate of the monitor (one per status message) runs the recorder's updateStep on the
// monitor's values. Going away unhooks it, so a recorder never outlives its hook.

#include "link/ZEP60.h"
#include "recording/Recorder.h"

class RecorderAttachment {
public:
    RecorderAttachment(Recorder& recorder, TZEP60& monitor);
    ~RecorderAttachment();
    RecorderAttachment(const RecorderAttachment&) = delete;
    RecorderAttachment& operator=(const RecorderAttachment&) = delete;

private:
    TZEP60& monitor;
};
