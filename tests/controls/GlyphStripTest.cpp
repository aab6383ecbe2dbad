#include "controls/GlyphStrip.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GlyphStrip, TheCopyForARatioDependsOnWhereTheStripComesFrom)
{
    const QImage plain = Blank(16, 8, clSilver);
    const TGlyphStrip none(plain);
    const TGlyphStrip filed(plain, {Blank(48, 24, clSilver), Blank(32, 16, clSilver)});
    const TGlyphStrip onlyDouble(plain, {Blank(32, 16, clSilver)});
    std::vector<int> drawn;
    const TGlyphStrip painted([&drawn](int scale) {
        drawn.push_back(scale);
        return Blank(16 * scale, 8 * scale, clSilver);
    });
    struct Case {
        qreal ratio;
        int none, filed, onlyDouble, painted;
    };
    for (const Case& c :
         {Case{1, 1, 1, 1, 1}, Case{1.25, 1, 1, 1, 2}, Case{1.5, 1, 2, 2, 2}, Case{2, 1, 2, 2, 2},
          Case{2.5, 1, 3, 2, 3}, Case{3, 1, 3, 2, 3}, Case{4, 1, 3, 2, 4}}) {
        EXPECT_EQ(none.ScaleFor(c.ratio), c.none) << c.ratio;
        EXPECT_EQ(filed.ScaleFor(c.ratio), c.filed) << c.ratio;
        EXPECT_EQ(onlyDouble.ScaleFor(c.ratio), c.onlyDouble) << c.ratio;
        EXPECT_EQ(painted.ScaleFor(c.ratio), c.painted) << c.ratio;
    }
    EXPECT_EQ(filed.Scales(), QList<int>({2, 3}));
    EXPECT_EQ(filed.At(3).size(), QSize(48, 24));
    EXPECT_TRUE(filed.At(4).isNull());

    // A painted strip is drawn at a scale once, when first asked for.
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(painted.At(2).size(), QSize(32, 16));
    EXPECT_EQ(painted.Image().size(), QSize(16, 8));
    (void)painted.At(2);
    EXPECT_EQ(drawn, std::vector<int>({2, 1}));
}

TEST(GlyphStrip, CopiesAreLookedUpOnlyWhenADenseScreenNeedsThem)
{
    int asked = 0;
    TGlyphStrip strip(Blank(16, 8, clSilver));
    strip.FindCopiesLater([&asked] {
        ++asked;
        return QList<QImage>{Blank(32, 16, clSilver), Blank(30, 16, clSilver)};
    });
    EXPECT_EQ(strip.ScaleFor(1.25), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(strip.ScaleFor(2), 2);
    EXPECT_EQ(strip.Scales(), QList<int>({2})) << "a copy of another shape is left out";
    EXPECT_EQ(asked, 1);

    // Copies set afterwards replace the found ones, and the finder is not asked again.
    strip.SetCopies({Blank(16, 8, clSilver)});
    EXPECT_TRUE(strip.Scales().isEmpty());
    EXPECT_EQ(asked, 1);
}

TEST(GlyphStrip, CellsClearTheColourOfTheBottomLeftPixel)
{
    // Two cells of 3 x 2 on olive; one red and one white pixel in the second.
    QImage strip = Blank(6, 2, clOlive);
    strip.setPixel(4, 0, ToQColor(clRed).rgb());
    strip.setPixel(5, 1, ToQColor(clWhite).rgb());
    EXPECT_EQ(TGlyphStrip::TransparentColor(strip), ToQColor(clOlive).rgb() & 0xFFFFFF);
    const QImage cell = TGlyphStrip::Cell(strip, 1, 3);
    ASSERT_EQ(cell.size(), QSize(3, 2));
    EXPECT_EQ(cell.pixel(1, 0), ToQColor(clRed).rgb());
    EXPECT_EQ(cell.pixel(2, 1), ToQColor(clWhite).rgb());
    EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0);
    // Square cells by default; what lies beyond the strip is transparent.
    const QImage square = TGlyphStrip::Cell(strip, 2);
    ASSERT_EQ(square.size(), QSize(2, 2));
    EXPECT_EQ(square.pixel(0, 0), ToQColor(clRed).rgb());
    const QImage beyond = TGlyphStrip::Cell(strip, 1, 4);
    EXPECT_EQ(beyond.pixel(1, 1), ToQColor(clWhite).rgb());
    EXPECT_EQ(qAlpha(beyond.pixel(2, 0)), 0);
    EXPECT_EQ(qAlpha(beyond.pixel(3, 1)), 0);

    // Etched: the red pixel is dark, the white one is not; the highlight lies offset pixels
    // down and to the right, under the shadow.
    const QImage etched = TGlyphStrip::EtchedCell(TGlyphStrip::Cell(Blank(3, 3, clOlive), 0), 1);
    EXPECT_EQ(qAlpha(etched.pixel(0, 0)), 0) << "a transparent cell etches to nothing";
    const QImage redEtched = TGlyphStrip::EtchedCell(cell, 1);
    EXPECT_EQ(FromQColor(QColor::fromRgb(redEtched.pixel(1, 0))), clBtnShadow);
    EXPECT_EQ(FromQColor(QColor::fromRgb(redEtched.pixel(2, 1))), clBtnHighlight);
    EXPECT_EQ(qAlpha(redEtched.pixel(0, 1)), 0);
}
