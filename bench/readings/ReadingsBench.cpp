// Cost of repainting the reading windows: one complete repaint of each kind (compose in the
// back buffer from the sprite sheet, then copy into the window's frame image), against a
// baseline measured in the same run: filling an image of the same size. Then the six open
// windows in an MDI area driven like the tick does, including the widgets' own painting.
//
// Usage: bench_readings [--preview DIR]   (DIR receives PNG pictures of each reading)

#include "platform/SettingsList.h"
#include "platform/gui/DisplaySurfaces.h"
#include "readings/ReadingHost.h"
#include "readings/ReadingPainter.h"
#include "readings/ReadingWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Frame : SurfaceWindow {
    explicit Frame(QSize size) : image(size, QImage::Format_RGB32) { image.fill(0); }
    QImage image;
    int changes = 0;
    QImage& frameImage() override { return image; }
    void frameChanged(const QRect&) override { ++changes; }
};

struct BenchHost : ReadingHost {
    ReadingValues values;
    SettingsList list;
    DisplaySurfaces* surfaces = nullptr;
    QMdiArea* area = nullptr;
    bool blink = true;
    ReadingValues readingValues() const override { return values; }
    SettingsList& settings() override { return list; }
    bool autoPowerOn() const override { return true; }
    bool blinkOn() const override { return blink; }
    DisplaySurfaces* displaySurfaces() override { return surfaces; }
    QMdiArea* mdiArea() override { return area; }
    void addToWindowList(const QString&, int) override {}
    void removeFromWindowList(int) override {}
    void showHelp(int) override {}
    TReadingSetup* readingSetup() override { return nullptr; }
};

// Values that move on every step, so every repaint really changes pixels.
ReadingValues valuesAt(int step) {
    ReadingValues v;
    v.Voltage = quint16(1180 + step % 300);
    v.Current = -2500 + (step * 37) % 5000;
    v.Amphours = -1500 + (step * 13) % 3000;
    v.StateOfCharge = quint16((step * 7) % 1001);
    v.TimeToGo = quint16((step * 11) % 9999);
    v.Temperature = quint16(1500 + step % 1500);
    v.StatusBit6 = step % 2;
    v.StatusBit7 = step % 3 == 0;
    v.UnderVoltage = 26;
    v.OverVoltage = 51;
    v.ManualTemperature = step % 2 ? 51 : 20;
    return v;
}

ReadingState stateFor(ReadingKind kind) {
    ReadingState s;
    s.kind = kind;
    s.PowerOn = true;
    s.MaximumValue = kind == ReadingKind::Voltage ? 3500 : 5000;
    s.ValueColor = kind == ReadingKind::Current ? 1 : kind == ReadingKind::Temperature ? 2 : 0;
    s.BarColor = kind == ReadingKind::Amphour ? 2 : 1;
    s.IndicatorColor = 2;
    s.PreciseMode = 1;
    return s;
}

const char* kindName(ReadingKind kind) {
    static const char* names[] = {"voltage",         "current",    "amphours",
                                  "state-of-charge", "time-to-go", "temperature"};
    return names[readingTag(kind) - 1];
}

// Median of several rounds of n calls, in nanoseconds per call.
template <typename F> double nsPerCall(int n, F&& f) {
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            f(i);
        rounds.push_back(double(timer.nsecsElapsed()) / n);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

void writePreview(const QString& dir, DisplaySurfaces& surfaces) {
    QDir().mkpath(dir);
    // The six readings side by side, as a person would see them on a live monitor.
    QImage montage(280 * 2 + 200 + 104 + 50, 417 + 20, QImage::Format_RGB32);
    montage.fill(QColor(64, 72, 84));
    QPainter painter(&montage);
    const QPoint places[] = {{10, 10}, {10, 194}, {300, 10}, {810, 10}, {300, 194}, {520, 194}};
    ReadingValues v;
    v.Voltage = 1264;
    v.Current = -512;
    v.Amphours = -873;
    v.StateOfCharge = 734;
    v.TimeToGo = 1245;
    v.Temperature = 2346;
    v.StatusBit6 = true;
    v.UnderVoltage = 26;
    v.OverVoltage = 51;
    v.ManualTemperature = 51;
    for (ReadingKind kind : AllReadingKinds) {
        ReadingState s = stateFor(kind);
        s.MaximumValue = kind == ReadingKind::Voltage ? 1600 : 2000;
        const QSize size = readingKindInfo(kind).clientSize;
        composeReading(s, v, true, surfaces.BackBuffer, surfaces.SpriteSurface);
        const QImage picture = surfaces.BackBuffer.image().copy(QRect(QPoint(0, 0), size));
        picture.save(dir + "/" + kindName(kind) + ".png");
        painter.drawImage(places[readingTag(kind) - 1], picture);
        s.PowerOn = false;
        composeReading(s, v, true, surfaces.BackBuffer, surfaces.SpriteSurface);
        surfaces.BackBuffer.image()
            .copy(QRect(QPoint(0, 0), size))
            .save(dir + "/" + kindName(kind) + "-off.png");
    }
    painter.end();
    montage.save(dir + "/readings.png");
    montage.scaled(montage.size() * 2).save(dir + "/readings-2x.png");
    surfaces.SpriteSurface.image().save(dir + "/sprite-sheet.png");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString sheet = QCoreApplication::applicationDirPath() + "/../bin/ZEP60.ddb";
    std::unique_ptr<DisplaySurfaces> surfaces;
    try {
        surfaces = DisplaySurfaces::create(sheet, {1920, 1080});
    } catch (const DisplayError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    const QStringList args = app.arguments();
    const int previewAt = int(args.indexOf("--preview"));
    if (previewAt > 0 && previewAt + 1 < args.size()) {
        writePreview(args[previewAt + 1], *surfaces);
        return 0;
    }

    QTextStream out(stdout);
    out << "One complete repaint (compose + copy into the window image), median of 7 rounds\n";
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg("reading", -16)
               .arg("repaint us", 11)
               .arg("fill us", 9)
               .arg("ratio", 7);
    double totalNs = 0;
    double totalFillNs = 0;
    const int n = 4000;
    for (ReadingKind kind : AllReadingKinds) {
        const QSize size = readingKindInfo(kind).clientSize;
        Frame frame(size);
        surfaces->Clipper.setWindow(&frame);
        const ReadingState state = stateFor(kind);
        const double repaint = nsPerCall(n, [&](int i) {
            composeReading(state, valuesAt(i), i % 2, surfaces->BackBuffer,
                           surfaces->SpriteSurface);
            surfaces->PrimarySurface.blt({0, 0}, surfaces->BackBuffer, QRect(QPoint(0, 0), size));
        });
        QImage plain(size, QImage::Format_RGB32);
        const double fill = nsPerCall(n, [&](int i) { plain.fill(QColor(i & 255, 0, 0)); });
        totalNs += repaint;
        totalFillNs += fill;
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(kindName(kind), -16)
                   .arg(repaint / 1000, 11, 'f', 2)
                   .arg(fill / 1000, 9, 'f', 2)
                   .arg(repaint / fill, 7, 'f', 1);
    }
    out << QStringLiteral("all six: %1 us per round (fill baseline %2 us, ratio %3)\n")
               .arg(totalNs / 1000, 0, 'f', 1)
               .arg(totalFillNs / 1000, 0, 'f', 1)
               .arg(totalNs / totalFillNs, 0, 'f', 1);
    out << QStringLiteral("projected CPU share at 40 repaints/s of all six: %1 % of one core\n")
               .arg(totalNs * 40 / 1e9 * 100, 0, 'f', 3);

    // The six windows open in an MDI area, painted by the tick's routine and shown by Qt.
    BenchHost host;
    host.surfaces = surfaces.get();
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    host.area = &area;
    ReadingWindows readings(host);
    for (ReadingKind kind : AllReadingKinds)
        readings.open(kind);
    QCoreApplication::processEvents();
    // Step i of the tick takes the values and blink phase the two functions give for i.
    auto measureTicks = [&](const QString& what, auto valuesOf, auto blinkOf) {
        const double ns = nsPerCall(400, [&](int i) {
            host.values = valuesOf(i);
            host.blink = blinkOf(i);
            readings.paintAll();
            QCoreApplication::processEvents();
        });
        out << QStringLiteral("tick with six open windows, %1: %2 us; at 40 ticks/s %3 % of one "
                              "core\n")
                   .arg(what)
                   .arg(ns / 1000, 0, 'f', 1)
                   .arg(ns * 40 / 1e9 * 100, 0, 'f', 3);
    };
    measureTicks(
        QStringLiteral("values changing on every tick (paint all + Qt repaint, offscreen)"),
        [](int i) { return valuesAt(i); }, [](int i) { return i % 2 != 0; });
    // As on a live monitor: new values once a second (every 40th tick), the blink phase of
    // 13 lit and 12 dark ticks; only changed pictures reach the screen.
    measureTicks(
        QStringLiteral("values changing once a second"), [](int i) { return valuesAt(i / 40); },
        [](int i) { return i % 25 <= 12; });
    return 0;
}
