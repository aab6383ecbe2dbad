/*
 * Checks the canvas by painting on small images and reading single pixels back or counting them by
 * colour. Where text or the focus rectangle is involved, a second picture often serves as the
 * yardstick: the same text drawn another way, or the image as it was before. Except in the last
 * test, which reads through the canvas itself, each canvas lives in its own block, so that it is
 * gone before its image is examined. The text tests share one font, because their measured widths
 * and heights must match what is drawn.
 */
#include "platform/Canvas.h"
#include "platform/Font.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

QFont SansEight()
{
    InstallFontSubstitutions();
    return MakeFont(QStringLiteral("MS Sans Serif"), 8);
}

} // namespace

TEST(Canvas, LinesLeaveTheirEndPixelOutAndFillsTheirRightAndBottom)
{
    QImage image = Blank(12, 12);
    {
        TCanvas c(&image);
        c.SetPenColor(clRed);
        c.MoveTo(1, 1);
        c.LineTo(5, 1); // right
        // Starts at (5, 1), the pixel the line before left out, so the corner is red although each
        // line omits its own end.
        c.LineTo(5, 5); // down
        c.MoveTo(10, 10);
        c.LineTo(7, 7); // diagonal, up and left
        c.SetBrushColor(clBlue);
        c.FillRect({8, 1, 10, 4});
    }
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(At(image, x, 1), clRed) << x;
    for (int y = 1; y <= 4; ++y)
        EXPECT_EQ(At(image, 5, y), clRed) << y;
    EXPECT_EQ(At(image, 5, 5), clWhite) << "the end point stays out";
    EXPECT_EQ(At(image, 10, 10), clRed);
    EXPECT_EQ(At(image, 8, 8), clRed);
    EXPECT_EQ(At(image, 7, 7), clWhite);
    // Columns 8 and 9 by rows 1 to 3 make the 6 pixels; column 10 and row 4 stay white.
    EXPECT_EQ(CountOf(image, clBlue, QRect(0, 0, 12, 12)), 6);
    EXPECT_EQ(At(image, 10, 1), clWhite);
    EXPECT_EQ(At(image, 8, 4), clWhite);
}

TEST(Canvas, PrefixesAndAccelerators)
{
    struct Case {
        const char* caption;
        const char* shown;
        // An index into the shown text, not the caption: in "&&x&y" the y is character 4 of the
        // caption but 2 of "&xy". Without an accelerator it is -1, and accel is a null QChar.
        int underlined;
        QChar accel;
    };
    const Case cases[] = {
        {"&Salva", "Salva", 0, QLatin1Char('S')}, {"Stam&pa", "Stampa", 4, QLatin1Char('p')},
        {"A && B", "A & B", -1, QChar()},         {"&&x&y", "&xy", 2, QLatin1Char('y')},
        {"fine&", "fine", -1, QChar()},           {"", "", -1, QChar()},
    };
    for (const Case& c : cases) {
        const PrefixedText read = ReadPrefixes(QString::fromLatin1(c.caption));
        EXPECT_EQ(read.text, QString::fromLatin1(c.shown)) << c.caption;
        EXPECT_EQ(read.underlined, c.underlined) << c.caption;
        EXPECT_EQ(AcceleratorOf(QString::fromLatin1(c.caption)), c.accel) << c.caption;
    }
}

// DrawText puts the text where TextOut would put it at the place its flags give.
TEST(Canvas, DrawTextPlacesByItsFlags)
{
    const TRect r{10, 5, 150, 45};
    const QString text = QStringLiteral("Dai carte");
    int tw = 0;
    int th = 0;
    {
        // One pixel is enough, since this canvas only measures.
        QImage scratch = Blank(1, 1);
        TCanvas c(&scratch);
        c.SetFont(SansEight());
        tw = c.TextWidth(text);
        th = c.TextHeight(text);
    }
    ASSERT_GT(tw, 20);
    // The placements below build on this height: centred in the 40 rows of r, the text starts at 5
    // + (40 - 12) / 2 = 19.
    ASSERT_EQ(th, 12);
    struct Case {
        unsigned flags;
        int x, y;
    };
    const Case cases[] = {
        {DT_SINGLELINE, r.Left, r.Top},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, r.Left + (r.Width() - tw) / 2,
         r.Top + (r.Height() - th) / 2},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, r.Right - tw, r.Bottom - th},
        {DT_SINGLELINE | DT_CENTER | DT_BOTTOM, r.Left + (r.Width() - tw) / 2, r.Bottom - th},
        {DT_CENTER | DT_VCENTER, r.Left + (r.Width() - tw) / 2,
         r.Top}, // vertical placement is single-line only
    };
    for (const Case& k : cases) {
        QImage drawn = Blank(160, 50);
        QImage expected = Blank(160, 50);
        {
            TCanvas c(&drawn);
            c.SetFont(SansEight());
            c.SetBrushStyle(BrushStyle::Clear);
            c.DrawText(text, r, k.flags);
        }
        {
            TCanvas c(&expected);
            c.SetFont(SansEight());
            c.SetBrushStyle(BrushStyle::Clear);
            c.TextOut(k.x, k.y, text);
        }
        EXPECT_EQ(drawn, expected) << k.flags;
        EXPECT_GT(CountOf(drawn, clBlack, drawn.rect()), 30) << "unsmoothed text is pure black";
        // Black and white together account for all 8000 pixels, so no grey from smoothing can hide
        // among them.
        EXPECT_EQ(CountOf(drawn, clBlack, drawn.rect()) + CountOf(drawn, clWhite, drawn.rect()), 160 * 50);
    }
}

TEST(Canvas, AnAmpersandUnderlinesTheNextCharacterOnly)
{
    const TRect r{2, 2, 100, 20};
    QImage prefixed = Blank(100, 20);
    QImage plain = Blank(100, 20);
    int sWidth = 0;
    {
        TCanvas c(&prefixed);
        c.SetFont(SansEight());
        c.DrawText(QStringLiteral("&Salva"), r, DT_SINGLELINE);
        sWidth = c.TextWidth(QStringLiteral("S"));
    }
    {
        TCanvas c(&plain);
        c.SetFont(SansEight());
        c.DrawText(QStringLiteral("Salva"), r, DT_SINGLELINE);
    }
    // The two differ by one underline row under the S alone.
    int changed = 0;
    // The bounds start inside out, so the first differing pixel sets all four; with no difference
    // minY and maxY stay unequal and the check below fails too.
    int minY = 100, maxY = -1, minX = 100, maxX = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (prefixed.pixel(x, y) != plain.pixel(x, y)) {
                ++changed;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(minY, maxY);
    EXPECT_GT(minY, 2 + 8) << "below the letters' middle";
    EXPECT_GE(minX, 2);
    EXPECT_LT(maxX, 2 + sWidth);
}

TEST(Canvas, TextIsClippedToItsRectangle)
{
    QImage image = Blank(100, 20);
    {
        TCanvas c(&image);
        c.SetFont(SansEight());
        c.DrawText(QStringLiteral("MMMMMMMMMM"), {10, 0, 30, 20}, DT_SINGLELINE);
    }
    EXPECT_EQ(CountNot(image, clWhite, QRect(0, 0, 10, 20)), 0);
    EXPECT_EQ(CountNot(image, clWhite, QRect(30, 0, 70, 20)), 0);
    // Without this, a canvas that drew nothing at all would pass the two checks above.
    EXPECT_GT(CountNot(image, clWhite, QRect(10, 0, 20, 20)), 10);
}

TEST(Canvas, FocusRectangleInvertsEveryOtherEdgePixelAndUndoesItself)
{
    QImage image = Blank(12, 10, RGB(0x30, 0x60, 0x90));
    const QImage before = image;
    {
        TCanvas c(&image);
        c.DrawFocusRect({2, 2, 10, 8});
    }
    // Each channel is inverted: 0x30 becomes 0xCF, 0x60 becomes 0x9F and 0x90 becomes 0x6F.
    EXPECT_EQ(At(image, 2, 2), RGB(0xCF, 0x9F, 0x6F));
    EXPECT_EQ(At(image, 3, 2), RGB(0x30, 0x60, 0x90));
    EXPECT_EQ(At(image, 9, 7), RGB(0xCF, 0x9F, 0x6F));
    EXPECT_EQ(At(image, 5, 5), RGB(0x30, 0x60, 0x90)) << "the inside stays";
    // The rectangle is 8 by 6 pixels, its edge 2 * 8 + 2 * 4 = 24, and every other one is 12.
    EXPECT_EQ(CountNot(image, RGB(0x30, 0x60, 0x90), image.rect()), 12);
    {
        TCanvas c(&image);
        // The same rectangle hits the same pixels, and inverting twice gives the first colour
        // back.
        c.DrawFocusRect({2, 2, 10, 8});
    }
    EXPECT_EQ(image, before);
}

TEST(Canvas, PixelsAndClipBox)
{
    QImage image = Blank(8, 6);
    TCanvas c(&image, {1, 1, 5, 4});
    EXPECT_EQ(c.ClipBox(), (TRect{1, 1, 5, 4}));
    c.SetBrushColor(clRed);
    c.FillRect({0, 0, 8, 6});
    c.SetPixel(2, 2, clLime);
    EXPECT_EQ(c.Pixel(2, 2), clLime);
    EXPECT_EQ(c.Pixel(1, 1), clRed);
    // Reading is not clipped: (0, 0) lies outside the clip box but in the image, so its colour
    // comes back, while places off the image give clInvalid.
    EXPECT_EQ(c.Pixel(0, 0), clWhite) << "painting stays inside the clip box";
    EXPECT_EQ(c.Pixel(8, 0), clInvalid);
    EXPECT_EQ(c.Pixel(-1, 3), clInvalid);
}
