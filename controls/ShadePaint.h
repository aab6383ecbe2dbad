#pragma once

#include "platform/Canvas.h"
#include "platform/Color.h"

#include <QString>

#include <array>
#include <cstdint>

enum TGradientStyle : std::uint8_t { gsNone, gsSVert, gsSHorz, gsDVert, gsDHorz };
enum TTextStyle : std::uint8_t { tsNone, tsRaised, tsLowered };
// Scoped, as the bitmap button kinds share its prefix.
enum class TBorderKind : std::uint8_t { bkNone, bkColor, bkLitDim, bkHiLo };
enum TVAlignment : std::uint8_t { vaTop, vaBottom, vaMiddle };

// The face of every shaded control unless told otherwise.
inline constexpr TColor ShadeFaceColor = 0xF0F0F0;

// A gradient as bands: band i has the colour Start + Step * i, channel by channel.
struct GradientRamp {
    std::array<std::uint8_t, 3> Start{}; // red, green, blue
    std::array<double, 3> Step{};
};

struct BorderPair {
    TColor TopLeft = 0;
    TColor BottomRight = 0;
    bool operator==(const BorderPair&) const = default;
};

// Colours are read byte by byte (red, green, blue), whatever their top byte holds.
TColor LightenColor(TColor color, double factor);
TColor DarkenColor(TColor color, double factor);

void DrawTopLeftEdge(TCanvas& canvas, TColor color, const TRect& rect);
void DrawBottomRightEdge(TCanvas& canvas, TColor color, const TRect& rect);
// Both edges of a border; nothing for TBorderKind::bkNone.
void DrawBorderEdges(TCanvas& canvas, TBorderKind kind, const BorderPair& colors, const TRect& rect);

BorderPair BorderColors(TBorderKind kind, bool sunken, TColor borderColor, TColor borderHi, TColor borderLo);

// Fewer than two steps make a ramp that stays on its start colour.
GradientRamp PrepareGradient(TGradientStyle style, int steps, TColor fore, TColor back);
TColor BandColor(const GradientRamp& ramp, int band);

// Fills the canvas's clip box with the bands. Fewer than two steps fill it flat with the
// start colour.
void PaintGradient(TCanvas& canvas, TGradientStyle style, int steps, const GradientRamp& ramp);

// A caption plain, raised (white on a black shadow), lowered (black on a white highlight)
// or disabled (grey). The canvas font must already be the control's; rect is left moved.
void DrawStyledCaption(TCanvas& canvas, const QString& text, TRect& rect, unsigned flags, TTextStyle style,
                       bool enabled);

// A plain button's one-line caption in its colour; disabled, embossed as the classic buttons
// drew it: in the highlight a pixel down and right, then in the shadow.
void DrawButtonCaption(TCanvas& canvas, const QString& text, const TRect& rect, bool enabled, TColor color);
