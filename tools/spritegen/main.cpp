// spritegen: draws the sprite sheet ZEP60.ddb, the Windows bitmap the reading windows compose
// their pictures from. Every picture lies at its place in the sheet's layout
// (readings/SpriteLayout.h); each is drawn clipped to its own rectangle, because the readings
// copy whole rectangles without colour key.
//
// Usage: spritegen OUTPUT [PREVIEW.png]

#include "PixelFont.h"
#include "readings/SpriteLayout.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {

using sprites::Box;

// The LCD panel: every picture that lands inside a panel has this flat colour around it.
const QColor Panel(9, 15, 13);
// The index is the colour number k given to barStrip(), levelMark() and lcdGlyph(), so changing
// the order recolours the bars, marks and digits together.
const QColor LcdColors[sprites::ColorCount] = {QColor(255, 66, 48), QColor(58, 255, 118),
                                               QColor(255, 206, 48)};
const QColor Annunciator(150, 222, 255); // indicators, direction, mode and labels
const QColor TimeToGoColor(80, 214, 255);
const QColor ScaleInk(150, 172, 162);
const QColor LabelInk(196, 214, 206);
const QColor BarGhost(190, 200, 196); // the unlit bar segments, whatever colour the bar has

// Blends linearly from a at t = 0 to b at t = 1. t is not clamped here, so callers must keep it
// within 0..1. The result is opaque whatever alpha the inputs have.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}
// An unlit LCD element: a faint ghost of its colour on the panel.
QColor ghost(const QColor& color) {
    // For a red of 255 over the panel's 9 this gives 9 + 246 * 0.11, about 36: visible, but
    // clearly unlit.
    return mix(Panel, color, 0.11);
}

// Collects the finished pictures in one image. A picture is first drawn in a separate image of its
// box's size, which cuts off glows and text that run over the edge, and is then copied into place.
// The copy replaces the whole box, so where boxes overlap the later picture wins.
class Sheet {
public:
    // This grey stays visible wherever no picture is placed.
    Sheet() : image(sprites::SheetWidth, sprites::SheetHeight, QImage::Format_RGB32) {
        image.fill(QColor(24, 26, 30));
    }

    // Runs draw with a painter clipped to box and translated to its top left corner.
    void region(const Box& box, const std::function<void(QPainter&, QSize)>& draw) {
        QImage part(box.width(), box.height(), QImage::Format_RGB32);
        // Antialiased edges blend with this fill, so it has to be the colour that will surround
        // the picture in the panel.
        part.fill(Panel);
        {
            // The inner scope ends the painter before put() reads the finished part.
            QPainter p(&part);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            draw(p, part.size());
        }
        put(box, part);
    }
    // The same for drawing that works on pixels.
    void pixels(const Box& box, const std::function<void(QImage&)>& draw) {
        QImage part(box.width(), box.height(), QImage::Format_RGB32);
        part.fill(Panel);
        // No painter is open on part here, so the callback may set pixels directly or open
        // painters of its own; an image takes one painter at a time.
        draw(part);
        put(box, part);
    }
    void put(const Box& box, const QImage& part) {
        QPainter p(&image);
        p.drawImage(QPoint(box.left, box.top), part);
    }

    QImage image;
};

// ---- Seven-segment digits ---------------------------------------------------------------

enum Segment { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };
// Bit masks indexed by the digit. A is the top, B and C the right side, D the bottom, E and F the
// left side from below, and G the middle. Digit 4 is B, C, F and G: 2 + 4 + 32 + 64 = 102.
const int DigitSegments[10] = {
    A | B | C | D | E | F, B | C,         A | B | D | E | G,
    A | B | C | D | G,     B | C | F | G, A | C | D | F | G,
    A | C | D | E | F | G, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G,
};

// The coordinates are the centre lines of the strokes, so a digit reaches half a thickness beyond
// them. slant is the sideways shift for each pixel of height above or below middle.
struct DigitGeometry {
    double left, right, top, middle, bottom, thickness, slant;
};

// A segment as a long hexagon from p to q, sheared for the italic look.
QPainterPath segmentPath(QPointF p, QPointF q, double thickness, const DigitGeometry& g) {
    const double h = thickness / 2;
    QPolygonF poly;
    // p and q are the pointed ends of the hexagon. The corner offsets assume p is left of q here,
    // and above q in the vertical case; swapped ends would push the shoulders outwards.
    if (std::abs(p.y() - q.y()) < 0.01) { // horizontal
        poly << QPointF(p.x(), p.y()) << QPointF(p.x() + h, p.y() - h)
             << QPointF(q.x() - h, q.y() - h) << QPointF(q.x(), q.y())
             << QPointF(q.x() - h, q.y() + h) << QPointF(p.x() + h, p.y() + h);
    } else {
        poly << QPointF(p.x(), p.y()) << QPointF(p.x() + h, p.y() + h)
             << QPointF(q.x() + h, q.y() - h) << QPointF(q.x(), q.y())
             << QPointF(q.x() - h, q.y() - h) << QPointF(p.x() - h, p.y() + h);
    }
    // The shear pivots on the middle line, which stays put. With middle 16.5 and slant 0.09, a
    // point at y 4.5 moves right by 1.08 and one at y 28.5 moves left by 1.08.
    for (QPointF& point : poly)
        point.rx() += (g.middle - point.y()) * g.slant;
    QPainterPath path;
    path.addPolygon(poly);
    // Closes the outline so that the glow, drawn with a pen, also runs along the last side.
    path.closeSubpath();
    return path;
}

QPainterPath segment(int which, const DigitGeometry& g) {
    // Pulls the tips back from the shared corners so that neighbouring segments stay apart: 2.7 *
    // 0.32 = 0.86 pixel for the LCD digits.
    const double gap = g.thickness * 0.32;
    const double t = g.thickness;
    switch (which) {
    case A:
        return segmentPath({g.left + gap, g.top}, {g.right - gap, g.top}, t, g);
    case B:
        return segmentPath({g.right, g.top + gap}, {g.right, g.middle - gap}, t, g);
    case C:
        return segmentPath({g.right, g.middle + gap}, {g.right, g.bottom - gap}, t, g);
    case D:
        return segmentPath({g.left + gap, g.bottom}, {g.right - gap, g.bottom}, t, g);
    case E:
        return segmentPath({g.left, g.middle + gap}, {g.left, g.bottom - gap}, t, g);
    case F:
        return segmentPath({g.left, g.top + gap}, {g.left, g.middle - gap}, t, g);
    // G, the middle bar, is handled here.
    default:
        return segmentPath({g.left + gap, g.middle}, {g.right - gap, g.middle}, t, g);
    }
}

// A lit element: a soft glow, the body, and a lighter core along it.
void fillLit(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.save();
    p.setBrush(Qt::NoBrush);
    // Strokes 5, 4, 3 and 2 pixels wide with alpha 0.05, 0.08, 0.11 and 0.14 lie on top of each
    // other, so the glow is strongest at the outline and fades outwards.
    for (int width = 5; width >= 2; width -= 1) {
        QColor glow = color;
        glow.setAlphaF(0.05f + 0.03f * float(5 - width));
        p.setPen(QPen(glow, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.setBrush(mix(color, Qt::white, 0.35));
    // Overlapping the shape with copies moved 0.6 pixel down-right and up-left trims its edges,
    // which leaves a slimmer shape for the light core.
    p.drawPath(
        path.intersected(path.translated(0.6, 0.6)).intersected(path.translated(-0.6, -0.6)));
    p.restore();
}

// Fills the same outline as fillLit() without glow or core, so an element keeps its place when it
// changes between dark and lit.
void fillGhost(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ghost(color));
    p.drawPath(path);
    p.restore();
}

void drawSegments(QPainter& p, int lit, const QColor& color, const DigitGeometry& g,
                  bool ghosts = true) {
    // Walks the seven bits of lit. A mask of 0 therefore draws a complete dark digit instead of an
    // empty cell.
    for (int s : {A, B, C, D, E, F, G}) {
        if (lit & s)
            fillLit(p, segment(s, g), color);
        else if (ghosts)
            fillGhost(p, segment(s, g), color);
    }
}

// A unit sign in the digit row: a letter in the display's lit style, sitting on the baseline.
void drawSign(QPainter& p, const QString& text, const QColor& color, QRectF box, int pixelSize,
              double slant) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Measured before the shear. The shear pivots on the baseline at y 0, so the foot of the
    // letter stays where these bounds put it and just the upper part leans right.
    const QRectF bounds = path.boundingRect();
    QTransform shear;
    shear.shear(-slant, 0);
    path = shear.map(path);
    // Centres the letter in the box and sets its lowest point on the box's bottom. For V and A
    // that is y 29.5, close to the digits' lower edge at 28.5 + 2.7 / 2 = 29.85.
    path.translate(box.center().x() - bounds.center().x(), box.bottom() - bounds.bottom());
    fillLit(p, path, color);
}

DigitGeometry lcdGeometry() {
    // Left, right, top, middle, bottom, thickness and slant, in pixels from the cell's corner. The
    // signs, point and degree ring in drawLcdGlyph() have their own fixed coordinates and must be
    // moved along with these.
    return {5.5, 15.5, 4.5, 16.5, 28.5, 2.7, 0.09};
}
DigitGeometry timeToGoGeometry() {
    return {6.0, 18.0, 5.0, 19.0, 33.0, 3.1, 0.09};
}

// Draws one cell of the digit row. Codes up to 9 are digits and index DigitSegments directly, so
// code must not be negative. A code that matches no branch leaves the cell in the plain panel
// colour.
void drawLcdGlyph(QPainter& p, int code, const QColor& color) {
    const DigitGeometry g = lcdGeometry();
    if (code <= 9) {
        drawSegments(p, DigitSegments[code], color, g);
    } else if (code == GlyphBlank) {
        drawSegments(p, 0, color, g);
    } else if (code == GlyphPoint) {
        QPainterPath dot;
        dot.addEllipse(QPointF(4.5, 28.0), 1.9, 1.9);
        fillLit(p, dot, color);
    } else if (code == GlyphMinus) {
        // The other six segments stay visible as ghosts, so the minus cell has the same background
        // as a digit.
        drawSegments(p, G, color, g);
    } else if (code == GlyphVolt) {
        drawSign(p, QStringLiteral("V"), color, QRectF(2, 10, 17, 19.5), 19, 0.12);
    } else if (code == GlyphAmpere) {
        drawSign(p, QStringLiteral("A"), color, QRectF(2, 10, 17, 19.5), 19, 0.12);
    } else if (code == GlyphHour) {
        drawSign(p, QStringLiteral("h"), color, QRectF(0, 10, 15, 19.5), 18, 0.12);
    } else if (code == GlyphDegree) {
        QPainterPath ring;
        ring.addEllipse(QPointF(13.5, 7.5), 3.6, 3.6);
        ring.addEllipse(QPointF(13.5, 7.5), 1.8, 1.8);
        // Odd-even filling leaves the inner circle open; otherwise the degree sign could fill up
        // to a disc.
        ring.setFillRule(Qt::OddEvenFill);
        fillLit(p, ring, color);
    } else if (code == GlyphCelsius) {
        drawSign(p, QStringLiteral("C"), color, QRectF(0, 4, 17, 25), 24, 0.1);
    }
}

// The larger counterpart of drawLcdGlyph(), in one fixed colour and without unit signs. GlyphPoint
// means the dark separator here, not a decimal point.
void drawTimeToGoGlyph(QPainter& p, int code) {
    const DigitGeometry g = timeToGoGeometry();
    if (code <= 9) {
        drawSegments(p, DigitSegments[code], TimeToGoColor, g);
    } else if (code == GlyphBlank) {
        drawSegments(p, 0, TimeToGoColor, g);
    } else if (code == GlyphPoint || code == GlyphSeparatorLit) {
        // The hours:minutes separator: two dots, dark or lit.
        for (double y : {13.0, 25.0}) {
            QPainterPath dot;
            // Moves each dot along the digits' slant: the upper one, 6 pixels above the middle,
            // goes to x 12.54 and the lower one to 11.46.
            dot.addEllipse(QPointF(12.0 + (g.middle - y) * g.slant, y), 2.2, 2.2);
            if (code == GlyphSeparatorLit)
                fillLit(p, dot, TimeToGoColor);
            else
                fillGhost(p, dot, TimeToGoColor);
        }
    } else if (code == GlyphMinus) {
        drawSegments(p, G, TimeToGoColor, g);
    }
}

// ---- Bezels, panels, plates and buttons -------------------------------------------------

// Brushed dark metal with a raised edge: the instrument's front.
void drawBezel(QImage& image, const QRect& area) {
    // Without antialiasing, the one-pixel lines below stay sharp.
    QPainter p(&image);
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    shade.setColorAt(0, QColor(86, 92, 101));
    shade.setColorAt(0.5, QColor(60, 65, 73));
    shade.setColorAt(1, QColor(40, 43, 49));
    p.fillRect(area, shade);
    // Fine horizontal brushing, the same on every run.
    quint32 seed = 0x5eed1234u ^ quint32(area.width() * 131 + area.height());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // A simple number sequence in wrapping 32-bit arithmetic, seeded from the area's size, so
        // equal sizes get equal brushing. The top three bits pick the strength of the line.
        seed = seed * 1664525u + 1013904223u;
        const int delta = int(seed >> 29) - 3; // -3..4
        // Positive values lighten the row with alpha up to 4 * 3 = 12, negative ones darken it
        // with up to 3 * 4 = 12, and 0 leaves it unchanged.
        QColor line = delta >= 0 ? QColor(255, 255, 255, delta * 3) : QColor(0, 0, 0, -delta * 4);
        p.setPen(line);
        p.drawLine(area.left(), y, area.right(), y);
    }
    // Raised edge: light top and left, dark bottom and right.
    p.setPen(QColor(140, 147, 158));
    p.drawLine(area.topLeft(), area.topRight());
    p.drawLine(area.topLeft(), area.bottomLeft());
    p.setPen(QColor(110, 116, 126));
    p.drawLine(area.left() + 1, area.top() + 1, area.right() - 1, area.top() + 1);
    p.drawLine(area.left() + 1, area.top() + 1, area.left() + 1, area.bottom() - 1);
    p.setPen(QColor(18, 19, 22));
    // QRect's bottom and right are the last pixels inside the area, so these lines stay within it.
    // Drawn after the light lines, they take the corners both share.
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.topRight(), area.bottomRight());
    p.setPen(QColor(30, 32, 36));
    p.drawLine(area.left() + 1, area.bottom() - 1, area.right() - 1, area.bottom() - 1);
    p.drawLine(area.right() - 1, area.top() + 1, area.right() - 1, area.bottom() - 1);
}

// A recessed LCD window: a sunken bevel around a flat panel (interior given exclusive).
void drawPanel(QImage& image, const QRect& interior) {
    QPainter p(&image);
    p.fillRect(interior, Panel);
    const QRect r = interior;
    const QColor dark[3] = {QColor(14, 15, 17), QColor(26, 28, 31), QColor(4, 6, 6)};
    const QColor light[3] = {QColor(130, 137, 147), QColor(96, 102, 111), QColor(20, 26, 24)};
    for (int i = 0; i < 3; ++i) {
        const int k = 3 - i; // outermost first
        // For an interior starting at x 13 and 254 wide (13..266), the rings run from 10 to 268,
        // 11 to 267 and 12 to 266. The innermost right and bottom lines therefore lie on the
        // interior's last column and row, and the flat area ends one pixel before them.
        const QRect ring = r.adjusted(-k, -k, k - 1, k - 1);
        p.setPen(dark[i]);
        // Dark above and left with light below and right is the reverse of the bezel's edge, which
        // makes the panel look sunken. The one-pixel offsets leave the two shared corners dark.
        p.drawLine(ring.topLeft(), ring.topRight());
        p.drawLine(ring.topLeft(), ring.bottomLeft());
        p.setPen(light[i]);
        p.drawLine(ring.bottomLeft() + QPoint(1, 0), ring.bottomRight());
        p.drawLine(ring.topRight() + QPoint(0, 1), ring.bottomRight());
    }
}

void drawScrew(QImage& image, QPointF centre) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight sits up and left of the centre, matching the light on the bezel's edges.
    QRadialGradient metal(centre + QPointF(-1, -1), 3.5);
    metal.setColorAt(0, QColor(190, 195, 202));
    metal.setColorAt(1, QColor(70, 74, 80));
    p.setPen(QPen(QColor(20, 21, 24), 0.8));
    p.setBrush(metal);
    p.drawEllipse(centre, 2.8, 2.8);
    p.setPen(QPen(QColor(40, 42, 46), 1.0));
    p.drawLine(centre + QPointF(-1.8, 1.0), centre + QPointF(1.8, -1.0));
}

// Embossed lettering on the metal: dark shadow below, light edge above.
void drawEmbossed(QImage& image, QPointF at, const QString& text, int pixelSize, bool bold,
                  double spacing = 0) {
    // at is the left end of the text's baseline, not its top corner.
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(font);
    p.setPen(QColor(12, 13, 15, 200));
    // The shadow goes first, one pixel lower, so that the light letters cover all but its lower
    // rim.
    p.drawText(at + QPointF(0, 1), text);
    p.setPen(QColor(165, 172, 182));
    p.drawText(at, text);
}

void drawTitlePlate(QPainter& p, QSize size, const QString& title, const QString& unit) {
    const QRectF r(0, 0, size.width(), size.height());
    QLinearGradient plate(r.topLeft(), r.bottomLeft());
    plate.setColorAt(0, QColor(34, 37, 42));
    plate.setColorAt(1, QColor(18, 20, 23));
    p.fillRect(r, plate);
    p.setPen(QColor(12, 13, 15));
    // The half-pixel inset puts the one-pixel frame exactly on the outermost pixels; on the whole
    // coordinates antialiasing would spread it over two.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QColor(92, 98, 108));
    p.drawLine(QPointF(1, size.height() - 1.5), QPointF(size.width() - 1, size.height() - 1.5));
    // A coloured tab and the engraved title.
    QLinearGradient tab(0, 0, 0, size.height());
    tab.setColorAt(0, QColor(232, 96, 40));
    tab.setColorAt(1, QColor(170, 52, 20));
    p.fillRect(QRectF(3, 3, 4, size.height() - 6), tab);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 180));
    // This dark copy lies one pixel below the title drawn next. Both start at x 12, clear of the
    // coloured tab that ends at x 7.
    p.drawText(QRectF(12, 1, size.width() - 16, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               title);
    p.setPen(QColor(222, 228, 236));
    p.drawText(QRectF(12, 0, size.width() - 16, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               title);
    if (!unit.isEmpty()) {
        font.setBold(false);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        // The painter holds its own copy of the font, so the changed weight and spacing need
        // setting again. The unit ends 6 pixels from the plate's right edge.
        p.setFont(font);
        p.setPen(QColor(150, 158, 170));
        p.drawText(QRectF(12, 0, size.width() - 18, size.height()),
                   Qt::AlignVCenter | Qt::AlignRight, unit);
    }
}

void drawPowerButton(QPainter& p, QSize size, bool on) {
    const QRectF r(0, 0, size.width(), size.height());
    p.fillRect(r, QColor(14, 15, 17));
    QLinearGradient cap(0, 0, 0, size.height());
    // When on, the shading runs from dark to light instead of light to dark, so the cap looks
    // pressed in; the symbol below also drops by half a pixel.
    cap.setColorAt(0, on ? QColor(62, 66, 72) : QColor(148, 154, 163));
    cap.setColorAt(1, on ? QColor(104, 110, 118) : QColor(76, 81, 89));
    p.setPen(Qt::NoPen);
    p.setBrush(cap);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2.5, 2.5);
    p.setPen(QPen(on ? QColor(40, 43, 48) : QColor(196, 201, 208), 0.8));
    p.drawLine(QPointF(2.5, 1.8), QPointF(size.width() - 2.5, 1.8));
    // The power symbol: an open ring with a bar.
    const QColor ink = on ? QColor(90, 255, 130) : QColor(44, 47, 52);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0 + (on ? 0.5 : 0));
    // Painted before the symbol so that the green light lies behind it.
    if (on) {
        QRadialGradient glow(centre, 7);
        glow.setColorAt(0, QColor(90, 255, 130, 90));
        glow.setColorAt(1, QColor(90, 255, 130, 0));
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(centre, 7, 7);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree, anticlockwise from the right. Starting at 120 and
    // turning 300 ends at 60, which leaves a 60 degree opening at the top for the bar.
    p.drawArc(QRectF(centre.x() - 4, centre.y() - 3.5, 8, 8), 120 * 16, 300 * 16);
    p.drawLine(centre + QPointF(0, -4.5), centre + QPointF(0, -0.5));
}

// ---- Panel annunciators -----------------------------------------------------------------

void annunciatorText(QImage& image, int x, int y, const QString& text, bool lit,
                     const QColor& color = Annunciator) {
    // Unlit text is still drawn, as a ghost, at the same place as the lit one.
    drawPixelText(image, x, y, text, lit ? color : ghost(color));
}

// An indicator: a small lamp and its caption, lit or dark, on rows 1..9 of its 11.
void drawIndicator(QImage& image, const QString& caption, bool lit, const QColor& color) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF lamp(2, 3, 5, 5);
    if (lit) {
        QRadialGradient glow(lamp.center(), 5);
        glow.setColorAt(0, QColor(color.red(), color.green(), color.blue(), 110));
        glow.setColorAt(1, QColor(color.red(), color.green(), color.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lamp.center(), 4.5, 4.2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? color : ghost(color));
    p.drawRoundedRect(lamp, 1.2, 1.2);
    if (lit) {
        p.setBrush(mix(color, Qt::white, 0.5));
        p.drawEllipse(QRectF(3.2, 3.8, 2, 2));
    }
    // Painting has to end here, because the caption is written straight into the pixels of the
    // same image.
    p.end();
    annunciatorText(image, 10, 3, caption, lit, color);
}

void drawArrow(QImage& image, QPointF tip, bool left, bool lit) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? Annunciator : ghost(Annunciator));
    // The direction from the tip back to the shaft. The head takes the first 4 pixels and the
    // shaft the next 6, so the arrow is 10 pixels long to either side.
    const double d = left ? 1 : -1;
    QPolygonF tri;
    tri << tip << tip + QPointF(4 * d, -3) << tip + QPointF(4 * d, 3);
    p.drawPolygon(tri);
    p.fillRect(QRectF(tip.x() + (left ? 4 : -10), tip.y() - 1, 6, 2),
               lit ? Annunciator : ghost(Annunciator));
}

// One half of a direction strip: discharge on the left, charge on the right.
void drawDirectionHalf(QImage& image, bool chargeSide, bool lit) {
    // The arrow stands at the outer end of its half: the charge arrow is placed from the image's
    // right edge, the discharge arrow from the left.
    if (chargeSide) {
        annunciatorText(image, 18, 3, QStringLiteral("CHARGE"), lit);
        drawArrow(image, QPointF(image.width() - 6.5, 5.5), false, lit);
    } else {
        drawArrow(image, QPointF(6.5, 5.5), true, lit);
        annunciatorText(image, 20, 3, QStringLiteral("DISCHARGE"), lit);
    }
}

// ---- Bars and scales --------------------------------------------------------------------

// Bar segment j covers x 8 + 3j and 9 + 3j of the frame (and of the strips, which share the
// frame's x), rows 2..10.
void drawBarSegments(QImage& image, int originX, const QColor& color, bool lit) {
    for (int j = 0; j < 73; ++j) {
        // originX is the frame column at which the image begins. Segment 10 starts at frame x 38,
        // which is x 32 in a strip with origin 6.
        const int x = 8 + 3 * j - originX;
        for (int y = 2; y <= 10; ++y) {
            // Rows 5 and 6 are lightened as a highlight, and rows 2 and 10 are dimmed below to
            // round the bar off. Unlit segments are one flat colour.
            QColor c = lit ? mix(color, Qt::white, y == 5 || y == 6 ? 0.25 : 0.0) : ghost(color);
            if (lit && (y == 2 || y == 10))
                c = mix(color, Panel, 0.35);
            // A strip may show just part of the frame's width, so columns outside the image are
            // skipped.
            for (int dx = 0; dx < 2; ++dx)
                if (x + dx >= 0 && x + dx < image.width())
                    image.setPixelColor(x + dx, y, c);
        }
    }
}

void drawBarEdges(QImage& image, int originX) {
    const QColor edge(58, 74, 68);
    // The top and bottom lines run across the whole image, which must be at least 13 rows high
    // because row 12 is written without a check.
    for (int x = 0; x < image.width(); ++x) {
        image.setPixelColor(x, 0, edge);
        image.setPixelColor(x, 12, edge);
    }
    for (int sx : {1, 225}) {
        // The side lines are given in frame coordinates. With origin 6 the left one falls at -5
        // and is left out.
        const int x = sx - originX;
        if (x < 0 || x >= image.width())
            continue;
        for (int y = 0; y <= 12; ++y)
            image.setPixelColor(x, y, edge);
    }
}

void drawScale(QImage& image, bool centred) {
    // m counts bar segments, so a tick stands at the x of segment m. The long ticks at 0, 35 and
    // 70 fall at x 8, 113 and 218 and are two pixels wide like a segment.
    for (int m = 0; m <= 70; m += 7) {
        const bool major = m % 35 == 0;
        const int x = 8 + 3 * m;
        const int length = major ? 6 : 3;
        for (int y = 1; y <= length; ++y) {
            image.setPixelColor(x, y, ScaleInk);
            if (major)
                image.setPixelColor(x + 1, y, ScaleInk);
        }
    }
    // The line ends at x 219, the second column of the last long tick.
    for (int x = 8; x <= 8 + 3 * 70 + 1; ++x)
        image.setPixelColor(x, 0, mix(Panel, ScaleInk, 0.55));
    // The signs stand near the middle of each half, at segments 17 and 52, which is x 59 and 164.
    if (centred) {
        drawPixelChar(image, 8 + 3 * 17, 5, QLatin1Char('-'), ScaleInk);
        drawPixelChar(image, 8 + 3 * 52, 5, QLatin1Char('+'), ScaleInk);
    }
}

// ---- State of charge ----------------------------------------------------------------------

// Colour of the charge bar at a level 0..1: red when low, through amber, to green.
QColor chargeColor(double level) {
    // The blends meet the fixed colours at 0.2, 0.4 and 0.6, so there is no visible jump. A level
    // of 0.3 is halfway from red to amber, about (255, 131, 42).
    if (level < 0.2)
        return QColor(255, 62, 44);
    if (level < 0.4)
        return mix(QColor(255, 62, 44), QColor(255, 200, 40), (level - 0.2) / 0.2);
    if (level < 0.6)
        return mix(QColor(255, 200, 40), QColor(60, 240, 100), (level - 0.4) / 0.2);
    return QColor(60, 240, 100);
}

// The bar's image, row r of 373 standing for the level (373 - r) / 373: segments of three
// rows lit and one dark, shaded like a tube.
void drawChargeColumn(QImage& image, int originY, bool lit) {
    // The size comes from the bar's box and not from the image, so the pattern stays the same when
    // originY selects just a section of the bar.
    const int rows = sprites::StateOfChargeBar.height();
    const int width = sprites::StateOfChargeBar.width();
    for (int r = 0; r < rows; ++r) {
        const int y = r - originY;
        if (y < 0 || y >= image.height())
            continue;
        // Counted from the bottom: three rows of a segment, then one dark row. The lowest three
        // rows thus belong to a full segment.
        const bool gap = (rows - 1 - r) % 4 == 3;
        // The top row gives 1.0 and the bottom one 1 / 373, so the colour depends on height alone,
        // not on how full the battery is.
        const double level = double(rows - r) / rows;
        const QColor base = chargeColor(level);
        for (int x = 0; x < width; ++x) {
            QColor c = Panel;
            if (!gap && x >= 2 && x < width - 2) {
                // Two columns on either side stay in the panel colour. The remaining ones run from
                // x 2 to width - 3, so dividing by width - 5 gives exactly 0 to 1.
                const double across = (x - 2) / double(width - 5); // 0..1
                // Brightest at 0.38 of the width, falling to about 0.77 at the left edge and 0.38
                // at the right, which gives the rounded look.
                const double light = 1.0 - 1.6 * std::pow(across - 0.38, 2);
                c = lit ? mix(QColor(0, 0, 0), base, std::clamp(light, 0.35, 1.0)) : ghost(base);
                // A narrow light streak left of the middle, as a reflection on the tube.
                if (lit && std::abs(across - 0.3) < 0.06)
                    c = mix(c, Qt::white, 0.35);
            }
            image.setPixelColor(x, y, c);
        }
    }
}

// ---- The sheet ------------------------------------------------------------------------------

void drawLargeBackground(Sheet& sheet) {
    // The bezel covers the whole picture, so it has to come first; the panel, screws and lettering
    // are laid over it.
    sheet.pixels(sprites::LargeBackground, [](QImage& img) {
        drawBezel(img, img.rect());
        drawPanel(img, QRect(13, 13, 254, 108));
        for (QPointF at : {QPointF(6, 6), QPointF(273, 6), QPointF(273, 167)})
            drawScrew(img, at);
        drawEmbossed(img, QPointF(37, 137.5), QStringLiteral("POWER"), 8, true, 0.8);
        drawEmbossed(img, QPointF(196, 150), QStringLiteral("ZEP-60"), 15, true, 0.5);
        drawEmbossed(img, QPointF(197, 162), QStringLiteral("BATTERY MONITOR"), 6, false, 0.3);
    });
}

void drawSmallBackground(Sheet& sheet) {
    // Built like the large background, with a smaller panel and its own positions for screws and
    // lettering.
    sheet.pixels(sprites::SmallBackground, [](QImage& img) {
        drawBezel(img, img.rect());
        drawPanel(img, QRect(13, 12, 174, 61));
        drawScrew(img, QPointF(193, 6));
        drawScrew(img, QPointF(193, 110));
        drawEmbossed(img, QPointF(37, 86.5), QStringLiteral("POWER"), 8, true, 0.8);
        drawEmbossed(img, QPointF(140, 88), QStringLiteral("ZEP-60"), 11, true, 0.4);
    });
}

void drawStateOfChargeBackground(Sheet& sheet) {
    sheet.pixels(sprites::StateOfChargeBackground, [](QImage& img) {
        drawBezel(img, img.rect());
        // The tube: the bar lands at x 15..66, y 11..384.
        drawPanel(img, QRect(13, 9, 56, 377));
        QImage column(sprites::StateOfChargeBar.width(), sprites::StateOfChargeBar.height(),
                      QImage::Format_RGB32);
        column.fill(Panel);
        // The dark bar comes from the same routine as the lit StateOfChargeBar, so gaps and
        // colours line up when lit rows are copied over it.
        drawChargeColumn(column, 0, false);
        // This unnamed painter ends with the statement, which frees img for the painter opened
        // next.
        QPainter(&img).drawImage(QPoint(15, 11), column);
        // Scale: ticks every 10 %, numbers every 25 %.
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        for (int percent = 0; percent <= 100; percent += 5) {
            // Puts 0 % at y 383.5, 50 % at 197 and 100 % at 10.5, along the bar's 373 rows that
            // start at y 11.
            const double y = 384 - 373.0 * percent / 100 - 0.5;
            const bool major = percent % 25 == 0;
            // The loop goes in steps of 5 %: 50 gets a tick of 7 pixels with a number, 30 one of 4
            // and 35 one of 2.
            const int length = major ? 7 : (percent % 10 == 0 ? 4 : 2);
            p.setPen(QColor(20, 21, 24));
            // A dark line just below the light tick makes it look engraved.
            p.drawLine(QPointF(71, y + 1), QPointF(71 + length, y + 1));
            p.setPen(QColor(190, 197, 207));
            p.drawLine(QPointF(71, y), QPointF(71 + length, y));
            if (major) {
                const QString text = QString::number(percent);
                p.setPen(QColor(12, 13, 15, 200));
                p.drawText(QRectF(79, y - 6 + 1, 24, 12), Qt::AlignLeft | Qt::AlignVCenter, text);
                p.setPen(QColor(200, 206, 216));
                p.drawText(QRectF(79, y - 6, 24, 12), Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        }
        // drawEmbossed() and drawScrew() open their own painters on img, so this one must be
        // closed first.
        p.end();
        drawEmbossed(img, QPointF(36, 398), QStringLiteral("POWER"), 8, true, 0.6);
        drawEmbossed(img, QPointF(36, 409), QStringLiteral("CHARGE %"), 7, true, 0.3);
        drawScrew(img, QPointF(97, 6));
        drawScrew(img, QPointF(97, 410));
    });
}

// Fills the sheet picture by picture. Places and sizes come from the sprites boxes and the drawing
// routines use coordinates within a box, so a picture can be moved in the layout without changing
// its drawing; a changed size may need new coordinates.
void drawSheet(Sheet& sheet) {
    drawLargeBackground(sheet);
    drawSmallBackground(sheet);
    drawStateOfChargeBackground(sheet);
    sheet.pixels(sprites::StateOfChargeBar, [](QImage& img) { drawChargeColumn(img, 0, true); });

    const struct {
        Box box;
        const char* title;
        const char* unit;
    } titles[] = {
        {sprites::TitleVoltage, "VOLTAGE", "V"},
        {sprites::TitleCurrent, "CURRENT", "A"},
        {sprites::TitleAmphours, "AMPHOURS", "Ah"},
        {sprites::TitleTimeToGo, "TIME-TO-GO", "h"},
        {sprites::TitleTemperature, "TEMPERATURE", "\u00b0C"},
    };
    for (const auto& t : titles)
        sheet.region(t.box, [&](QPainter& p, QSize size) {
            // The unit is read as UTF-8 because the degree sign takes more than one byte there;
            // the titles are plain ASCII.
            drawTitlePlate(p, size, QString::fromLatin1(t.title), QString::fromUtf8(t.unit));
        });
    sheet.region(sprites::PowerOff,
                 [](QPainter& p, QSize size) { drawPowerButton(p, size, false); });
    sheet.region(sprites::PowerOn, [](QPainter& p, QSize size) { drawPowerButton(p, size, true); });

    sheet.pixels(sprites::BarFrame, [](QImage& img) {
        drawBarEdges(img, 0);
        // The frame carries the complete bar in its unlit state; the coloured strips below supply
        // the lit state.
        drawBarSegments(img, 0, BarGhost, false);
    });
    for (int k = 0; k < sprites::ColorCount; ++k)
        sheet.pixels(sprites::barStrip(k), [k](QImage& img) {
            // The strips begin at frame column 6, so their first segment is at x 2. They repeat
            // the top and bottom lines, since copying a strip over the frame replaces those rows
            // too.
            drawBarEdges(img, 6);
            drawBarSegments(img, 6, LcdColors[k], true);
        });

    // Both arrays are indexed by the row number passed to sprites::indicator(), so their order
    // must follow the sheet's layout.
    const char* indicatorCaptions[5] = {"1:1", "1:5", "1:10", "ALM 1", "ALM 2"};
    const QColor indicatorColors[5] = {Annunciator, Annunciator, Annunciator, QColor(255, 150, 40),
                                       QColor(255, 150, 40)};
    // The callbacks may capture the loop variables by reference because Sheet runs them before the
    // call returns.
    for (int row = 0; row < 5; ++row)
        for (bool lit : {false, true})
            sheet.pixels(sprites::indicator(row, lit), [&](QImage& img) {
                drawIndicator(img, QString::fromLatin1(indicatorCaptions[row]), lit,
                              indicatorColors[row]);
            });

    for (int k = 0; k < sprites::ColorCount; ++k)
        sheet.region(sprites::levelMark(k), [k](QPainter& p, QSize) {
            QPolygonF tri;
            // The mark points down, with its tip at (5, 5.8). A smaller, lighter triangle is laid
            // inside it near the top edge.
            tri << QPointF(1, 0.5) << QPointF(9, 0.5) << QPointF(5, 5.8);
            p.setPen(Qt::NoPen);
            p.setBrush(LcdColors[k]);
            p.drawPolygon(tri);
            p.setBrush(mix(LcdColors[k], Qt::white, 0.4));
            p.drawPolygon(QPolygonF() << QPointF(3, 1) << QPointF(7, 1) << QPointF(5, 3.2));
        });

    sheet.pixels(sprites::VoltageScale, [](QImage& img) { drawScale(img, false); });
    sheet.pixels(sprites::CentredScale, [](QImage& img) { drawScale(img, true); });

    // Draws the full set of glyphs once for each LCD colour, since the readings copy finished
    // pictures and do not recolour them.
    for (int k = 0; k < sprites::ColorCount; ++k)
        for (int code = 0; code < sprites::LcdGlyphCount; ++code)
            sheet.region(sprites::lcdGlyph(k, code),
                         [&](QPainter& p, QSize) { drawLcdGlyph(p, code, LcdColors[k]); });

    // The small font: only the characters whose cells stay clear of the time-to-go label and
    // digits further right on the same lines.
    for (int ch = sprites::SmallFontFirst; ch <= 'j'; ++ch)
        sheet.pixels(sprites::smallChar(ch),
                     [ch](QImage& img) { drawPixelChar(img, 0, 1, QChar(ch), LabelInk); });

    sheet.pixels(sprites::TimeToGoLabel, [](QImage& img) {
        const QColor ink = mix(Panel, TimeToGoColor, 0.8);
        drawPixelText(img, 6, 1, QStringLiteral("HOURS"), ink);
        drawPixelText(img, 94, 1, QStringLiteral("MIN"), ink);
        // Short dashes on both sides of the two words, on the middle row of the 5-pixel letters.
        // HOURS covers x 6..24 between dashes at 0..2 and 30..32; MIN covers 94..104 between
        // 83..85 and 109..111. The box must be at least 112 pixels wide.
        for (int x : {0, 1, 2, 30, 31, 32, 83, 84, 85, 109, 110, 111})
            img.setPixelColor(x, 3, mix(Panel, TimeToGoColor, 0.45));
    });
    // One set is enough here, because the time-to-go digits have a single colour.
    for (int code = 0; code < sprites::TimeToGoGlyphCount; ++code)
        sheet.region(sprites::timeToGoGlyph(code),
                     [&](QPainter& p, QSize) { drawTimeToGoGlyph(p, code); });

    // The A pair shows discharge lit and charge dark, the B pair the opposite. The halves of a
    // pair must agree, or both directions would look lit or dark at once.
    sheet.pixels(sprites::DirectionALeft, [](QImage& img) { drawDirectionHalf(img, false, true); });
    sheet.pixels(sprites::DirectionARight,
                 [](QImage& img) { drawDirectionHalf(img, true, false); });
    sheet.pixels(sprites::DirectionBLeft,
                 [](QImage& img) { drawDirectionHalf(img, false, false); });
    sheet.pixels(sprites::DirectionBRight, [](QImage& img) { drawDirectionHalf(img, true, true); });
    for (bool automatic : {false, true})
        sheet.pixels(automatic ? sprites::TemperatureAutomatic : sprites::TemperatureManual,
                     [automatic](QImage& img) {
                         // Both words appear in both pictures and exactly one is lit, so swapping
                         // the pictures moves the light without moving text.
                         annunciatorText(img, 8, 3, QStringLiteral("MANUAL"), !automatic);
                         annunciatorText(img, 46, 3, QStringLiteral("SENSOR"), automatic);
                     });
}

bool writeBitmap(const QImage& image, const QString& path) {
    // QSaveFile writes to a temporary file and puts it in place at commit(). The early returns
    // below therefore leave an existing sheet as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "BMP");
    // Three bytes per pixel and no alpha channel, which gives a 24-bit bitmap.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888)))
        return false;
    return file.commit();
}

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen while QGuiApplication is constructed, so this must come first. It
    // lets the tool run without a display; a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The count includes the program name, so one or two arguments are accepted. Wrong usage exits
    // with 2, a failed write with 1.
    if (args.size() < 2 || args.size() > 3) {
        QTextStream(stderr) << "usage: spritegen OUTPUT [PREVIEW.png]\n";
        return 2;
    }
    Sheet sheet;
    drawSheet(sheet);
    if (!writeBitmap(sheet.image, args[1])) {
        QTextStream(stderr) << "spritegen: cannot write " << args[1] << "\n";
        return 1;
    }
    // The bitmap is already in place at this point, so a failed preview gives exit code 1 but
    // leaves the new sheet behind.
    if (args.size() == 3 && !sheet.image.save(args[2], "PNG")) {
        QTextStream(stderr) << "spritegen: cannot write " << args[2] << "\n";
        return 1;
    }
    return 0;
}
