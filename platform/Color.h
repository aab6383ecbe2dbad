#pragma once

#include <QColor>

#include <cstdint>

class QPalette;

// A colour as the windows store it: $00BBGGRR.
using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clWhite = RGB(255, 255, 255);
inline constexpr TColor clSilver = RGB(192, 192, 192);
inline constexpr TColor clGray = RGB(128, 128, 128);
inline constexpr TColor clRed = RGB(255, 0, 0);
inline constexpr TColor clLime = RGB(0, 255, 0);
inline constexpr TColor clGreen = RGB(0, 128, 0);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clYellow = RGB(255, 255, 0);
inline constexpr TColor clOlive = RGB(128, 128, 0);
inline constexpr TColor clMaroon = RGB(128, 0, 0);

// The classic system colours, fixed so that every desktop theme draws the program alike.
inline constexpr TColor clBtnFace = clSilver;
inline constexpr TColor clBtnHighlight = clWhite;
inline constexpr TColor clBtnShadow = clGray;
inline constexpr TColor clWindowFrame = clBlack;
inline constexpr TColor clWindow = clWhite;
inline constexpr TColor clWindowText = clBlack;

// The windows' light grey.
inline constexpr TColor clQelGrey = RGB(224, 224, 224);

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// The colours of the program's windows, whatever the desktop's: black text (clWindowText) on
// white fields (clWindow) and the style's own light colours for the rest, every role set, so
// that a dark desktop palette reaches none of the controls that inherit them.
QPalette ClassicPalette();
