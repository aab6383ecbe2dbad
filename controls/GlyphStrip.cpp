/*
 * Keeps a button's glyph strip at several pixel densities and does the image work on its cells. A
 * strip comes either from a painter, called once per scale, or from a fixed picture with sharper
 * copies. Drawing code asks ScaleFor for a scale and then At for the strip at that scale. Copies
 * may be left to a finder that runs inside const methods, which is why the caches are mutable.
 * LoadGlyph and SharperGlyphs share one table of resource pictures, in which a picture leads to
 * its copies through its cache key.
 */
#include "controls/GlyphStrip.h"

#include "platform/Color.h"
#include "platform/Etched.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

TGlyphStrip::TGlyphStrip(QImage strip, const QList<QImage>& copies) : m_strip(std::move(strip))
{
    AddCopies(copies);
}

TGlyphStrip::TGlyphStrip(Painter painter) : m_painter(std::move(painter)) {}

const QImage& TGlyphStrip::At(int scale) const
{
    // Returned by reference, so it has to outlive the call.
    static const QImage none;
    if (m_painter) {
        // A std::map does not move its elements, so references handed out earlier stay valid when
        // another scale is added.
        auto found = m_painted.find(scale);
        if (found == m_painted.end())
            found = m_painted.emplace(scale, m_painter(scale)).first;
        return found->second;
    }
    if (scale == 1)
        return m_strip;
    FindCopies();
    // This reference points into a vector: it holds only until copies are added or replaced.
    for (const Copy& c : m_copies)
        if (c.scale == scale)
            return c.strip;
    return none;
}

void TGlyphStrip::AddCopies(const QList<QImage>& copies)
{
    Add(copies);
}

void TGlyphStrip::Add(const QList<QImage>& copies) const
{
    // Without a strip there is no size to compare with, and the division below would be by zero.
    if (m_strip.isNull())
        return;
    for (const QImage& strip : copies) {
        // For a 36 x 18 strip, a 72 x 36 copy has scale 2 and fits. One of 72 x 40 also gives 40 /
        // 18 = 2 but is not exactly twice the size, so it is left out. Of two copies at one scale
        // the first stays.
        const int scale = strip.height() / m_strip.height();
        const bool fits = scale >= 2 && strip.size() == m_strip.size() * scale;
        const bool known = std::any_of(m_copies.begin(), m_copies.end(),
                                       [scale](const Copy& c) { return c.scale == scale; });
        if (fits && !known)
            m_copies.push_back({scale, strip});
    }
    // ScaleFor relies on this order: it takes the first copy fine enough, or else the last.
    std::sort(m_copies.begin(), m_copies.end(),
              [](const Copy& a, const Copy& b) { return a.scale < b.scale; });
}

void TGlyphStrip::SetCopies(const QList<QImage>& copies)
{
    m_copies.clear();
    // A finder still waiting would otherwise add its copies to these later.
    m_finder = nullptr;
    AddCopies(copies);
}

void TGlyphStrip::FindCopiesLater(CopyFinder finder)
{
    // Copies already held stay, and they win over what the finder brings at the same scale.
    m_finder = std::move(finder);
}

void TGlyphStrip::FindCopies() const
{
    if (!m_finder)
        return;
    // Taken out before the call, so it runs only once, even when it finds nothing or asks this
    // strip for its copies.
    const CopyFinder finder = std::exchange(m_finder, nullptr);
    Add(finder());
}

QList<int> TGlyphStrip::Scales() const
{
    FindCopies();
    QList<int> scales;
    for (const Copy& c : m_copies)
        scales << c.scale;
    return scales;
}

int TGlyphStrip::ScaleFor(qreal ratio) const
{
    // The 0.01 absorbs rounding in the ratio: 2.005 still gives 2, while 1.25 gives 2.
    if (m_painter)
        return std::max(1, static_cast<int>(std::ceil(ratio - 0.01)));
    if (ratio < 1.5)
        return 1;
    FindCopies();
    if (m_copies.empty())
        return 1;
    // With copies at 2 and 3, a ratio of 1.5 takes 2, 2.5 takes 3, and 4 falls through to the
    // finest, 3.
    for (const Copy& c : m_copies)
        if (c.scale >= ratio - 0.01)
            return c.scale;
    return m_copies.back().scale;
}

QRgb TGlyphStrip::TransparentColor(const QImage& strip)
{
    // The strip must not be null, which Cell checks before calling. The mask drops the alpha, so
    // colours alone are compared.
    return strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
}

QImage TGlyphStrip::Cell(const QImage& strip, int k, int cellWidth)
{
    QImage out(cellWidth, strip.height(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (strip.isNull())
        return out;
    const QRgb transparent = TransparentColor(strip);
    const QRect cell = CellRect(k, {cellWidth, strip.height()});
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const int sx = cell.x() + x;
            if (!strip.valid(sx, y))
                continue;
            const QRgb c = strip.pixel(sx, y) & 0xFFFFFF;
            if (c != transparent)
                out.setPixel(x, y, 0xFF000000 | c);
        }
    return out;
}

QImage TGlyphStrip::WithoutColor(const QImage& picture, QRgb color)
{
    // The format needs an alpha channel first: without one, writing 0 would give black, not a
    // clear pixel.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xFFFFFF) == color)
                out.setPixel(x, y, 0);
    return out;
}

QImage TGlyphStrip::MakeDisabledGlyph(const QImage& strip, int size, int offset)
{
    QImage out(size, size, QImage::Format_RGB32);
    out.fill(ToQColor(clBtnFace));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb hi = ToQColor(clBtnHighlight).rgb();
    const QRgb shadow = ToQColor(clBtnShadow).rgb();
    // The highlight first, down and to the right, then the shadow over it.
    for (int pass = 0; pass < 2; ++pass) {
        const int d = pass == 0 ? offset : 0;
        // At offset 1 a black pixel at (3, 3) puts the highlight at (4, 4) and the shadow at (3,
        // 3). Where (4, 4) is black too, the second pass covers the highlight. Pixels that fall
        // outside the size are dropped.
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if ((strip.pixel(x, y) & 0xFFFFFF) == (black & 0xFFFFFF) && out.valid(x + d, y + d))
                    out.setPixel(x + d, y + d, pass == 0 ? hi : shadow);
    }
    return out;
}

QImage TGlyphStrip::EtchedCell(const QImage& cell, int offset)
{
    // The ink: every pixel of the cell that is not clear nor light.
    QImage ink(cell.width(), cell.height(), QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb c = cell.pixel(x, y);
            if (qAlpha(c) != 0 && qGray(c) < 192)
                ink.setPixel(x, y, 0xFF000000);
        }
    QImage etched(cell.width(), cell.height(), QImage::Format_ARGB32);
    etched.fill(Qt::transparent);
    QPainter p(&etched);
    DrawEtched(p, QPointF(0, 0), ink, offset);
    // The painting must end before the image is handed out, as p itself lives until the function
    // returns.
    p.end();
    return etched;
}

QImage TGlyphStrip::FitToRatio(const QImage& cell, int side, qreal ratio)
{
    QImage out = cell;
    const int pixels = qRound(side * ratio);
    // Premultiplied pixels keep the colour hidden in clear ones from bleeding into the edges when
    // smoothed.
    if (pixels != out.height())
        out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The ratio is the one reached after rounding: a side of 18 at 1.25 gives 23 pixels, marked 23
    // / 18, so the cell still covers exactly 18.
    out.setDevicePixelRatio(static_cast<qreal>(pixels) / side);
    return out;
}

namespace {

// The path has neither scale nor extension, so that the names of the copies can be built from it.
struct LoadedGlyph {
    QString path;
    QImage glyph;
    QList<QImage> sharper;
    bool sharperRead = false; // the copies are read when a dense screen first needs them
};

// What LoadGlyph read, by name: the program's glyphs are read once, and a copy of one of them
// is known by its cache key for as long as it is not changed.
QHash<QString, LoadedGlyph>& LoadedGlyphs()
{
    static QHash<QString, LoadedGlyph> loaded;
    return loaded;
}

constexpr int kSharperScales[] = {2, 3};

} // namespace

QImage LoadGlyph(const QString& name)
{
    QHash<QString, LoadedGlyph>& loaded = LoadedGlyphs();
    if (const auto it = loaded.constFind(name); it != loaded.constEnd())
        return it->glyph;
    const QString path = QStringLiteral(":/glyphs/") + name;
    LoadedGlyph entry{path, QImage(path + QStringLiteral(".xpm")), {}};
    // Not kept when missing: the resources holding it may not be registered yet.
    if (entry.glyph.isNull())
        return {};
    // The table and the caller share one picture's data, and so the cache key SharperGlyphs looks
    // for.
    loaded.insert(name, entry);
    return entry.glyph;
}

QList<QImage> SharperGlyphs(const QImage& glyph)
{
    if (glyph.isNull())
        return {};
    for (LoadedGlyph& entry : LoadedGlyphs()) {
        if (entry.glyph.cacheKey() != glyph.cacheKey())
            continue;
        if (!entry.sharperRead) {
            // Set before reading, so a glyph without copies is not looked up in the resources
            // again.
            entry.sharperRead = true;
            for (const int scale : kSharperScales) {
                const QImage sharper(entry.path + QStringLiteral("@%1x.xpm").arg(scale));
                if (!sharper.isNull())
                    entry.sharper << sharper;
            }
        }
        return entry.sharper;
    }
    return {};
}
