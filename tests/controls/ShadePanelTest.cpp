/*
 * Checks the gradient panel through pictures of it and through its layout getters: which colours
 * reach the face, the frame and the caption, and where the caption rectangle lies. TitlePanel
 * builds one 501 by 19 panel with a blue to light grey ramp, and the tests using it change a
 * property, then take a new picture with Shot. The remaining tests start from a bare panel and so
 * also pin its defaults.
 */
#include "controls/ShadePnl.h"
#include "platform/Font.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The main window's title bar.
TShadePanel* TitlePanel(QWidget* parent)
{
    auto* p = new TShadePanel(parent);
    p->setGeometry(0, 0, 501, 19);
    p->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
    p->SetCaption(QStringLiteral("Qel: Il Programma dei Mutamenti"));
    p->SetAlignment(taLeftJustify);
    p->SetVAlignment(vaMiddle);
    p->SetFontColor(RGB(240, 240, 240));
    p->SetTextStyle(tsNone);
    p->SetColorFore(0xFF0000);
    p->SetColorBack(0xE0E0E0);
    p->SetColorSteps(64);
    p->SetGradientStyle(gsSHorz);
    p->SetBorderKind(TBorderKind::bkNone);
    p->show();
    return p;
}

} // namespace

TEST(ShadePanel, TitleBarBandsAndCaption)
{
    InstallFontSubstitutions();
    Host host(520, 40);
    TShadePanel* p = TitlePanel(&host.form);
    const QImage s = Shot(p);
    // Rows 18 and 0 lie outside the caption rectangle, so the text cannot hide the first and last
    // band.
    for (int x = 0; x <= 6; ++x)
        EXPECT_EQ(At(s, x, 18), 0xFF0000u) << x;
    for (int x = 493; x <= 500; ++x)
        EXPECT_EQ(At(s, x, 0), 0xE0E0E0u) << x;
    EXPECT_EQ(p->CaptionRect(), (TRect{2, 2, 499, 17}));
    EXPECT_EQ(p->CaptionFlags(), DT_SINGLELINE | DT_VCENTER);
    // The light caption lies in the caption rectangle, its cell centred in rows 2 to 16.
    int top = 100, bottom = -1, left = 1000;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 501; ++x)
            if (At(s, x, y) == RGB(240, 240, 240))
                top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x);
    ASSERT_GE(bottom, 0);
    EXPECT_GE(left, 2);
    EXPECT_LE(left, 4);
    // The box has 15 rows and the text cell 12, so the cell starts (15 - 12) / 2 = 1 row down and
    // fills rows 3 to 14.
    EXPECT_GE(top, 2 + (15 - 12) / 2);
    EXPECT_LE(bottom, 2 + (15 - 12) / 2 + 11);
}

TEST(ShadePanel, FrameAndItsInset)
{
    Host host(520, 40);
    TShadePanel* p = TitlePanel(&host.form);
    p->SetBorderKind(TBorderKind::bkHiLo);
    const QImage s = Shot(p);
    EXPECT_EQ(At(s, 0, 0), clWhite);
    EXPECT_EQ(At(s, 0, 18), clWhite);
    EXPECT_EQ(At(s, 300, 0), clWhite);
    EXPECT_EQ(At(s, 500, 0), clGray);
    EXPECT_EQ(At(s, 300, 18), clGray);
    // The frame takes one pixel on each side, moving the inset from 2 to 3.
    EXPECT_EQ(p->CaptionRect(), (TRect{3, 3, 498, 16}));
}

TEST(ShadePanel, DisabledCaptionIsGreyWhateverItsStyle)
{
    Host host(520, 40);
    TShadePanel* p = TitlePanel(&host.form);
    p->setEnabled(false);
    for (TTextStyle style : {tsNone, tsRaised, tsLowered}) {
        p->SetTextStyle(style);
        const QImage s = Shot(p);
        EXPECT_GT(CountOf(s, clGray, s.rect()), 30) << int(style);
        // The ramp itself holds none of these colours, nor clGray, since its blue stays between
        // 224 and 255. Whatever is counted comes from the caption.
        EXPECT_EQ(CountOf(s, clWhite, s.rect()) + CountOf(s, clBlack, s.rect()) +
                      CountOf(s, RGB(240, 240, 240), s.rect()),
                  0)
            << int(style);
    }
}

TEST(ShadePanel, FlatFaceAndStylesChosenLater)
{
    Host host(200, 60);
    auto* p = new TShadePanel(&host.form);
    p->SetBorderKind(TBorderKind::bkNone);
    p->SetColor(RGB(10, 20, 30));
    p->show();
    EXPECT_EQ(p->size(), QSize(160, 120));
    const QImage flat = Shot(p);
    EXPECT_EQ(CountOf(flat, RGB(10, 20, 30), flat.rect()), 160 * 120);
    p->SetColorFore(0x0000FF);
    EXPECT_EQ(Shot(p), flat) << "no gradient: a colour change shows nothing";
    p->SetGradientStyle(gsSVert);
    EXPECT_EQ(BandColor(p->Ramp(), 0), 0x0000FFu) << "the ramp is made for the style chosen";
    EXPECT_EQ(At(Shot(p), 80, 0), 0x0000FFu);
    // The back colour was never set here, so the last row shows the panel's default.
    EXPECT_EQ(At(Shot(p), 80, 119), 0xC0C0C0u);
}

TEST(ShadePanel, AlignmentFlags)
{
    TShadePanel p;
    // A new panel centres its caption across and keeps it at the top, which adds no flag.
    EXPECT_EQ(p.CaptionFlags(), DT_SINGLELINE | DT_CENTER);
    const std::tuple<TAlignment, TVAlignment, unsigned> cases[] = {
        {taCenter, vaBottom, DT_SINGLELINE | DT_CENTER | DT_BOTTOM},
        {taRightJustify, vaMiddle, DT_SINGLELINE | DT_RIGHT | DT_VCENTER},
        {taLeftJustify, vaTop, DT_SINGLELINE},
    };
    // Left and top are the zero values of the DT_ flags, so the last case leaves only
    // DT_SINGLELINE and also shows that earlier flags are dropped.
    for (const auto& [h, v, flags] : cases) {
        p.SetAlignment(h);
        p.SetVAlignment(v);
        EXPECT_EQ(p.CaptionFlags(), flags);
    }
}
