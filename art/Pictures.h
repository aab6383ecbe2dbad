#pragma once

#include <QImage>
#include <QPixmap>

inline constexpr int kJesterWidth = 49; // logical pixels
inline constexpr int kJesterHeight = 60;
inline constexpr int kYinYangSize = 32;

// The pictures are drawn in code at the device pixel ratio asked for, so that they stay crisp
// on any screen and on paper; the area around the drawing is transparent. A ratio of zero or
// less draws nothing (a null pixmap).

// A jester's head in red and blue: the three-pointed cap with its bells, the smiling face and
// the pointed collar. The information window's picture, the printout's logo, the window icon.
QPixmap JesterPicture(qreal devicePixelRatio = 1.0);

// The same head set pixel by pixel for the icon's smallest sizes, 16 and 22 pixels square,
// where the drawing brought down blurs the face away. Any other side: a null image.
QImage JesterPixelPicture(int side);

// The yin-yang symbol, its two halves red and blue, each with a dot of the other colour.
QPixmap YinYangPicture(qreal devicePixelRatio = 1.0);
