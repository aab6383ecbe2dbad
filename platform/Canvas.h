#pragma once

#include "platform/Color.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

class QPaintDevice;

// A rectangle as the drawing rules see it: left and top inside, right and bottom outside.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return {Left, Top, Width(), Height()}; }
    static TRect From(const QRect& r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

void OffsetRect(TRect& rect, int dx, int dy);
void InflateRect(TRect& rect, int dx, int dy);

// Placement flags of DrawText. Left and top are the absence of the others.
inline constexpr unsigned DT_LEFT = 0x00;
inline constexpr unsigned DT_TOP = 0x00;
inline constexpr unsigned DT_CENTER = 0x01;
inline constexpr unsigned DT_RIGHT = 0x02;
inline constexpr unsigned DT_VCENTER = 0x04;
inline constexpr unsigned DT_BOTTOM = 0x08;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// What a caption shows once its "&" marks are read: "&&" is a plain "&", the first single "&"
// underlines the character after it.
struct PrefixedText {
    QString text;
    int underlined = -1; // index into text, -1 for none
};
PrefixedText ReadPrefixes(const QString& caption);

// The accelerator character of a caption (the one after a single "&"), or a null QChar.
QChar AcceleratorOf(const QString& caption);

// Returned by Pixel for a point that lies outside the surface or on a surface that cannot be read.
inline constexpr TColor clInvalid = 0xFFFFFFFF;

enum class BrushStyle { Solid, Clear };

// Drawing with the old graphics rules on any Qt surface (a widget, an image, a printer):
// no antialiasing, lines that leave their end pixel out, fills that leave the right and
// bottom edges out, text placed by DrawText flags. The canvas paints while it lives.
class TCanvas {
public:
    // The clip box is the whole surface unless one is given.
    explicit TCanvas(QPaintDevice* device);
    TCanvas(QPaintDevice* device, const TRect& clipBox);
    ~TCanvas();

    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TRect ClipBox() const { return m_clipBox; }

    void SetPenColor(TColor color) { m_penColor = color; }
    TColor PenColor() const { return m_penColor; }
    void MoveTo(int x, int y) { m_penPos = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return m_penPos; }

    void SetBrushColor(TColor color) { m_brushColor = color; }
    TColor BrushColor() const { return m_brushColor; }
    void SetBrushStyle(BrushStyle style) { m_brushStyle = style; }
    BrushStyle GetBrushStyle() const { return m_brushStyle; }
    void FillRect(const TRect& rect);

    void SetFont(const QFont& font);
    const QFont& Font() const { return m_font; }
    void SetFontColor(TColor color) { m_fontColor = color; }
    TColor FontColor() const { return m_fontColor; }
    void SetFontUnderline(bool underline);

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Text with its cell's top left corner at (x, y); "&" is drawn as it is.
    void TextOut(int x, int y, const QString& text);
    // Text placed in rect by the DT_ flags, "&" underlining the next character unless
    // DT_NOPREFIX; clipped to rect unless DT_NOCLIP. Returns the height of the text.
    int DrawText(const QString& text, const TRect& rect, unsigned flags);

    // Reading works on image surfaces only; elsewhere it gives clInvalid.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // The dotted focus mark, drawn by inverting every other pixel of the rectangle's edge:
    // drawing it twice takes it away.
    void DrawFocusRect(const TRect& rect);

    // Copies an image with its top left corner at (x, y); fully transparent pixels of an
    // image with alpha leave the surface as it is.
    void Draw(int x, int y, const QImage& image);
    // Draws the picture stretched to fill the rectangle; transparent pixels leave the surface.
    void StretchDraw(const TRect& rect, const QPixmap& picture);

    // Device pixels per drawing unit where the pixels land: above 1 on a dense screen or an
    // image with a ratio set, 1 on printers and plain images.
    qreal DevicePixelRatio() const;

    QPainter& Painter() { return m_painter; }

private:
    void DrawTextLine(const PrefixedText& line, int x, int y);

    QPaintDevice* m_device;
    QImage* m_image = nullptr;
    QPainter m_painter;
    TRect m_clipBox;
    TColor m_penColor = clBlack;
    TPoint m_penPos;
    TColor m_brushColor = clWhite;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    QFont m_font;
    TColor m_fontColor = clBlack;
};
