#pragma once

#include <QPixmap>

#include <cstdint>

inline constexpr int kCardWidth = 71; // logical pixels
inline constexpr int kCardHeight = 96;

// The pictures are drawn once per card and device pixel ratio and kept for the life of the
// application, since the table repaints them often. A ratio of zero or less draws nothing.

// The face of card c (0..23): suit c / 6 in the order hearts, diamonds, clubs, spades;
// rank c % 6 in the order eight, nine, ten, jack, queen, king.
// Out-of-range cards draw nothing (a null pixmap).
QPixmap CardFacePicture(int card, qreal devicePixelRatio = 1.0);

// Back 1..4: 1 a castle on a hill under the moon, at night; 2 a palm tree on a beach under the sun;
// 3 a red patterned back; 4 a dark blue patterned back. Out of range: a null pixmap.
QPixmap CardBackPicture(int back, qreal devicePixelRatio = 1.0);

// The card as a person names it, "Re di Cuori": what a screen reader says of a turned card.
// Empty outside 0..23.
QString CardName(int card);
