/*
 * Paints lines, fills, text and pictures on a QPaintDevice through one QPainter, which the
 * constructor opens and the destructor closes, so the device must outlive the canvas. Smoothing is
 * turned off at the start and the work is done in whole pixels. Text converges on DrawTextLine:
 * TextOut hands it the string as it stands, while DrawText splits lines, reads the "&" marks
 * through ReadPrefixes and places each line first. Measuring uses m_font and painting uses the
 * painter's own copy, so both font setters update the two together.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

void OffsetRect(TRect& rect, int dx, int dy)
{
    rect.Left += dx;
    rect.Right += dx;
    rect.Top += dy;
    rect.Bottom += dy;
}

// Each side moves by the full amount, so the width changes by twice dx: 10 wide with dx = -2
// becomes 6.
void InflateRect(TRect& rect, int dx, int dy)
{
    rect.Left -= dx;
    rect.Right += dx;
    rect.Top -= dy;
    rect.Bottom += dy;
}

// Only the first marked letter is remembered; later marks are just dropped. "A&&B &Ok" gives the
// text "A&B Ok" with underlined = 4, the place of the "O".
PrefixedText ReadPrefixes(const QString& caption)
{
    PrefixedText out;
    out.text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != QLatin1Char('&')) {
            out.text.append(c);
            continue;
        }
        if (i + 1 >= caption.size())
            break; // a lone "&" at the end shows nothing
        ++i;
        // Taken before the letter is appended, so the size is that letter's index in the output,
        // not in the caption.
        if (caption.at(i) != QLatin1Char('&') && out.underlined < 0)
            out.underlined = static_cast<int>(out.text.size());
        out.text.append(caption.at(i));
    }
    return out;
}

QChar AcceleratorOf(const QString& caption)
{
    const PrefixedText read = ReadPrefixes(caption);
    return read.underlined >= 0 ? read.text.at(read.underlined) : QChar();
}

namespace {

QColor Q(TColor c)
{
    return ToQColor(c);
}

} // namespace

TCanvas::TCanvas(QPaintDevice* device) : TCanvas(device, TRect{0, 0, device->width(), device->height()}) {}

TCanvas::TCanvas(QPaintDevice* device, const TRect& clipBox) : m_device(device), m_clipBox(clipBox)
{
    // Kept because only an image lets Pixel read colours back.
    if (device->devType() == QInternal::Image)
        m_image = static_cast<QImage*>(device);
    m_painter.begin(device);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.setClipRect(clipBox.ToQRect());
    // Passes the default font through SetFont too, so that it gets the same hinting and unsmoothed
    // style.
    SetFont(m_font);
}

TCanvas::~TCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = m_penPos;
    // Moved before any drawing, so both early returns also leave the pen at the end and the next
    // line joins on.
    m_penPos = {x, y};
    const QColor color = Q(m_penColor);
    if (from.Y == y) {
        // Horizontal and vertical lines are plain fills: the end pixel stays out.
        if (x > from.X)
            m_painter.fillRect(from.X, y, x - from.X, 1, color);
        else if (x < from.X)
            m_painter.fillRect(x + 1, y, from.X - x, 1, color);
        return;
    }
    if (from.X == x) {
        if (y > from.Y)
            m_painter.fillRect(x, from.Y, 1, y - from.Y, color);
        else
            m_painter.fillRect(x, y + 1, 1, from.Y - y, color);
        return;
    }
    // Bresenham, stopping one short of the end.
    int cx = from.X;
    int cy = from.Y;
    // dy is kept negative, so err weighs both axes in one sum. From (0,0) to (3,1) err starts at 2
    // and the pixels are (0,0), (1,0) and (2,1); the end (3,1) is left for the next line.
    const int dx = std::abs(x - cx);
    const int dy = -std::abs(y - cy);
    const int sx = cx < x ? 1 : -1;
    const int sy = cy < y ? 1 : -1;
    int err = dx + dy;
    while (cx != x || cy != y) {
        m_painter.fillRect(cx, cy, 1, 1, color);
        // Taken once for both tests: the first changes err, and a diagonal step needs both to
        // judge the same value.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
}

void TCanvas::FillRect(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    // The brush style isn't looked at here; it decides only whether text gets a background.
    m_painter.fillRect(rect.ToQRect(), Q(m_brushColor));
}

void TCanvas::SetFont(const QFont& font)
{
    m_font = font;
    // Whole-pixel glyphs on whole-pixel advances, as the old screens drew them: without full
    // hinting, unsmoothed letters sit unevenly apart.
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_font.setHintingPreference(QFont::PreferFullHinting);
    m_painter.setFont(m_font);
}

void TCanvas::SetFontUnderline(bool underline)
{
    m_font.setUnderline(underline);
    m_painter.setFont(m_font);
}

int TCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(m_font, m_device).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& /*unused*/) const
{
    return QFontMetrics(m_font, m_device).height();
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    DrawTextLine(PrefixedText{text, -1}, x, y);
}

// y is the top of the line, while the painter wants the baseline, hence the added ascent. A solid
// brush first fills a box as wide as the text and one line high.
void TCanvas::DrawTextLine(const PrefixedText& line, int x, int y)
{
    const QFontMetrics fm(m_font, m_device);
    if (m_brushStyle == BrushStyle::Solid)
        m_painter.fillRect(x, y, fm.horizontalAdvance(line.text), fm.height(), Q(m_brushColor));
    m_painter.setPen(Q(m_fontColor));
    m_painter.drawText(QPoint(x, y + fm.ascent()), line.text);
    if (line.underlined >= 0 && line.underlined < line.text.size()) {
        const int x0 = x + fm.horizontalAdvance(line.text.left(line.underlined));
        const int w = fm.horizontalAdvance(line.text.mid(line.underlined, 1));
        m_painter.fillRect(x0, y + fm.ascent() + fm.underlinePos(), w, std::max(1, fm.lineWidth()),
                           Q(m_fontColor));
    }
}

// Lines break only at "\n", never to fit the width. The result is the height of all the lines,
// even where the clip cuts them: three lines of 15 give 45.
int TCanvas::DrawText(const QString& text, const TRect& rect, unsigned flags)
{
    const QFontMetrics fm(m_font, m_device);
    const QStringList lines = (flags & DT_SINGLELINE) ? QStringList{text} : text.split(QLatin1Char('\n'));
    const int lineHeight = fm.height();
    const int height = lineHeight * static_cast<int>(lines.size());

    int y = rect.Top;
    // Bottom and centre placing count for single-line text only; otherwise the lines start at the
    // top.
    if (flags & DT_SINGLELINE) {
        if (flags & DT_BOTTOM)
            y = rect.Bottom - lineHeight;
        else if (flags & DT_VCENTER)
            y = rect.Top + (rect.Height() - lineHeight) / 2;
    }

    const bool clip = !(flags & DT_NOCLIP);
    if (clip) {
        m_painter.save();
        // Intersecting keeps the text inside a clip already set, such as the constructor's box.
        m_painter.setClipRect(rect.ToQRect(), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const PrefixedText read = (flags & DT_NOPREFIX) ? PrefixedText{line, -1} : ReadPrefixes(line);
        // Measured after the marks are dropped, so alignment fits what is seen.
        const int width = fm.horizontalAdvance(read.text);
        int x = rect.Left;
        if (flags & DT_RIGHT)
            x = rect.Right - width;
        else if (flags & DT_CENTER)
            x = rect.Left + (rect.Width() - width) / 2;
        DrawTextLine(read, x, y);
        y += lineHeight;
    }
    if (clip)
        m_painter.restore();
    return height;
}

TColor TCanvas::Pixel(int x, int y) const
{
    // Gives clInvalid when the device is no image or the point lies outside it.
    if (!m_image || !m_image->valid(x, y))
        return clInvalid;
    return FromQColor(QColor::fromRgb(m_image->pixel(x, y)));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    m_painter.fillRect(x, y, 1, 1, Q(color));
}

// Inverts every other pixel of the border, so drawing the same rectangle again restores what was
// there. That needs each pixel visited once per call: the sides skip the top and bottom rows, and
// a rectangle one pixel high or wide skips its second edge.
void TCanvas::DrawFocusRect(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [this](int x, int y) {
        if (((x + y) & 1) == 0)
            m_painter.fillRect(x, y, 1, 1, Qt::black);
    };
    for (int x = rect.Left; x < rect.Right; ++x) {
        dot(x, rect.Top);
        if (rect.Bottom - 1 > rect.Top)
            dot(x, rect.Bottom - 1);
    }
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
        dot(rect.Left, y);
        if (rect.Right - 1 > rect.Left)
            dot(rect.Right - 1, y);
    }
    m_painter.restore();
}

qreal TCanvas::DevicePixelRatio() const
{
    // A widget's painter is redirected to its backing store, or to the image it is rendered
    // into: the engine's device is the one that holds the pixels.
    const QPaintEngine* engine = m_painter.paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : m_device;
    if (device->devType() == QInternal::Printer)
        return 1;
    return std::max<qreal>(1, device->devicePixelRatioF());
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    m_painter.drawImage(QPoint(x, y), image);
}

// Fills the rectangle without keeping proportions, and unsmoothed, as the constructor's hints ask.
void TCanvas::StretchDraw(const TRect& rect, const QPixmap& picture)
{
    if (rect.IsEmpty() || picture.isNull())
        return;
    m_painter.drawPixmap(rect.ToQRect(), picture);
}
