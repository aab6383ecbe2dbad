#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The side of a button's face its glyph takes, the caption keeping the rest.
enum class TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A button's glyph: a strip of images side by side, one for each state the button shows, and
// its copies drawn at 2, 3 ... device pixels per pixel for dense screens. The pixels of the
// colour of a strip's bottom-left pixel are transparent, in the copies as in the strip.
class TGlyphStrip {
public:
    // Draws the strip at a whole scale of device pixels per pixel, its cells already
    // transparent where they should be and the image's device pixel ratio giving the scale.
    using Painter = std::function<QImage(int scale)>;
    // Finds the copies of a strip when a dense screen first needs them.
    using CopyFinder = std::function<QList<QImage>()>;

    TGlyphStrip() = default;
    // A strip and its copies, held as given; see AddCopies for the copies kept.
    explicit TGlyphStrip(QImage strip, const QList<QImage>& copies = {});
    // A strip drawn in code at each scale a screen asks for, once, when first asked.
    explicit TGlyphStrip(Painter painter);

    bool IsNull() const { return Image().isNull(); }
    // The strip itself, one pixel per pixel.
    const QImage& Image() const { return At(1); }
    // The strip drawn at the scale: the strip itself at 1; null when there is no such copy.
    const QImage& At(int scale) const;

    // Adds the copies whose size is the strip's times a whole number from 2, one per scale;
    // the others are left out.
    void AddCopies(const QList<QImage>& copies);
    // The copies replaced by these.
    void SetCopies(const QList<QImage>& copies);
    // The copies come from the finder, asked when a dense screen first needs them.
    void FindCopiesLater(CopyFinder finder);
    // The scales of the copies, smallest first; a painted strip has none of its own.
    QList<int> Scales() const;

    // The strip a screen of the ratio draws from. A painted strip is drawn at the ratio
    // rounded up, which costs nothing. Copies take over from one and a half, below which
    // the strip blown up is nearer the screen than a copy brought down: the copy at the
    // ratio or the smallest finer one, or else the finest. Without copies, 1.
    int ScaleFor(qreal ratio) const;

    // The transparent colour of a strip at any scale: its bottom-left pixel's, as 0xRRGGBB.
    static QRgb TransparentColor(const QImage& strip);
    // Where cell k of a strip of cells of the size lies.
    static QRect CellRect(int k, QSize cell) { return {k * cell.width(), 0, cell.width(), cell.height()}; }
    // Cell k of a strip, cellWidth wide and as high as the strip, its transparent pixels
    // cleared; what lies beyond the strip is transparent too. Without a width, cells are square.
    static QImage Cell(const QImage& strip, int k, int cellWidth);
    static QImage Cell(const QImage& strip, int k) { return Cell(strip, k, strip.height()); }
    // A picture with the pixels of the colour (0xRRGGBB) cleared.
    static QImage WithoutColor(const QImage& picture, QRgb color);

    // The embossed copy of a strip for the disabled look, size x size: its pure black pixels
    // in the button shadow colour over a highlight offset pixels to the lower right, on the
    // button face.
    static QImage MakeDisabledGlyph(const QImage& strip, int size, int offset = 1);
    // The etched copy of a cell for the disabled look: its dark opaque pixels (grey below 192)
    // in the button shadow colour over a highlight offset pixels to the lower right, on a
    // transparent ground.
    static QImage EtchedCell(const QImage& cell, int offset);
    // A cell drawn from a copy at scale, brought to the device pixels a side-pixel square
    // takes at the ratio and marked with the ratio it then has.
    static QImage FitToRatio(const QImage& cell, int side, qreal ratio);

private:
    void Add(const QList<QImage>& copies) const;
    void FindCopies() const;

    QImage m_strip;
    struct Copy {
        int scale;
        QImage strip;
    };
    mutable std::vector<Copy> m_copies; // by scale, smallest first
    mutable CopyFinder m_finder;
    Painter m_painter;
    mutable std::map<int, QImage> m_painted;
};

// A glyph strip of the program's resources, ":/glyphs/NAME.xpm"; empty when it is missing.
// Its sharper copies for dense screens, NAME@2x.xpm and NAME@3x.xpm, come with it: a button
// given this picture draws from them where the screen has the pixels.
QImage LoadGlyph(const QString& name);
// The sharper copies LoadGlyph keeps for a picture it returned; none for any other picture,
// nor for one changed since.
QList<QImage> SharperGlyphs(const QImage& glyph);
