/*
 * Checks the push button from its layout arithmetic up to its look on screen. CalcLayout is tested
 * first as a plain function over a table; the later tests build real buttons, send them keys and
 * mouse events, count the OnClick signals and read single pixels from pictures. Many of those
 * positions are the glyph's place in the layout plus an offset inside the glyph, so a change in
 * the layout shifts them. Borders and gradients are often switched off to make the expected
 * colours exact.
 */
#include "controls/ShadeBtn.h"
#include "platform/Font.h"

#include "ControlsTestSupport.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

// The tables of cases read better with the bare names.
using enum TBitBtnKind;
using enum TBorderKind;
using enum TButtonLayout;

namespace {

QImage Strip(int w, int h, TColor background, TColor ink = clBlack)
{
    // A strip of images: a black square in each, on the background.
    QImage image = Blank(w, h, background);
    // Each image is as wide as the strip is high: 36 x 18 gives two, with squares at x 4 to 9 and
    // 22 to 27. The valid check drops the pixels of a last image that is cut short.
    for (int k = 0; k * h < w; ++k)
        for (int y = 4; y < 10; ++y)
            for (int x = 4; x < 10; ++x)
                if (image.valid(k * h + x, y))
                    image.setPixel(k * h + x, y, ToQColor(ink).rgb());
    return image;
}

// The connection captures this, so a Clicks must stay where it was made and live as long as its
// button can click. Passing the button as the context ends the connection with the button.
struct Clicks {
    int n = 0;
    explicit Clicks(TShadeFace* b)
    {
        QObject::connect(b, &TShadeFace::OnClick, b, [this] { ++n; });
    }
};

} // namespace

TEST(ShadeButtonLayout, CasesWorkedByHand)
{
    struct Case {
        const char* what;
        int w, h;
        bool caption;
        int tw, th;
        bool glyph;
        int gw, gh;
        TButtonLayout layout;
        // -1 leaves the value to CalcLayout. With glyph, caption and both values at -1 the free
        // room is split in three: 100 - 18 - 40 = 42 gives gaps of 14. With a spacing of 4 the
        // group is centred instead: 18 + 4 + 40 = 62 leaves 19 on each side. A margin without a
        // glyph moves the caption: 2 + 6 = 8 in "Semi".
        int margin, spacing;
        // Glyph corner, caption corner, caption rectangle and flags. For the dialog button the
        // glyph stands at x 6 and y (28 - 18) / 2 = 5. The caption rectangle starts where the
        // glyph ends, 6 + 18 = 24, and stops 2 short of the right edge, at 87; the caption is
        // centred in it, at (24 + 87 - 40) / 2 = 35.
        ButtonLayout expected;
    };
    const unsigned S = DT_SINGLELINE;
    // clang-format off
    const Case cases[] = {
        {"dialog button", 89, 28, true, 40, 12, true, 18, 18, blGlyphLeft, 6, -1,
         {{6, 5}, {(24 + 87 - 40) / 2, 8}, {24, 2, 87, 26}, S | DT_CENTER | DT_VCENTER}},
        {"Dai carte", 73, 20, true, 45, 12, false, 0, 0, blGlyphLeft, -1, -1,
         {{2, 2}, {14, 4}, {2, 2, 71, 18}, S | DT_CENTER | DT_VCENTER}},
        {"Semi", 65, 16, true, 22, 12, false, 0, 0, blGlyphLeft, 6, 6, {{2, 2}, {8, 2}, {8, 2, 63, 14}, S | DT_VCENTER}},
        {"caption right", 80, 20, true, 30, 12, false, 0, 0, blGlyphRight, 4, -1,
         {{2, 2}, {44, 4}, {2, 2, 74, 18}, S | DT_RIGHT | DT_VCENTER}},
        {"caption bottom", 80, 40, true, 30, 12, false, 0, 0, blGlyphBottom, 5, -1,
         {{2, 2}, {25, 21}, {2, 2, 78, 33}, S | DT_CENTER | DT_BOTTOM}},
        {"glyph alone, centred", 40, 30, false, 0, 0, true, 18, 18, blGlyphTop, -1, -1, {{11, 6}, {}, {2, 2, 38, 28}, S}},
        {"glyph alone, right", 40, 30, false, 0, 0, true, 18, 18, blGlyphRight, 3, -1, {{19, 6}, {}, {2, 2, 38, 28}, S}},
        {"equal gaps", 100, 30, true, 40, 12, true, 18, 18, blGlyphLeft, -1, -1,
         {{14, 6}, {(32 + 98 - 40) / 2, 9}, {32, 2, 98, 28}, S | DT_CENTER | DT_VCENTER}},
        {"group centred, right", 100, 30, true, 40, 12, true, 18, 18, blGlyphRight, -1, 4,
         {{100 - 18 - 19, 6}, {59 - 40, 9}, {2, 2, 59, 28}, S | DT_RIGHT | DT_VCENTER}},
        {"glyph on top, spaced", 60, 60, true, 30, 12, true, 18, 18, blGlyphTop, 5, 3,
         {{21, 5}, {15, 26}, {2, 26, 58, 58}, S | DT_CENTER}},
        {"glyph at the bottom, equal gaps", 60, 60, true, 30, 12, true, 18, 18, blGlyphBottom, -1, -1,
         {{21, 60 - 10 - 18}, {15, (2 + 32 - 12) / 2}, {2, 2, 58, 32}, S | DT_CENTER | DT_VCENTER}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ButtonLayout got =
            CalcLayout(c.w, c.h, c.caption, c.tw, c.th, c.glyph, c.gw, c.gh, c.layout, c.margin, c.spacing);
        EXPECT_EQ(got.GlyphPos, c.expected.GlyphPos) << c.what;
        if (c.caption) {
            EXPECT_EQ(got.CaptionPos, c.expected.CaptionPos) << c.what;
        }
        EXPECT_EQ(got.CaptionRect, c.expected.CaptionRect) << c.what;
        EXPECT_EQ(got.Flags, c.expected.Flags) << c.what;
    }
}

TEST(ShadeButton, KindsSetGlyphModalResultConfirmAndCancel)
{
    struct Case {
        TBitBtnKind kind;
        int result;
        bool confirm, cancel;
        int height;
        TColor transparent;
    };
    // clang-format off
    const Case cases[] = {
        {bkOK, 1, true, false, 18, clSilver},     {bkCancel, 2, false, true, 18, clSilver},
        {bkHelp, 0, false, false, 18, clSilver},  {bkYes, 6, true, false, 18, clSilver},
        {bkNo, 7, false, true, 18, clSilver},     {bkClose, 0, false, false, 18, clSilver},
        {bkAbort, 3, false, false, 18, clSilver}, {bkRetry, 4, false, false, 18, clSilver},
        {bkIgnore, 5, false, false, 18, clOlive}, {bkAll, 8, false, false, 19, clSilver},
    };
    // clang-format on
    for (const Case& c : cases) {
        TShadeButton b;
        // Starts from the opposite flags and a glyph count of 4, so that a kind which left one of
        // them alone would fail.
        b.SetConfirm(!c.confirm);
        b.SetCancel(!c.cancel);
        b.SetNumGlyphs(4);
        b.SetKind(c.kind);
        EXPECT_EQ(b.ModalResult(), c.result) << KindGlyphName(c.kind);
        EXPECT_EQ(b.Confirm(), c.confirm) << KindGlyphName(c.kind);
        EXPECT_EQ(b.Cancel(), c.cancel) << KindGlyphName(c.kind);
        EXPECT_EQ(b.NumGlyphs(), 2);
        ASSERT_EQ(b.Glyph().size(), QSize(36, c.height)) << KindGlyphName(c.kind);
        EXPECT_EQ(At(b.Glyph(), 0, c.height - 1), c.transparent);
        // A real drawing in the left image, its etched grey copy in the right one.
        const QImage& g = b.Glyph();
        EXPECT_GT(CountNot(g, c.transparent, QRect(0, 0, 18, c.height)), 20) << KindGlyphName(c.kind);
        const int grey = CountOf(g, clGray, QRect(18, 0, 18, c.height));
        EXPECT_GT(grey, 10) << KindGlyphName(c.kind);
        // Grey, white and background together must fill the right half, 18 x 18 = 324 pixels or 18
        // x 19 = 342 for bkAll, which leaves no room for another colour in the copy.
        EXPECT_EQ(grey + CountOf(g, clWhite, QRect(18, 0, 18, c.height)) +
                      CountOf(g, c.transparent, QRect(18, 0, 18, c.height)),
                  18 * c.height)
            << KindGlyphName(c.kind);
    }
    // "CB_ALL" is 19 high, so its images count as 19 columns wide: the drawing shows no stray
    // column of its disabled copy, and that copy still shows in the second image.
    const QImage all = LoadKindGlyph(bkAll);
    // A cell of this picture has columns 0 to 18, but in the bitmap the second drawing begins at
    // column 18, so that last column must come out transparent.
    const QImage first = TGlyphStrip::Cell(all, 0);
    for (int y = 0; y < 19; ++y)
        EXPECT_EQ(qAlpha(first.pixel(18, y)), 0) << y;
    EXPECT_GT(
        CountOf(TGlyphStrip::Cell(all, 1).convertToFormat(QImage::Format_RGB32), clGray, QRect(0, 0, 19, 19)),
        10);

    // The colours say what the pictures are.
    EXPECT_GT(CountOf(LoadKindGlyph(bkOK), clLime, QRect(0, 0, 18, 18)), 10);
    EXPECT_GT(CountOf(LoadKindGlyph(bkCancel), clRed, QRect(0, 0, 18, 18)), 10);
    EXPECT_GT(CountOf(LoadKindGlyph(bkHelp), clYellow, QRect(0, 0, 18, 18)), 10);

    TShadeButton b;
    b.SetKind(bkOK);
    const QImage glyph = b.Glyph();
    // bkCustom brings nothing of its own: picture, modal result and Confirm stay as bkOK left
    // them.
    b.SetKind(bkCustom);
    EXPECT_EQ(b.Glyph(), glyph);
    EXPECT_EQ(b.ModalResult(), 1);
    EXPECT_TRUE(b.Confirm());

    // The flags follow the modal result too: 7, the result of bkNo, sets Cancel and clears
    // Confirm; 6, that of bkYes, does the reverse.
    b.SetModalResult(7);
    EXPECT_TRUE(b.Cancel());
    EXPECT_FALSE(b.Confirm());
    b.SetModalResult(6);
    EXPECT_FALSE(b.Cancel());
    EXPECT_TRUE(b.Confirm());
}

// The count is the width over the height, kept between 1 and 4: 54 / 18 = 3, 90 / 18 = 5 is cut to
// 4, and 10 / 18 = 0 is raised to 1.
TEST(ShadeButton, NumGlyphsFollowsTheBitmapsShape)
{
    TShadeButton b;
    const std::pair<QSize, int> cases[] = {
        {{54, 18}, 3}, {{90, 18}, 4}, {{36, 18}, 2}, {{10, 18}, 1}, {{18, 18}, 1}};
    for (const auto& [size, n] : cases) {
        // Put back to 2 so that a 1, 3 or 4 must come from the bitmap and not from the round
        // before.
        b.SetNumGlyphs(2);
        b.SetGlyph(Blank(size.width(), size.height()));
        EXPECT_EQ(b.NumGlyphs(), n) << size.width();
    }
    b.SetGlyph(QImage());
    b.SetNumGlyphs(3);
    EXPECT_EQ(b.NumGlyphs(), 3) << "an empty glyph leaves the count as set";
}

TEST(ShadeButton, OkKindEndsItsModalWindowWithoutOnClick)
{
    Form form;
    form.SetClientSize(200, 80);
    auto* ok = new TShadeButton(&form);
    ok->setGeometry(8, 40, 89, 28);
    ok->SetKind(bkOK);
    Clicks clicks(ok);
    // ShowModal does not return until the window ends, so the click is queued before it and
    // arrives inside its event loop.
    QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(40, 14)); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(clicks.n, 0);

    // Without a window of the program around it, the kind just clicks.
    QWidget plain;
    // The parent is a bare QWidget, so the modal result of bkCancel has no form to end and OnClick
    // is emitted.
    auto* loose = new TShadeButton(&plain);
    loose->SetKind(bkCancel);
    Clicks looseClicks(loose);
    loose->Click();
    EXPECT_EQ(looseClicks.n, 1);
}

TEST(ShadeButton, DialogKeysReachTheirButtonsFirst)
{
    Host host(300, 100);
    auto* edit = new QLineEdit(&host.form);
    edit->setGeometry(4, 4, 100, 20);
    auto* confirm = new TShadeButton(&host.form);
    confirm->setGeometry(4, 40, 80, 25);
    confirm->SetConfirm(true);
    auto* cancel = new TShadeButton(&host.form);
    cancel->setGeometry(90, 40, 80, 25);
    cancel->SetCancel(true);
    auto* other = new TShadeButton(&host.form);
    other->setGeometry(180, 40, 80, 25);
    Clicks cConfirm(confirm), cCancel(cancel), cOther(other);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(confirm),
                       static_cast<QWidget*>(cancel), static_cast<QWidget*>(other)})
        w->show();

    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(cConfirm.n, 1) << "Enter goes to the confirming button";
    EXPECT_EQ(cOther.n, 0);
    QTest::keyClick(other, Qt::Key_Space);
    EXPECT_EQ(cOther.n, 1) << "Space clicks the focused one";
    EXPECT_EQ(cConfirm.n, 1);

    QTest::keyClick(other, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(cConfirm.n, 1) << "Enter with a modifier is not the dialog key";
    EXPECT_EQ(cOther.n, 2) << "so the focused button has it";

    cancel->setEnabled(false);
    // Esc is sent to the edit: the cancelling button is found through the window, not through the
    // focus.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cCancel.n, 1) << "Esc clicks the cancelling button even when it is disabled";
    // Unlike Enter, Esc keeps its meaning with a modifier: the count goes from 1 to 2.
    QTest::keyClick(edit, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(cCancel.n, 2);

    confirm->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(cConfirm.n, 1) << "a disabled confirming button is passed over";
}

TEST(ShadeButton, AltAndTheAcceleratorClickTheButton)
{
    Host host(200, 80);
    auto* edit = new QLineEdit(&host.form);
    edit->setGeometry(4, 4, 100, 20);
    auto* salva = new TShadeButton(&host.form);
    salva->setGeometry(4, 40, 80, 25);
    salva->SetCaption(QStringLiteral("&Salva"));
    Clicks clicks(salva);
    edit->show();
    salva->show();
    edit->setFocus();

    // The edit has the focus and gets the key; the S marked by & in the caption still leads it to
    // the button.
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.n, 1);
    QTest::keyClick(edit, Qt::Key_S);
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicks.n, 1) << "neither the letter alone nor Alt and Shift nor another letter";
    salva->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.n, 1);
}

TEST(ShadeButton, AnimatedBorderShowsOnEnterSinksOnPressGoesOnLeave)
{
    Host host(200, 80);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(10, 10, 60, 24);
    b->SetAnimate(true);
    b->show();
    // The first band of the gradient, which shows in the upper left corner while no border is
    // drawn.
    const TColor top = BandColor(b->Ramp(), 0);
    // Takes a new picture on each call and reads two opposite corners; 59 and 23 are the last
    // column and row of 60 x 24.
    const auto corners = [b] {
        const QImage s = Shot(b);
        return std::pair{At(s, 0, 0), At(s, 59, 23)};
    };
    EXPECT_EQ(corners().first, top) << "no border before the mouse comes";
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(15, 15));
    QApplication::sendEvent(b, &enter);
    EXPECT_TRUE(b->MouseInside());
    EXPECT_EQ(corners(), (std::pair<TColor, TColor>{clWhite, clBlack}));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(corners(), (std::pair<TColor, TColor>{clBlack, clWhite}));
    // The mouse leaves with its button still held: that alone ends the pressed state and removes
    // the border.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(corners().first, top);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(ShadeButton, PressingTakesTheFocusAndShowsTheFocusRectangle)
{
    Host host(200, 80);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(10, 10, 60, 24);
    // No border and no gradient leave one flat colour under the focus rectangle, so its pixels can
    // be worked out.
    b->SetBorderKind(bkNone);
    b->SetGradientStyle(gsNone);
    b->SetColor(RGB(0x30, 0x60, 0x90));
    Clicks clicks(b);
    b->show();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(clicks.n, 1);
    const QImage s = Shot(b);
    // The rectangle inverts what is under it: FF - 30 = CF, FF - 60 = 9F, FF - 90 = 6F. It is
    // dotted and starts at 2, 2, so 3, 2 beside it and 1, 1 outside it keep the plain colour.
    EXPECT_EQ(At(s, 2, 2), RGB(0xCF, 0x9F, 0x6F));
    EXPECT_EQ(At(s, 3, 2), RGB(0x30, 0x60, 0x90));
    EXPECT_EQ(At(s, 1, 1), RGB(0x30, 0x60, 0x90));

    // A release away from the button brings no click; nor does a double click's second press.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(clicks.n, 1);
    // A double click as the window system reports it: press, release, double click, release.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 10));
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(20, 10), b->mapToGlobal(QPointF(20, 10)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &second);
    EXPECT_TRUE(b->Pressed()) << "the second press still presses";
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.n, 2) << "the first press of the double click clicks, the second does not";
}

namespace {

// A 40 x 30 button with a glyph of one 18-pixel image on a vertical gradient.
QImage DisabledLook(const QImage& glyph, TGradientStyle style)
{
    Host host(100, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 40, 30);
    b->SetBorderKind(bkNone);
    b->SetGradientStyle(style);
    // Both ends of the gradient and the face are the same blue, so the background is exactly
    // clBlue in each row, with a gradient or without.
    b->SetColorFore(RGB(0, 0, 255));
    b->SetColorBack(RGB(0, 0, 255));
    b->SetColor(RGB(0, 0, 255));
    b->SetGlyph(glyph);
    b->setEnabled(false);
    b->show();
    // (40 - 18) / 2 = 11 and (30 - 18) / 2 = 6, the offsets that the checks below add to reach a
    // pixel of the glyph.
    EXPECT_EQ(b->CurrentLayout().GlyphPos, (TPoint{11, 6}));
    return Shot(b);
}

} // namespace

TEST(ShadeButton, DisabledGlyphLooks)
{
    // A silver background is the button face: the embossed square lets the gradient through.
    const QImage onSilver = DisabledLook(Strip(18, 18, clSilver), gsSVert);
    // The square covers 4 to 9 of the glyph and its highlight, moved by one, 5 to 10. At column 10
    // only the highlight shows, from row 5 on; row 4 there and the pixel at 11, 11 are outside
    // both.
    EXPECT_EQ(At(onSilver, 11, 6), clBlue);
    EXPECT_EQ(At(onSilver, 11 + 4, 6 + 4), clGray) << "the black square in shadow grey";
    EXPECT_EQ(At(onSilver, 11 + 10, 6 + 10), clWhite) << "its highlight one pixel down and right";
    EXPECT_EQ(At(onSilver, 11 + 10, 6 + 5), clWhite);
    EXPECT_EQ(At(onSilver, 11 + 10, 6 + 4), clBlue);
    EXPECT_EQ(At(onSilver, 11 + 11, 6 + 11), clBlue);
    // Any other background keeps the button-face square around the embossed picture.
    const QImage onWhite = DisabledLook(Strip(18, 18, clWhite), gsSVert);
    EXPECT_EQ(At(onWhite, 11, 6), clSilver);
    EXPECT_EQ(At(onWhite, 11 + 17, 6 + 17), clSilver);
    EXPECT_EQ(At(onWhite, 10, 6), clBlue);
    // So does a face without a gradient.
    const QImage flat = DisabledLook(Strip(18, 18, clSilver), gsNone);
    EXPECT_EQ(At(flat, 11, 6), clSilver);

    // With two images the disabled look is the second one, transparent as the first.
    QImage two = Strip(36, 18, clSilver);
    // A red column at 15 in the second image only, to tell which one was drawn; the black squares
    // are the same in both.
    for (int y = 0; y < 18; ++y)
        two.setPixel(18 + 15, y, qRgb(255, 0, 0));
    const QImage second = DisabledLook(two, gsSVert);
    EXPECT_EQ(At(second, 11 + 15, 6 + 3), clRed);
    EXPECT_EQ(At(second, 11 + 4, 6 + 4), clBlack);
    EXPECT_EQ(At(second, 11, 6), clBlue);
}

TEST(ShadeButton, EnabledGlyphImagesFollowPressAndMouse)
{
    Host host(100, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 40, 30);
    QImage four = Blank(72, 18, clSilver);
    const TColor marks[] = {clRed, clLime, clBlue, clYellow};
    // One coloured pixel at 9, 9 of each image, so that its colour tells the index: red 0, lime 1,
    // blue 2, yellow 3.
    for (int k = 0; k < 4; ++k)
        four.setPixel(k * 18 + 9, 9, ToQColor(marks[k]).rgb());
    b->SetGlyph(four);
    b->show();
    ASSERT_EQ(b->NumGlyphs(), 4);
    const TPoint g = b->CurrentLayout().GlyphPos;
    const auto mark = [&] { return At(Shot(b), g.X + 9, g.Y + 9); };
    EXPECT_EQ(mark(), clRed);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    // The fourth image is for the mouse over the button, the third for the press, the first for
    // rest. Lime is not expected here, as the second image is the disabled look.
    EXPECT_EQ(mark(), clYellow);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mark(), clBlue);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mark(), clYellow);
    EXPECT_NE(At(Shot(b), g.X, g.Y), clSilver) << "the silver background is transparent";
}

namespace {

// The columns where a colour shows on a plain-caption button, as a range.
std::pair<int, int> Columns(const QImage& s, TColor color)
{
    // A colour that is not found leaves 1000 and -1, so a negative second value means absent. The
    // start value serves pictures up to 1000 wide.
    int lo = 1000, hi = -1;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (At(s, x, y) == color)
                lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

} // namespace

TEST(ShadeButton, PlainCaptionDrawsItsAcceleratorInAccelColor)
{
    Host host(200, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 93, 30);
    b->SetCaption(QStringLiteral("&Salva"));
    b->SetTextStyle(tsNone);
    b->SetBorderKind(bkNone);
    b->SetFocusKind(fkAccel);
    b->show();
    const ButtonLayout layout = b->CurrentLayout();
    const QImage unfocused = Shot(b);
    const auto red = Columns(unfocused, clRed);
    const auto black = Columns(unfocused, clBlack);
    // Both colours must be present first: an absent black would start at 1000 and let the
    // comparison below pass.
    ASSERT_GE(red.second, 0);
    ASSERT_GE(black.second, 0);
    EXPECT_LT(red.second, black.first) << "the S in red, the rest after it in black";
    EXPECT_GE(red.first, layout.CaptionPos.X);

    b->setFocus();
    ASSERT_TRUE(b->HasFocus());
    const QImage focused = Shot(b);
    EXPECT_EQ(Columns(focused, clBlack).second, -1) << "with fkAccel and the focus the whole word is red";
    EXPECT_EQ(Columns(focused, clRed).second, black.second);
}

TEST(ShadeButton, LoweredCaptionUnderlinesTheAcceleratorOrAllWithTheFocus)
{
    Host host(200, 60);
    auto* b = new TShadeButton(&host.form);
    b->setGeometry(0, 0, 93, 30);
    b->SetCaption(QStringLiteral("&Salva"));
    b->SetBorderKind(bkNone);
    b->SetGradientStyle(gsNone);
    b->SetFocusKind(fkAccel);
    b->show();
    const ButtonLayout layout = b->CurrentLayout();
    // Measured with the button's own font, as the width of an S varies with it; the one-pixel
    // image only gives the canvas something to stand on.
    const int sWidth = [&] {
        QImage scratch = Blank(1, 1);
        TCanvas c(&scratch);
        c.SetFont(b->font());
        return c.TextWidth(QStringLiteral("S"));
    }();
    // The longest black run of one row: the underline.
    const auto underline = [](const QImage& s) {
        int best = 0;
        for (int y = 0; y < s.height(); ++y) {
            int run = 0;
            for (int x = 0; x < s.width(); ++x) {
                // Another colour starts the count again, so the strokes of the letters give short
                // runs and the underline a long one.
                run = At(s, x, y) == clBlack ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    };
    const int unfocused = underline(Shot(b));
    EXPECT_GE(unfocused, sWidth - 1);
    EXPECT_LE(unfocused, sWidth + 1);
    b->setFocus();
    // A line under one letter cannot reach three times its width; one under the five letters of
    // Salva can.
    EXPECT_GT(underline(Shot(b)), 3 * sWidth) << "the whole word underlined";
    EXPECT_EQ(layout.Flags, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
