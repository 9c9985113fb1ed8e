#pragma once
// What the graph window writes for a channel's value, from the channel table: the value panel
// and the value rulers' labels and titles.

#include <QString>
#include <QtGlobal>

// The decimals of the values a graph holds: a plot record's, except the temperature, whose
// lines hold whole degrees in tenths of a degree (graphPointValue).
int graphValueDecimals(int channel);

// The value panel: the value with its unit and a space ("12.50 V "), time-to-go as hours and
// minutes ("2:05 "), the temperature rounded to the whole degrees its line holds ("21.0 °C ");
// empty for the channels without an axis (the panel is then left as it was).
QString valuePanelText(int channel, qint64 value);
