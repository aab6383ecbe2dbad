/*
 * Paints gradients, one-pixel edges and styled captions into small in-memory images and compares
 * the pixels read back with fixed numbers. The gradient painting tests follow one path: a ramp is
 * prepared from a style and a step count, painted over a marker colour, and often turned back from
 * pixels into band numbers, so that band borders can be checked as row or column indexes. The ramp
 * and the paint call must be given the same style and step count. Colours keep red in the low
 * byte, so 0xFF0000 is blue.
 */
#include "controls/ShadePaint.h"
#include "platform/Font.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The band each row (or column) of a painted strip shows, -1 for a colour of none.
std::vector<int> BandsAlong(const QImage& image, const GradientRamp& ramp, int steps, bool vertical)
{
    std::vector<int> bands;
    const int n = vertical ? image.height() : image.width();
    for (int i = 0; i < n; ++i) {
        const TColor c = vertical ? At(image, 0, i) : At(image, i, 0);
        int band = -1;
        // The search stops at the first match, so the ramp must not repeat a colour; with repeats
        // the lowest band number would be reported for all of them.
        for (int b = 0; b < steps && band < 0; ++b)
            if (BandColor(ramp, b) == c)
                band = b;
        bands.push_back(band);
    }
    return bands;
}

// A ramp whose bands all differ: red climbs 16 a band.
GradientRamp Distinct(TGradientStyle style, int steps)
{
    // With 16 steps red goes from 0 to 240 in 15 climbs of 16. The double styles run between the
    // same two colours the other way, so their band 0 is the red end.
    return PrepareGradient(style, steps, RGB(0, 0, 0), RGB(16 * (steps - 1), 0, 0));
}

QImage Painted(int w, int h, TGradientStyle style, int steps, const GradientRamp& ramp)
{
    // The marker has green 2 and blue 3 while Distinct ramps keep both at 0, so an unpainted pixel
    // cannot pass for a band.
    QImage image = Blank(w, h, RGB(1, 2, 3));
    TCanvas c(&image);
    PaintGradient(c, style, steps, ramp);
    return image;
}

} // namespace

TEST(ShadePaint, LightenTruncatesAndDarkenRoundsToEven)
{
    struct Case {
        TColor in, lighter, darker;
    };
    // Each channel is scaled by itself and capped at 255: 0xC0 is 192, giving 240 (0xF0) lighter
    // and 153.6, rounded to 154 (0x9A), darker, while 0xF0 times 1.25 is 300 and ends at 0xFF. A
    // zero channel stays zero, as the pure red row shows, yet full black lightens to 0x808080,
    // which no multiplication could give.
    const Case cases[] = {
        {0x0000FF, 0x0000FF, 0x0000CC},
        {0xC0C0C0, 0xF0F0F0, 0x9A9A9A},
        {0x808080, 0xA0A0A0, 0x666666},
        {0xF0F0F0, 0xFFFFFF, 0xC0C0C0},
        {0xE0E0E0, 0xFFFFFF, 0xB3B3B3},
        {0x000000, 0x808080, 0x000000},
        // 0x65 / 1.25 = 80.8, 0x66 / 1.25 = 81.6: rounded, not truncated; 0x0B * 1.25 = 13.75 truncated.
        {0x0B6566, 0x0D7E7F, 0x095152},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightenColor(c.in, 1.25), c.lighter) << std::hex << c.in;
        EXPECT_EQ(DarkenColor(c.in, 1.25), c.darker) << std::hex << c.in;
    }
    // Halves go to the even neighbour: 5 / 2 = 2.5 -> 2, 7 / 2 = 3.5 -> 4.
    EXPECT_EQ(DarkenColor(RGB(5, 7, 0), 2.0), RGB(2, 4, 0));
    // The top byte is read as nothing but a byte: a system colour is not looked up.
    EXPECT_EQ(LightenColor(0x80000010, 1.25), 0x000014u);
}

TEST(ShadePaint, BorderColorsByKindAndSinking)
{
    const TColor c = 0xC0C0C0, hi = 0xFFFFFF, lo = 0x808080;
    // The pair holds the top-left colour first and the bottom-right one second, and sinking swaps
    // them. The flat kind has the same colour twice, so the swap cannot show. The lit and dim pair
    // comes from c by the factor 1.25 and ignores hi and lo.
    EXPECT_EQ(BorderColors(TBorderKind::bkColor, false, c, hi, lo), (BorderPair{c, c}));
    EXPECT_EQ(BorderColors(TBorderKind::bkColor, true, c, hi, lo), (BorderPair{c, c}));
    EXPECT_EQ(BorderColors(TBorderKind::bkLitDim, false, c, hi, lo), (BorderPair{0xF0F0F0, 0x9A9A9A}));
    EXPECT_EQ(BorderColors(TBorderKind::bkLitDim, true, c, hi, lo), (BorderPair{0x9A9A9A, 0xF0F0F0}));
    EXPECT_EQ(BorderColors(TBorderKind::bkHiLo, false, c, hi, lo), (BorderPair{hi, lo}));
    EXPECT_EQ(BorderColors(TBorderKind::bkHiLo, true, c, hi, lo), (BorderPair{lo, hi}));
}

TEST(ShadePaint, EdgesShareTheCornersOut)
{
    QImage image = Blank(6, 5);
    {
        TCanvas c(&image);
        DrawTopLeftEdge(c, clRed, {0, 0, 6, 5});
        // Red is already there when blue is drawn, so a red bottom-left corner means this call
        // leaves that pixel out.
        DrawBottomRightEdge(c, clBlue, {0, 0, 6, 5});
    }
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(At(image, 0, y), clRed) << y;  // bottom-left corner included
        EXPECT_EQ(At(image, 5, y), clBlue) << y; // top-right corner included
    }
    for (int x = 1; x < 5; ++x) {
        EXPECT_EQ(At(image, x, 0), clRed) << x;
        EXPECT_EQ(At(image, x, 4), clBlue) << x;
    }
    // Of 30 pixels the ring takes 18, which leaves the 4 by 3 inside untouched. The rectangle's
    // right and bottom are exclusive, so 6 and 5 stand for column 5 and row 4.
    EXPECT_EQ(CountOf(image, clWhite, image.rect()), 4 * 3);
}

TEST(ShadePaint, RampsStartAndEndOnTheirColours)
{
    const GradientRamp title = PrepareGradient(gsSHorz, 64, 0xFF0000, 0xE0E0E0);
    EXPECT_EQ(title.Start, (std::array<std::uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(BandColor(title, 0), 0xFF0000u);
    EXPECT_EQ(BandColor(title, 63), 0xE0E0E0u);
    // A double style has band 0 at both outer sides and its last band in the middle, so its ramp
    // starts from the second colour given.
    const GradientRamp mirrored = PrepareGradient(gsDHorz, 64, 0xFF0000, 0xE0E0E0);
    EXPECT_EQ(BandColor(mirrored, 0), 0xE0E0E0u);
    EXPECT_EQ(BandColor(mirrored, 63), 0xFF0000u);
    const GradientRamp two = PrepareGradient(gsSVert, 2, 0x102030, 0x405060);
    EXPECT_EQ(BandColor(two, 0), 0x102030u);
    EXPECT_EQ(BandColor(two, 1), 0x405060u);
    // 240 down to 192 in 16 steps: the reals land on the end colour, not one below it.
    EXPECT_EQ(BandColor(PrepareGradient(gsSVert, 16, ShadeFaceColor, 0xC0C0C0), 15), 0xC0C0C0u);
    // A middle band is truncated: 240 - 3.2 * 7 = 217.6.
    EXPECT_EQ(BandColor(PrepareGradient(gsSVert, 16, ShadeFaceColor, 0xC0C0C0), 7), 0xD9D9D9u);
}

TEST(ShadePaint, SingleHorizontalBandsOverFiveHundredAndOnePixels)
{
    // A band is 501 / 64 = 7.828 pixels wide and its start is truncated: band 1 starts at 7, band
    // 2 at 15 (15.66) and band 63 at 493 (493.17).
    const GradientRamp ramp = Distinct(gsSHorz, 64);
    const std::vector<int> bands = BandsAlong(Painted(501, 3, gsSHorz, 64, ramp), ramp, 64, false);
    for (int x = 0; x <= 6; ++x)
        EXPECT_EQ(bands[x], 0) << x;
    for (int x = 7; x <= 14; ++x)
        EXPECT_EQ(bands[x], 1) << x;
    EXPECT_EQ(bands[492], 62);
    for (int x = 493; x <= 500; ++x)
        EXPECT_EQ(bands[x], 63) << x;
}

TEST(ShadePaint, SingleVerticalBandsOverTwentySevenRows)
{
    const GradientRamp ramp = Distinct(gsSVert, 16);
    const std::vector<int> bands = BandsAlong(Painted(4, 27, gsSVert, 16, ramp), ramp, 16, true);
    // A band is 27 / 16 = 1.6875 rows high, so the starts are the truncated multiples: 1.69 gives
    // 1, 3.38 gives 3, 5.06 gives 5 and 25.3 gives 25. Heights therefore alternate unevenly
    // between one and two rows.
    const std::vector<int> starts{0, 1, 3, 5, 6, 8, 10, 11, 13, 15, 16, 18, 20, 21, 23, 25};
    std::vector<int> seen;
    for (int y = 0; y < 27; ++y)
        if (y == 0 || bands[y] != bands[y - 1])
            seen.push_back(y);
    EXPECT_EQ(seen, starts);
    EXPECT_EQ(bands[26], 15);
    EXPECT_EQ(bands[25], 15);
}

TEST(ShadePaint, DoubleVerticalBandsMirrorAndFillTheMiddle)
{
    const GradientRamp ramp = Distinct(gsDVert, 16);
    const std::vector<int> bands = BandsAlong(Painted(4, 27, gsDVert, 16, ramp), ramp, 16, true);
    // size 0.84375: bands 0, 6 and 12 cover no row.
    const std::vector<int> top{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15};
    // Band 1 runs from 0.84 to 1.69, truncated to row 0 alone, while band 6 runs from 5.06 to 5.91
    // and is empty. Band 15 ends at 13.5, cut to 13, so each half covers 13 rows and row 13
    // belongs to neither.
    for (int y = 0; y <= 12; ++y) {
        EXPECT_EQ(bands[y], top[y]) << y;
        EXPECT_EQ(bands[26 - y], top[y]) << 26 - y;
    }
    EXPECT_EQ(bands[13], 15) << "the row truncation leaves takes the last band's colour";
}

TEST(ShadePaint, DoubleHorizontalStartsFromTheBackColourAtBothSides)
{
    const GradientRamp ramp = PrepareGradient(gsDHorz, 64, 0xFF0000, 0xE0E0E0);
    const QImage image = Painted(501, 2, gsDHorz, 64, ramp);
    EXPECT_EQ(At(image, 0, 0), 0xE0E0E0u);
    EXPECT_EQ(At(image, 500, 1), 0xE0E0E0u);
    // Each half ends at 64 * 3.914 = 250.5, cut to 250, so column 250 is the one left over between
    // the halves and shows the last band.
    EXPECT_EQ(At(image, 250, 0), 0xFF0000u);
}

TEST(ShadePaint, BandsAreMeasuredFromZeroToTheClipBoxEdge)
{
    const GradientRamp ramp = Distinct(gsSVert, 16);
    QImage image = Blank(4, 27, RGB(1, 2, 3));
    {
        // The clip's bottom equals the image height, so the band height stays 1.6875 and band 6
        // starts at 10.125. Measuring from the clip's top instead would put band 0 on row 10.
        TCanvas c(&image, {1, 10, 3, 27});
        PaintGradient(c, gsSVert, 16, ramp);
    }
    EXPECT_EQ(At(image, 1, 10), BandColor(ramp, 6)) << "row 10 starts band 6 as in a whole paint";
    EXPECT_EQ(At(image, 0, 10), RGB(1, 2, 3));
    EXPECT_EQ(At(image, 1, 9), RGB(1, 2, 3));
}

TEST(ShadePaint, FewerThanTwoStepsFillFlatAndNoneFillsNothing)
{
    for (int steps : {1, 0, -5}) {
        for (TGradientStyle style : {gsSVert, gsSHorz, gsDVert, gsDHorz}) {
            const GradientRamp ramp = PrepareGradient(style, steps, 0x112233, 0x445566);
            // The flat fill uses whatever colour the ramp starts on, so the double styles fill
            // with the second colour.
            const TColor start = (style == gsSVert || style == gsSHorz) ? 0x112233 : 0x445566;
            EXPECT_EQ(BandColor(ramp, 0), start);
            EXPECT_EQ(BandColor(ramp, 40), start) << "the ramp stays on its start colour";
            const QImage image = Painted(9, 7, style, steps, ramp);
            EXPECT_EQ(CountOf(image, start, image.rect()), 63) << steps << " " << int(style);
        }
    }
    const QImage none = Painted(9, 7, gsNone, 16, Distinct(gsNone, 16));
    EXPECT_EQ(CountOf(none, RGB(1, 2, 3), none.rect()), 63);
}

namespace {

QImage Caption(TTextStyle style, bool enabled, TRect r = {4, 2, 60, 18})
{
    // The substitutions go in before the font is made, and the green ground differs from every
    // text and shadow colour used, so inked pixels can be counted by colour.
    InstallFontSubstitutions();
    QImage image = Blank(64, 20, RGB(0x40, 0x80, 0x40));
    TCanvas c(&image);
    c.SetFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, true));
    c.SetFontColor(clYellow);
    c.SetBrushStyle(BrushStyle::Clear);
    DrawStyledCaption(c, QStringLiteral("Qel"), r, DT_SINGLELINE, style, enabled);
    return image;
}

} // namespace

TEST(ShadePaint, RaisedAndLoweredCaptionsCastTheirShadowOnePixelDownRight)
{
    // The text alone, in the place of the second drawing.
    const QImage face = Caption(tsNone, true, {3, 1, 59, 17});
    // The shadow goes into the given rectangle and the face one pixel up and left of it, which is
    // why the reference above uses {3, 1, 59, 17} for {4, 2, 60, 18}.
    const QImage raised = Caption(tsRaised, true);
    const QImage lowered = Caption(tsLowered, true);
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 64; ++x) {
            // Text is tested before shadow because the two overlap within a glyph, and there the
            // face must win.
            const bool text = At(face, x, y) == clYellow;
            const bool shadow = x > 0 && y > 0 && At(face, x - 1, y - 1) == clYellow;
            inked += text;
            if (text) {
                EXPECT_EQ(At(raised, x, y), clWhite) << x << "," << y;
                EXPECT_EQ(At(lowered, x, y), clBlack) << x << "," << y;
            } else if (shadow) {
                EXPECT_EQ(At(raised, x, y), clBlack) << x << "," << y;
                EXPECT_EQ(At(lowered, x, y), clWhite) << x << "," << y;
            } else {
                EXPECT_EQ(At(raised, x, y), RGB(0x40, 0x80, 0x40));
            }
        }
    // Without this an empty drawing would pass, since no pixel would reach the text or shadow
    // branch.
    EXPECT_GT(inked, 20);
}

TEST(ShadePaint, DisabledCaptionIsGreyWhateverItsStyle)
{
    for (TTextStyle style : {tsNone, tsRaised, tsLowered}) {
        const QImage image = Caption(style, false);
        const int grey = CountOf(image, clGray, image.rect());
        EXPECT_GT(grey, 20);
        // Grey and ground together make up all 1280 pixels, which rules out a shadow as well as
        // smoothed glyph edges.
        EXPECT_EQ(grey + CountOf(image, RGB(0x40, 0x80, 0x40), image.rect()), 64 * 20) << int(style);
        EXPECT_EQ(image, Caption(tsNone, false)) << "one drawing, in place";
    }
}
