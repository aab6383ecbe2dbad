#pragma once

#include "platform/Color.h"

#include <QImage>

// The pictures of the journal window's buttons, drawn in code.

// The ground of the yin-yang strips: the colour of their bottom-left pixel, which the speed
// button leaves transparent.
inline constexpr TColor kSignGlyphGround = clOlive;

// A 16 x 16 yin-yang sign, its left half in one colour and its right half in the other, the
// two meeting in an S: a strip of two cells, the picture and its greyed copy for the disabled
// button, on the ground colour; drawn at scale device pixels per pixel (the strip that much
// larger) for dense screens.
QImage SignGlyph(TColor left, TColor right, int scale = 1);

// The 18 x 18 glyphs of the two bitmap buttons, a green tick and a red cross: a strip of two
// cells, the picture and its greyed copy, transparent around them. Drawn at scale device
// pixels per pixel, the strip says so in its device pixel ratio.
QImage TickGlyph(int scale = 1);
QImage CrossGlyph(int scale = 1);

inline constexpr int kSignGlyphSize = 16;
inline constexpr int kButtonGlyphSize = 18;
