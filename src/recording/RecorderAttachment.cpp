/*
 * Sets the monitor's OnUpdate to a lambda holding both references, and empties it on destruction.
 */
#include "recording/RecorderAttachment.h"

RecorderAttachment::RecorderAttachment(Recorder& recorder, TZEP60& monitor) : monitor(monitor) {
    monitor.OnUpdate = [&recorder, &monitor](QObject*) { recorder.updateStep(monitor.values()); };
}

RecorderAttachment::~RecorderAttachment() {
    monitor.OnUpdate = nullptr;
}
