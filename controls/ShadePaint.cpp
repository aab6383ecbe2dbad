/*
 * Computes and paints the gradients, borders and captions the shaded controls share, keeping no
 * state between calls. For a gradient, PrepareGradient turns two colours into a ramp, and
 * PaintGradient asks BandColor for the colour of a band before filling it. For a border,
 * BorderColors picks the pair of colours that DrawBorderEdges then draws. Captions are drawn with
 * whatever font the canvas holds.
 */
#include "controls/ShadePaint.h"

#include <cmath>

namespace {

std::array<int, 3> Channels(TColor c)
{
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// Red goes in the lowest byte: 240, 128, 16 gives 0x1080F0. Channels are masked, not clamped, so
// 300 would wrap to 44; callers bring them into range first.
TColor FromChannels(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

} // namespace

TColor LightenColor(TColor color, double factor)
{
    // Scaling leaves black black, so it gets a fixed grey instead.
    if (color == 0)
        return 0x808080;
    std::array<int, 3> out{};
    const std::array<int, 3> in = Channels(color);
    for (int c = 0; c < 3; ++c) {
        const double v = in[c] * factor;
        // Clamped, then cut: at a factor of 1.25, 200 becomes 250, while 240 would reach 300 and
        // stops at 255.
        out[c] = v > 255 ? 255 : static_cast<int>(std::trunc(v));
    }
    return FromChannels(out[0], out[1], out[2]);
}

// Divides by the factor, which must therefore not be zero. It rounds where LightenColor cuts: at
// 1.25, 127 becomes 101.6 and so 102.
TColor DarkenColor(TColor color, double factor)
{
    const double f = 1.0 / factor;
    std::array<int, 3> out{};
    const std::array<int, 3> in = Channels(color);
    for (int c = 0; c < 3; ++c) {
        const double v = in[c] * f;
        // nearbyint rounds a half to the even neighbour in the default rounding mode.
        out[c] = v >= 0 ? static_cast<int>(std::nearbyint(v)) : 0;
    }
    return FromChannels(out[0], out[1], out[2]);
}

// Right and Bottom lie just outside the rectangle, hence the - 1: a face of 88 by 27 has its last
// column at 87 and its last row at 26.
void DrawTopLeftEdge(TCanvas& canvas, TColor color, const TRect& r)
{
    canvas.SetPenColor(color);
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
}

void DrawBottomRightEdge(TCanvas& canvas, TColor color, const TRect& r)
{
    canvas.SetPenColor(color);
    canvas.MoveTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Bottom - 1);
}

void DrawBorderEdges(TCanvas& canvas, TBorderKind kind, const BorderPair& colors, const TRect& rect)
{
    if (kind == TBorderKind::bkNone)
        return;
    // The order matters at the corners: a pixel both paths cover ends in the bottom right colour.
    DrawTopLeftEdge(canvas, colors.TopLeft, rect);
    DrawBottomRightEdge(canvas, colors.BottomRight, rect);
}

// Sunken swaps the two sides, which makes the light seem to come from below. bkLitDim derives both
// from borderColor: 0x808080 gives 0xA0A0A0 and 0x666666. bkHiLo takes borderHi and borderLo as
// they are.
BorderPair BorderColors(TBorderKind kind, bool sunken, TColor borderColor, TColor borderHi, TColor borderLo)
{
    switch (kind) {
    case TBorderKind::bkNone:
        return {};
    case TBorderKind::bkColor:
        return {borderColor, borderColor};
    case TBorderKind::bkLitDim: {
        const TColor lit = LightenColor(borderColor, 1.25);
        const TColor dim = DarkenColor(borderColor, 1.25);
        return sunken ? BorderPair{dim, lit} : BorderPair{lit, dim};
    }
    case TBorderKind::bkHiLo:
        return sunken ? BorderPair{borderLo, borderHi} : BorderPair{borderHi, borderLo};
    }
    return {};
}

GradientRamp PrepareGradient(TGradientStyle style, int steps, TColor fore, TColor back)
{
    // A single gradient runs from fore to back. A double one starts at back and reaches fore in
    // the middle, as PaintGradient mirrors its bands from both ends.
    const bool single = style == gsSVert || style == gsSHorz;
    const std::array<int, 3> start = Channels(single ? fore : back);
    const std::array<int, 3> end = Channels(single ? back : fore);
    GradientRamp ramp;
    for (int c = 0; c < 3; ++c) {
        ramp.Start[c] = static_cast<std::uint8_t>(start[c]);
        // Divided by steps - 1 so that the last band lands on the end colour: from 240 to 0 in 16
        // steps is -16 a band, and band 15 is 0. The test also keeps one step from dividing by
        // zero.
        ramp.Step[c] = steps >= 2 ? static_cast<double>(end[c] - start[c]) / (steps - 1) : 0.0;
    }
    return ramp;
}

// The band must lie between 0 and the ramp's steps - 1; beyond that a channel can leave 0 to 255
// and wrap in FromChannels.
TColor BandColor(const GradientRamp& ramp, int band)
{
    std::array<int, 3> out{};
    for (int c = 0; c < 3; ++c) {
        // A band's exact value is a fraction with a denominator below 2^15, so it is either a whole
        // number or at least 3e-5 away from one: the nudge only undoes the double's rounding error,
        // and the last band carries the end colour exactly.
        const double v = ramp.Start[c] + ramp.Step[c] * band;
        out[c] = static_cast<int>(std::trunc(v + (v >= 0 ? 1e-7 : -1e-7)));
    }
    return FromChannels(out[0], out[1], out[2]);
}

void PaintGradient(TCanvas& canvas, TGradientStyle style, int steps, const GradientRamp& ramp)
{
    if (style == gsNone)
        return;
    const TRect clip = canvas.ClipBox();
    if (steps < 2) {
        canvas.SetBrushColor(BandColor(ramp, 0));
        canvas.FillRect(clip);
        return;
    }
    const bool vertical = style == gsSVert || style == gsDVert;
    const bool dbl = style == gsDVert || style == gsDHorz;
    // Bands are measured from coordinate 0 to the far side of the clip box, which suits a canvas
    // whose clip box starts at 0.
    const int extent = vertical ? clip.Bottom : clip.Right;
    // The band from a to b, across the whole clip box in the other direction.
    const auto fill = [&](int a, int b) {
        if (a >= b)
            return;
        canvas.FillRect(vertical ? TRect{clip.Left, a, clip.Right, b} : TRect{a, clip.Top, b, clip.Bottom});
    };
    const double size = dbl ? (extent / 2.0) / steps : static_cast<double>(extent) / steps;
    // Neighbouring bands share an edge, so rounding leaves no gap between them. 27 rows in 16
    // steps are 1.6875 each: the edges fall at 0, 1, 3 and 5, giving bands of 1, 2 and 2 rows.
    // With more steps than pixels some bands come out empty, and fill skips them.
    const auto edge = [size](int i) { return static_cast<int>(std::trunc(size * i)); };
    for (int i = 0; i < steps; ++i) {
        canvas.SetBrushColor(BandColor(ramp, i));
        fill(edge(i), edge(i + 1));
        if (dbl)
            fill(extent - edge(i + 1), extent - edge(i));
    }
    // Cutting to whole pixels can leave a strip in the middle: 27 rows in 16 steps end at 13 from
    // either side, and row 13 is filled here. With 28 rows nothing is left.
    if (dbl) {
        canvas.SetBrushColor(BandColor(ramp, steps - 1));
        fill(edge(steps), extent - edge(steps));
    }
}

void DrawStyledCaption(TCanvas& canvas, const QString& text, TRect& rect, unsigned flags, TTextStyle style,
                       bool enabled)
{
    if (!enabled) {
        canvas.SetFontColor(clGray);
        canvas.DrawText(text, rect, flags);
        return;
    }
    switch (style) {
    case tsNone:
        canvas.DrawText(text, rect, flags);
        return;
    case tsRaised:
    case tsLowered: {
        const bool raised = style == tsRaised;
        canvas.SetFontColor(raised ? clBlack : clWhite);
        canvas.DrawText(text, rect, flags);
        // The second pass lies a pixel up and left of the first, which stays visible below and to
        // the right as shadow or highlight. These styles set their own colours; tsNone keeps the
        // canvas's.
        OffsetRect(rect, -1, -1);
        canvas.SetFontColor(raised ? clWhite : clBlack);
        canvas.DrawText(text, rect, flags);
        return;
    }
    }
}

void DrawButtonCaption(TCanvas& canvas, const QString& text, const TRect& rect, bool enabled, TColor color)
{
    canvas.SetBrushStyle(BrushStyle::Clear);
    // Without clipping, the highlight's extra pixel can show outside the rectangle.
    const unsigned flags = DT_SINGLELINE | DT_NOCLIP;
    if (!enabled) {
        TRect lit = rect;
        OffsetRect(lit, 1, 1);
        canvas.SetFontColor(clBtnHighlight);
        canvas.DrawText(text, lit, flags);
    }
    canvas.SetFontColor(enabled ? color : clBtnShadow);
    canvas.DrawText(text, rect, flags);
}
