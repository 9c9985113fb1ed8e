// Every place that shows a channel's value to people says what the channel table says: the
// graph's value panel and rulers, the text export, `zepctl monitor watch`, the MQTT payload and
// the readings, for every channel at its limits, zero, negative values and the largest.

#include "MonitorFormat.h"
#include "MonitorPayload.h"

#include "graph/GraphLine.h"
#include "graph/GraphRulers.h"
#include "graph/GraphValueText.h"
#include "link/ChannelText.h"
#include "output/TextExport.h"
#include "plot/PlotStream.h"
#include "readings/ReadingPainter.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The table's rows as the monitor defines its channels.
TEST(ChannelTable, NamesUnitsAndDecimalsOfEveryChannel) {
    struct Row {
        const char* name;
        const char* unit;
        ChannelForm form;
        int decimals, plotDecimals;
    };
    const Row rows[PlotChannelCount] = {
        {"Voltage", "V", ChannelForm::Fixed, 2, 2},
        {"Current", "A", ChannelForm::Fixed, 2, 1},
        {"Amphours", "Ah", ChannelForm::Fixed, 1, 1},
        {"KiloWatthours", "kWh", ChannelForm::Fixed, 1, 1},
        {"State-of-charge", "%", ChannelForm::Fixed, 1, 1},
        {"Time-to-go", "min", ChannelForm::Clock, 0, 0},
        {"Temperature", "°C", ChannelForm::Fixed, 2, 2},
        {"Monitor status", "", ChannelForm::Word, 0, 0},
    };
    for (int c = 0; c < PlotChannelCount; ++c) {
        SCOPED_TRACE(c);
        const ChannelFacts& f = channelFacts(c);
        EXPECT_STREQ(f.name, rows[c].name);
        EXPECT_STREQ(f.unit, rows[c].unit);
        EXPECT_EQ(f.form, rows[c].form);
        EXPECT_EQ(f.decimals, rows[c].decimals);
        EXPECT_EQ(f.plotDecimals, rows[c].plotDecimals);
        EXPECT_EQ(plotChannelName(c), rows[c].name);
    }
    EXPECT_STREQ(channelFacts(8).name, "");
    EXPECT_STREQ(channelFacts(-1).name, "");
}

// One plot record's value: what the text export writes for it (the table's number with the
// plot's decimals; time-to-go in hours) and what the graph's ruler labels say for the value its
// line holds (nullptr for the channels without a ruler).
struct PlotCase {
    int channel;
    quint16 raw;
    const char* exported;
    const char* graph;
};

void PrintTo(const PlotCase& c, std::ostream* os) {
    *os << "channel " << c.channel << " raw " << c.raw;
}

class PlotValueText : public ::testing::TestWithParam<PlotCase> {};

QByteArray exportedLine(int channel, quint16 raw) {
    // The channel at 0 from time 0 (so it is a column), then the value at time 1.
    QByteArray plot(2 * PlotRecord::Size, 0);
    PlotRecord r;
    r.Channel = quint8(channel);
    r.toBytes(plot.data());
    r.Time = 1;
    r.Value = raw;
    r.toBytes(plot.data() + PlotRecord::Size);
    QBuffer in(&plot);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(exportPlotText(in, out, ',', 1), StreamResult::Ok);
    const QList<QByteArray> lines = out.data().split('\n');
    return lines.size() > 2 ? lines[2].trimmed() : QByteArray();
}

TEST_P(PlotValueText, ExportAndGraphAgreeWithTheTable) {
    const PlotCase& c = GetParam();
    const ChannelFacts& facts = channelFacts(c.channel);
    const qint32 value = plotChannelValue(c.channel, c.raw);

    const QString tableNumber = c.channel == ChTimeToGo
                                    ? clockHoursText(c.raw)
                                    : channelNumber(c.channel, value, facts.plotDecimals);
    EXPECT_EQ(tableNumber, c.exported);
    EXPECT_EQ(exportedLine(c.channel, c.raw), QByteArray("1,") + c.exported);

    const qint32 held = graphPointValue(c.channel, c.raw);
    if (!c.graph) {
        EXPECT_TRUE(valuePanelText(c.channel, held).isEmpty());
        EXPECT_TRUE(valueRulerTitle(c.channel, false).isEmpty());
        return;
    }
    const QString tableText = channelText(c.channel, held, graphValueDecimals(c.channel));
    EXPECT_EQ(tableText, c.graph);
    EXPECT_EQ(valueRulerLabel(c.channel, held), c.graph);
    const QString unit =
        facts.form == ChannelForm::Clock ? QString() : QStringLiteral(" ") + facts.unit;
    EXPECT_EQ(valuePanelText(c.channel, held), c.graph + unit + " ");
    EXPECT_EQ(valueRulerTitle(c.channel, false),
              QString(facts.name).toUpper() + " (" + channelTitleUnit(c.channel) + ")");
}

INSTANTIATE_TEST_SUITE_P(
    EveryChannel, PlotValueText,
    ::testing::Values(
        PlotCase{ChVoltage, 0, "0.00", "0.00"}, PlotCase{ChVoltage, 1, "0.01", "0.01"},
        PlotCase{ChVoltage, 0x8000, "327.68", "327.68"},
        PlotCase{ChVoltage, 0xFFFF, "655.35", "655.35"}, PlotCase{ChCurrent, 0, "0.0", "0.0"},
        PlotCase{ChCurrent, 0xFFFF, "-0.1", "-0.1"},
        PlotCase{ChCurrent, 0x8000, "-3276.8", "-3276.8"},
        PlotCase{ChCurrent, 0x7FFF, "3276.7", "3276.7"}, PlotCase{ChAmphours, 0, "0.0", "0.0"},
        PlotCase{ChAmphours, 0xFFF6, "-1.0", "-1.0"},
        PlotCase{ChAmphours, 0x8000, "-3276.8", "-3276.8"},
        PlotCase{ChAmphours, 0x7FFF, "3276.7", "3276.7"},
        PlotCase{ChKiloWatthours, 0, "0.0", nullptr},
        PlotCase{ChKiloWatthours, 0xFFFF, "-0.1", nullptr},
        PlotCase{ChKiloWatthours, 0x8000, "-3276.8", nullptr},
        PlotCase{ChKiloWatthours, 0x7FFF, "3276.7", nullptr},
        PlotCase{ChStateOfCharge, 0, "0.0", "0.0"},
        PlotCase{ChStateOfCharge, 1000, "100.0", "100.0"},
        PlotCase{ChStateOfCharge, 0xFFFF, "6553.5", "6553.5"},
        PlotCase{ChTimeToGo, 0, "0.00", "0:00"}, PlotCase{ChTimeToGo, 59, "0.98", "0:59"},
        PlotCase{ChTimeToGo, 60, "1.00", "1:00"}, PlotCase{ChTimeToGo, 345, "5.75", "5:45"},
        PlotCase{ChTimeToGo, 0xFFFF, "1092.25", "1092:15"},
        // The graph's temperature lines hold whole degrees.
        PlotCase{ChTemperature, 0, "0.00", "0.0"}, PlotCase{ChTemperature, 2149, "21.49", "21.0"},
        PlotCase{ChTemperature, 2150, "21.50", "22.0"},
        PlotCase{ChTemperature, 0xFFFF, "655.35", "655.0"},
        PlotCase{ChMonitorStatus, 0, "0", nullptr},
        PlotCase{ChMonitorStatus, 0xFFFF, "65535", nullptr}));

// Between the lines' values the pointer's temperature is rounded to the whole degrees a line
// holds, while the ruler labels say the value as it is.
TEST(GraphValueText, ThePanelRoundsTheTemperatureToWholeDegrees) {
    EXPECT_EQ(valuePanelText(ChTemperature, 215), "22.0 °C ");
    EXPECT_EQ(valuePanelText(ChTemperature, 214), "21.0 °C ");
    EXPECT_EQ(valuePanelText(ChTemperature, -5), "-1.0 °C ");
    EXPECT_EQ(valuePanelText(ChTemperature, -4), "0.0 °C ");
    EXPECT_EQ(valueRulerLabel(ChTemperature, 215), "21.5");
}

// One monitor value (MonitorValues' units): the table's text for people, its number for
// machines, and what the reading's cells are built from (current and amphours without the sign,
// time-to-go with '.' for the separator, the temperature in whole degrees, the state of
// charge's hint). The monitor's kilowatthours and status word are shown nowhere.
struct MonitorCase {
    int channel;
    qint64 value;
    const char* text;
    const char* number;
    const char* reading;
};

void PrintTo(const MonitorCase& c, std::ostream* os) {
    *os << "channel " << c.channel << " value " << c.value;
}

MonitorValues monitorValues(const MonitorCase& c) {
    MonitorValues v;
    switch (c.channel) {
    case ChVoltage:
        v.Voltage = quint16(c.value);
        break;
    case ChCurrent:
        v.Current = qint32(c.value);
        break;
    case ChAmphours:
        v.Amphours = qint32(c.value);
        break;
    case ChStateOfCharge:
        v.StateOfCharge = quint16(c.value);
        break;
    case ChTimeToGo:
        v.TimeToGo = quint16(c.value);
        break;
    case ChTemperature:
        v.Temperature = quint16(c.value);
        break;
    }
    return v;
}

const char* payloadKey(int channel) {
    static const char* const keys[PlotChannelCount] = {
        "voltage",         "current",    "amphours",    nullptr,
        "state_of_charge", "time_to_go", "temperature", nullptr};
    return keys[channel];
}

ReadingKind readingKind(int channel) {
    switch (channel) {
    case ChVoltage:
        return ReadingKind::Voltage;
    case ChCurrent:
        return ReadingKind::Current;
    case ChAmphours:
        return ReadingKind::Amphour;
    case ChStateOfCharge:
        return ReadingKind::StateOfCharge;
    case ChTimeToGo:
        return ReadingKind::TimeToGo;
    default:
        return ReadingKind::Temperature;
    }
}

// The words of a `zepctl monitor watch` line: the time, then value and unit for each
// channel, "TTG" before the time-to-go.
int watchWord(int channel) {
    static const int words[PlotChannelCount] = {1, 3, 5, -1, 7, 10, 11, -1};
    return words[channel];
}

class MonitorValueText : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorValueText, WatchPayloadAndReadingsAgreeWithTheTable) {
    const MonitorCase& c = GetParam();
    const ChannelFacts& facts = channelFacts(c.channel);
    EXPECT_EQ(monitorValueText(c.channel, c.value), c.text);
    EXPECT_EQ(channelNumber(c.channel, c.value, facts.decimals), c.number);
    const MonitorValues v = monitorValues(c);

    const QStringList words = zepctl::readingsLine(v).split(' ', Qt::SkipEmptyParts);
    const int w = watchWord(c.channel);
    ASSERT_GT(words.size(), 12) << qPrintable(words.join(' '));
    EXPECT_EQ(words[w], c.text);
    if (facts.form == ChannelForm::Clock) {
        EXPECT_EQ(words[w - 1], "TTG");
    } else {
        EXPECT_EQ(words[w + 1], QString::fromUtf8(facts.unit));
    }

    const QList<zepctl::StateField> fields = zepctl::stateFields(v);
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const auto& f) { return f.key == payloadKey(c.channel); });
    ASSERT_NE(field, fields.end());
    EXPECT_EQ(field->json, c.number);
    const auto& discovered = zepctl::discoveredValues();
    const auto sensor = std::find_if(discovered.begin(), discovered.end(), [&](const auto& d) {
        return QLatin1String(d.key) == payloadKey(c.channel);
    });
    ASSERT_NE(sensor, discovered.end());
    EXPECT_STREQ(sensor->unit, facts.unit);
    EXPECT_EQ(sensor->precision, facts.decimals);

    const ReadingValues values = readingValuesOf(v, TFunctionDump{});
    EXPECT_EQ(readingText(readingKind(c.channel), values, false), c.reading);
    if (c.channel == ChTemperature) {
        EXPECT_EQ(readingText(ReadingKind::Temperature, values, true), c.text);
    }
}

constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 int32Max = std::numeric_limits<qint32>::max();

INSTANTIATE_TEST_SUITE_P(
    EveryShownChannel, MonitorValueText,
    ::testing::Values(
        MonitorCase{ChVoltage, 0, "0.00", "0.00", "0.00"},
        MonitorCase{ChVoltage, 1259, "12.59", "12.59", "12.59"},
        MonitorCase{ChVoltage, 65535, "655.35", "655.35", "655.35"},
        MonitorCase{ChCurrent, 0, "0.00", "0.00", "0.00"},
        MonitorCase{ChCurrent, -1, "-0.01", "-0.01", "0.01"},
        MonitorCase{ChCurrent, -1040, "-10.40", "-10.40", "10.40"},
        MonitorCase{ChCurrent, int32Min, "-21474836.48", "-21474836.48", "21474836.48"},
        MonitorCase{ChCurrent, int32Max, "21474836.47", "21474836.47", "21474836.47"},
        MonitorCase{ChAmphours, 0, "0.0", "0.0", "0.0"},
        MonitorCase{ChAmphours, -5, "-0.5", "-0.5", "0.5"},
        MonitorCase{ChAmphours, int32Min, "-214748364.8", "-214748364.8", "214748364.8"},
        MonitorCase{ChAmphours, int32Max, "214748364.7", "214748364.7", "214748364.7"},
        MonitorCase{ChStateOfCharge, 0, "0.0", "0.0", "0.0%"},
        MonitorCase{ChStateOfCharge, 1000, "100.0", "100.0", "100.0%"},
        MonitorCase{ChStateOfCharge, 65535, "6553.5", "6553.5", "6553.5%"},
        MonitorCase{ChTimeToGo, 0, "0:00", "0", "0.00"},
        MonitorCase{ChTimeToGo, 59, "0:59", "59", "0.59"},
        MonitorCase{ChTimeToGo, 345, "5:45", "345", "5.45"},
        MonitorCase{ChTimeToGo, 65535, "1092:15", "65535", "1092.15"},
        MonitorCase{ChTemperature, 0, "0.00", "0.00", "0"},
        MonitorCase{ChTemperature, 2346, "23.46", "23.46", "23"},
        MonitorCase{ChTemperature, 2350, "23.50", "23.50", "24"},
        MonitorCase{ChTemperature, 65535, "655.35", "655.35", "655"}));

// A place's own character before the decimals: the Reading Setup box shows the system's
// decimal separator, the time-to-go reading a '.' for its separator glyph.
TEST(ChannelTable, APlaceMayPassItsOwnSeparator) {
    EXPECT_EQ(monitorValueText(ChTemperature, 5000, QLatin1Char(',')), "50,00");
    EXPECT_EQ(monitorValueText(ChCurrent, -1040, QLatin1Char(',')), "-10,40");
    EXPECT_EQ(monitorValueText(ChTimeToGo, 345, QLatin1Char('.')), "5.45");
    EXPECT_EQ(channelTextWithUnit(ChVoltage, 1259, 2), "12.59 V");
    EXPECT_EQ(channelTextWithUnit(ChTimeToGo, 345, 0), "5:45");
    EXPECT_EQ(channelTextWithUnit(ChMonitorStatus, 3, 0), "3");
}

} // namespace
