#include "art/GiCoGlyphs.h"

#include "platform/Etched.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Which part of the yin-yang a device pixel belongs to, its centre deciding; scale device
// pixels make one pixel of the picture.
enum class Part { Ground, Rim, Left, Right };

constexpr double kCentre = kSignGlyphSize / 2.0;
constexpr double kRadius = 7.6;
constexpr double kRim = 1.1;

Part SignPart(int x, int y, int scale)
{
    const double px = (x + 0.5) / scale;
    const double py = (y + 0.5) / scale;
    const double d = std::hypot(px - kCentre, py - kCentre);
    if (d > kRadius)
        return Part::Ground;
    if (d > kRadius - kRim)
        return Part::Rim;
    // The upper lobe belongs to the right half, the lower lobe to the left one.
    const double lobe = kRadius / 2;
    if (std::hypot(px - kCentre, py - (kCentre - lobe)) < lobe)
        return Part::Right;
    if (std::hypot(px - kCentre, py - (kCentre + lobe)) < lobe)
        return Part::Left;
    return px < kCentre ? Part::Left : Part::Right;
}

// The seed of each half inside the other: the half whose colour it takes, Ground for none.
Part SeedOf(int x, int y, int scale)
{
    const double px = (x + 0.5) / scale;
    const double py = (y + 0.5) / scale;
    const double lobe = kRadius / 2;
    if (std::hypot(px - kCentre, py - (kCentre - lobe)) < 1.2)
        return Part::Left;
    if (std::hypot(px - kCentre, py - (kCentre + lobe)) < 1.2)
        return Part::Right;
    return Part::Ground;
}

QRgb Opaque(TColor c)
{
    return 0xFF000000 | (ToQColor(c).rgb() & 0xFFFFFF);
}

// Draws the picture into the first cell of a two-cell strip and its etched grey copy, a
// highlight a pixel down and right of a shadow, into the second.
QImage ButtonStrip(int scale, const std::function<void(QPainter&)>& draw)
{
    const int s = scale < 1 ? 1 : scale;
    QImage cell(kButtonGlyphSize * s, kButtonGlyphSize * s, QImage::Format_ARGB32_Premultiplied);
    cell.setDevicePixelRatio(s);
    cell.fill(Qt::transparent);
    {
        QPainter p(&cell);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QImage strip(2 * kButtonGlyphSize * s, kButtonGlyphSize * s, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(s);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.drawImage(QPointF(0, 0), cell);
    DrawEtched(p, QPointF(kButtonGlyphSize, 0), cell, 1);
    return strip;
}

// A stroke with a dark edge: the wide dark pen first, then the narrow light one over it.
void EdgedStroke(QPainter& p, const std::vector<QPainterPath>& paths, QColor dark, QColor light)
{
    for (const auto& [color, width] : {std::pair{dark, 3.6}, std::pair{light, 1.8}}) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPainterPath& path : paths)
            p.drawPath(path);
    }
}

} // namespace

QImage SignGlyph(TColor left, TColor right, int scale)
{
    const int s = scale < 1 ? 1 : scale;
    const int n = kSignGlyphSize * s;
    QImage strip(2 * n, n, QImage::Format_RGB32);
    strip.fill(Opaque(kSignGlyphGround));

    // The rim, a dark line where the right half meets the left one, and the seeds: what
    // the greyed copy keeps of the picture. Lines are one pixel of the picture wide.
    QImage marked(n, n, QImage::Format_ARGB32);
    marked.fill(Qt::transparent);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Part part = SignPart(x, y, s);
            if (part == Part::Ground)
                continue;
            QRgb color = Opaque(part == Part::Left ? left : right);
            bool mark = part == Part::Rim;
            if (part == Part::Right) {
                for (const auto& [dx, dy] : {std::pair{s, 0}, {-s, 0}, {0, s}, {0, -s}})
                    if (x + dx >= 0 && x + dx < n && y + dy >= 0 && y + dy < n &&
                        SignPart(x + dx, y + dy, s) == Part::Left)
                        mark = true;
            }
            if (const Part seed = SeedOf(x, y, s); seed != Part::Ground) {
                color = Opaque(seed == Part::Left ? left : right);
                mark = true;
            } else if (mark) {
                color = Opaque(clBlack);
            }
            if (mark)
                marked.setPixel(x, y, 0xFF000000);
            strip.setPixel(x, y, color);
        }
    // Inside the second cell only: what the offset moves past its edges is cut.
    QPainter p(&strip);
    p.setClipRect(n, 0, n, n);
    DrawEtched(p, QPointF(n, 0), marked, s);
    return strip;
}

QImage TickGlyph(int scale)
{
    return ButtonStrip(scale, [](QPainter& p) {
        QPainterPath tick;
        tick.moveTo(3.5, 9.5);
        tick.lineTo(7.5, 13.5);
        tick.lineTo(14.5, 4.5);
        EdgedStroke(p, {tick}, QColor(0, 96, 0), QColor(0, 200, 0));
    });
}

QImage CrossGlyph(int scale)
{
    return ButtonStrip(scale, [](QPainter& p) {
        QPainterPath down;
        QPainterPath up;
        down.moveTo(4.5, 4.5);
        down.lineTo(13.5, 13.5);
        up.moveTo(13.5, 4.5);
        up.lineTo(4.5, 13.5);
        EdgedStroke(p, {down, up}, QColor(128, 0, 0), QColor(232, 0, 0));
    });
}
