/*
 * Drives the shaded speed button with simulated mouse and key events and checks its Down state,
 * its click count and its painted frame. The style decides what a click does: a radio button goes
 * down and releases the radio buttons on the same parent, a check button toggles, and a plain one
 * only reports the click. Clicks are counted through OnClick, which SetDown does not raise, so
 * state can be prepared without upsetting the counts.
 */
#include "controls/ShadeSpd.h"

#include "ControlsTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using enum TShadeSpeed::TSpeedStyle;

namespace {

TShadeSpeed* Radio(QWidget* parent, int left, int* clicks)
{
    auto* b = new TShadeSpeed(parent);
    b->setGeometry(left, 0, 30, 20);
    b->SetStyle(ssRadio);
    // The button is also the context object, so the connection ends with it. The lambda keeps only
    // the pointer, so the counter must outlive the last click.
    QObject::connect(b, &TShadeSpeed::OnClick, b, [clicks] { ++*clicks; });
    b->show();
    return b;
}

} // namespace

TEST(ShadeSpeed, RadioButtonsReleaseTheirSiblingsOnTheirOwnParentOnly)
{
    Host host(300, 100);
    auto* panelA = new QWidget(&host.form);
    panelA->setGeometry(0, 0, 150, 30);
    auto* panelB = new QWidget(&host.form);
    panelB->setGeometry(0, 50, 150, 30);
    panelA->show();
    panelB->show();
    int c1 = 0, c2 = 0, c3 = 0, cOther = 0;
    TShadeSpeed* first = Radio(panelA, 0, &c1);
    TShadeSpeed* second = Radio(panelA, 40, &c2);
    TShadeSpeed* third = Radio(panelA, 80, &c3);
    TShadeSpeed* other = Radio(panelB, 0, &cOther);
    auto* check = new TShadeSpeed(panelA); // not a radio button: not of the group
    check->SetStyle(ssCheck);
    check->SetDown(true);
    // The check button is already down, so the check below shows that setting a radio button down
    // leaves it alone.
    first->SetDown(true);
    other->SetDown(true);
    EXPECT_TRUE(check->Down());

    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(third->Down());
    EXPECT_FALSE(first->Down());
    EXPECT_FALSE(second->Down());
    EXPECT_EQ(c3, 1);
    EXPECT_TRUE(other->Down()) << "another panel is another group";
    EXPECT_TRUE(check->Down());
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(third->Down()) << "a radio button that is down stays down";
    EXPECT_EQ(c3, 2);
    // Being released by a sibling is not a click, and neither were the SetDown calls above.
    EXPECT_EQ(c1 + c2 + cOther, 0);
    // Tab reaches it; a click leaves the focus where it was.
    EXPECT_EQ(third->focusPolicy(), Qt::TabFocus);
    EXPECT_FALSE(third->hasFocus());
}

TEST(ShadeSpeed, CheckButtonTogglesAndPlainButtonIgnoresDown)
{
    Host host(100, 50);
    auto* b = new TShadeSpeed(&host.form);
    b->setGeometry(0, 0, 40, 20);
    int clicks = 0;
    QObject::connect(b, &TShadeSpeed::OnClick, b, [&clicks] { ++clicks; });
    b->show();
    const QImage up = Shot(b);
    b->SetDown(true);
    EXPECT_EQ(Shot(b), up) << "Down means nothing to a plain button";
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b->Down()) << "a plain button's click leaves Down alone";
    // Down is stored even while the plain style ignores it, so it is cleared here to let the check
    // series start from up.
    b->SetDown(false);

    b->SetStyle(ssCheck);
    for (bool expected : {true, false, true}) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(b->Down(), expected);
    }
    // One click in the plain style and three as a check button, each counted whichever way Down
    // went.
    EXPECT_EQ(clicks, 4);
}

TEST(ShadeSpeed, ADownButtonShowsASunkenFrameWhateverItsBorder)
{
    Host host(100, 50);
    auto* b = new TShadeSpeed(&host.form);
    b->setGeometry(0, 0, 40, 20);
    b->SetStyle(ssRadio);
    b->SetBorderKind(TBorderKind::bkNone);
    b->SetBorderLo(clBlack);
    b->SetBorderHi(clWhite);
    b->show();
    // Without a frame the corner pixels show the gradient itself: band 0 at the top left and band
    // 15 at the bottom right.
    const TColor face = BandColor(b->Ramp(), 0);
    const TColor bottom = BandColor(b->Ramp(), 15);
    b->SetDown(true);
    QImage s = Shot(b);
    EXPECT_EQ(At(s, 0, 0), clBlack);
    EXPECT_EQ(At(s, 20, 0), clBlack);
    EXPECT_EQ(At(s, 0, 19), clBlack);
    // The top-right corner goes with the right edge, so it is light while the rest of the top row
    // is dark.
    EXPECT_EQ(At(s, 39, 0), clWhite);
    EXPECT_EQ(At(s, 39, 19), clWhite);
    EXPECT_EQ(At(s, 20, 19), clWhite);
    b->SetDown(false);
    s = Shot(b);
    EXPECT_EQ(At(s, 0, 0), face) << "released, the frame is gone";
    EXPECT_EQ(At(s, 39, 19), bottom);

    // With a colour border, down shows the sunken lit-and-dim frame, not the flat one.
    b->SetStyle(ssCheck);
    b->SetBorderKind(TBorderKind::bkColor);
    b->SetBorderColor(0xC0C0C0);
    s = Shot(b);
    EXPECT_EQ(At(s, 0, 0), 0xC0C0C0u) << "up: flat";
    EXPECT_EQ(At(s, 39, 19), 0xC0C0C0u);
    b->SetDown(true);
    s = Shot(b);
    // The frame colours come from the border colour: 0xC0 / 1.25 gives 0x9A at the top left and
    // 0xC0 * 1.25 gives 0xF0 at the bottom right.
    EXPECT_EQ(At(s, 0, 0), DarkenColor(0xC0C0C0, 1.25));
    EXPECT_EQ(At(s, 39, 19), LightenColor(0xC0C0C0, 1.25));
}

TEST(ShadeSpeed, CaptionWithMarginStartsPastTheInset)
{
    Host host(100, 50);
    auto* b = new TShadeSpeed(&host.form);
    b->setGeometry(0, 0, 65, 16);
    b->SetCaption(QStringLiteral("Semi"));
    b->SetMargin(6);
    b->SetSpacing(6);
    b->SetLayout(TButtonLayout::blGlyphLeft);
    const ButtonLayout layout = b->CurrentLayout();
    // The caption starts at the margin of 6 plus the inset of 2; the spacing adds nothing without
    // a glyph. A text 12 high in 16 rows starts at row 2.
    EXPECT_EQ(layout.CaptionPos, (TPoint{8, (16 - 12) / 2}));
    EXPECT_EQ(layout.Flags, DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(layout.CaptionRect.Left, 8);
}

TEST(ShadeSpeed, AcceleratorNeedsAltAndAnEnabledButton)
{
    Host host(200, 60);
    auto* edit = new QLineEdit(&host.form);
    edit->setGeometry(4, 4, 100, 20);
    auto* b = new TShadeSpeed(&host.form);
    b->setGeometry(4, 30, 60, 20);
    b->SetCaption(QStringLiteral("Se&gno"));
    b->SetStyle(ssRadio);
    int clicks = 0;
    QObject::connect(b, &TShadeSpeed::OnClick, b, [&clicks] { ++clicks; });
    edit->show();
    b->show();
    edit->setFocus();
    // The key goes to the edit, which has the focus, and still reaches the button by the letter
    // marked in its caption.
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(b->Down());
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier);
    b->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    // One count covers both tries above: Alt with Shift is not the accelerator, and a disabled
    // button does not answer it.
    EXPECT_EQ(clicks, 1);
    // A disabled speed button is pressed by nothing.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b->Pressed());
}
