/*
 * Hands a choice to the recorder and turns a typed list of captions into the channel flags such a
 * choice holds.
 */
#include "recording/RecordingChoice.h"

#include "recording/Recorder.h"

#include <QStringList>

void RecordingChoice::applyTo(Recorder& recorder) const {
    recorder.selected = Channels;
    recorder.setSensitivity(Sensitivity);
    recorder.eventMask = EventMask;
}

std::optional<std::array<bool, PlotChannelCount>> parseRecordingChannels(const QString& list,
                                                                         QString* error) {
    std::array<bool, PlotChannelCount> channels{};
    bool any = false;
    for (const QString& word : list.split(',')) {
        const QString name = word.trimmed();
        int found = -1;
        // Stops at the first match; a channel that is not recordable is skipped, so its caption is
        // refused like an unknown word.
        for (int c = 0; c < PlotChannelCount && found < 0; ++c)
            if (recordableChannel(c) && name.compare(plotChannelName(c), Qt::CaseInsensitive) == 0)
                found = c;
        if (found < 0) {
            if (error)
                *error = name;
            return std::nullopt;
        }
        // A channel named twice just sets its flag again.
        channels[size_t(found)] = true;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return channels;
}
