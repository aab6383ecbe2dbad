/*
 * Checks the row along the top of the main window, and the deal button below it, from four sides:
 * the properties set on the controls, the pixels they paint, what clicks on the three small
 * buttons do, and how dragging the bar moves the window. Every test starts its own program, so no
 * window state passes from one to the next. The painting test samples the picture at the same
 * coordinates the first test expects as geometry.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "platform/Application.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"

#include "../controls/ControlsTestSupport.h"
#include "UiTestSupport.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The program's windows over a folder without a book: nothing asks anything at start-up.
struct Program : ProgramWindows {
    // Start-up leaves the windows hidden, so a test that needs painting or the mouse shows the
    // main window itself and waits until it is exposed.
    Program() { StartProgram(); }
};

} // namespace

TEST(TitleRow, ControlsAsTheMainWindowSetsThem)
{
    Program p;
    TfrmQel* q = p.w.frmQel;
    EXPECT_EQ(q->hpnlCpn->geometry(), QRect(8, 3, 501, 19));
    EXPECT_EQ(q->hpnlCpn->Caption(), QStringLiteral("Qel: Il Programma dei Mutamenti"));
    EXPECT_EQ(q->hpnlCpn->GradientStyle(), gsSHorz);
    EXPECT_EQ(q->hpnlCpn->ColorSteps(), 64);
    EXPECT_EQ(q->hpnlCpn->BorderKind(), TBorderKind::bkNone);
    // There is no DT_CENTER here, so the caption starts at the left of the bar, whereas the one on
    // hbQel below is centred both ways.
    EXPECT_EQ(q->hpnlCpn->CaptionFlags(), DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(q->hpnlCpn->FontColor(), RGB(240, 240, 240));

    const std::tuple<TShadeSpeed*, QRect, const char*, TColor> buttons[] = {
        {q->hbHlp, QRect(516, 3, 21, 19), "?", clYellow},
        {q->hbInf, QRect(540, 3, 21, 19), "i", clBlue},
        {q->hbEsc, QRect(568, 3, 21, 19), "X", clRed},
    };
    for (const auto& [b, geometry, caption, color] : buttons) {
        EXPECT_EQ(b->geometry(), geometry) << caption;
        EXPECT_EQ(b->Caption(), QLatin1String(caption));
        EXPECT_EQ(b->FontColor(), color);
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->Style(), TShadeSpeed::TSpeedStyle::ssButton);
        EXPECT_EQ(b->GradientStyle(), gsSVert);
        EXPECT_EQ(b->ColorFore(), RGB(240, 240, 240));
        EXPECT_EQ(b->ColorBack(), clSilver);
        EXPECT_EQ(b->BorderKind(), TBorderKind::bkHiLo);
        EXPECT_EQ(b->BorderLo(), clBlack);
    }

    TShadeButton* hbQel = q->hbQel;
    EXPECT_EQ(hbQel->geometry(), QRect(8, 33, 73, 20));
    EXPECT_EQ(hbQel->Caption(), QStringLiteral("Dai carte"));
    EXPECT_EQ(hbQel->NumGlyphs(), 2);
    EXPECT_EQ(hbQel->BorderLo(), clBlack);
    EXPECT_EQ(hbQel->BorderHi(), clWhite);
    EXPECT_EQ(hbQel->TextStyle(), tsLowered);
    EXPECT_EQ(hbQel->Margin(), -1);
    EXPECT_EQ(hbQel->CurrentLayout().Flags, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_FALSE(hbQel->isEnabled()) << "no book here";
}

TEST(TitleRow, LettersShowInTheirColoursOnTheBar)
{
    Program p;
    TfrmQel* q = p.w.frmQel;
    q->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(q));
    const QImage row = Shot(q->pnlD);
    // Colours keep blue in the high byte and red in the low one, so 0xFF0000 is blue. The bar
    // covers x 8 to 508 and y 3 to 21: this is its bottom left pixel, the next its top right.
    EXPECT_EQ(At(row, 8, 3 + 18), 0xFF0000u) << "the bar starts blue";
    EXPECT_EQ(At(row, 8 + 500, 3), 0xE0E0E0u) << "and ends light grey";
    // The counts are lower bounds on pixels of exactly the letter's colour, so the shape of the
    // glyphs may vary while a missing or wrongly coloured caption still fails.
    EXPECT_GT(CountOf(row, RGB(240, 240, 240), QRect(8, 3, 501, 19)), 50);
    EXPECT_GT(CountOf(row, clYellow, QRect(516, 3, 21, 19)), 8);
    EXPECT_GT(CountOf(row, clBlue, QRect(540, 3, 21, 19)), 8);
    EXPECT_GT(CountOf(row, clRed, QRect(568, 3, 21, 19)), 8);
    EXPECT_EQ(At(row, 516, 3), clWhite) << "raised border";
    // The far corner of the first button: 516 + 21 - 1 = 536 and 3 + 19 - 1 = 21.
    EXPECT_EQ(At(row, 536, 21), clBlack);
}

TEST(TitleRow, ButtonsShowTheGuideAndTheInfoAndXCloses)
{
    Program p;
    TfrmQel* q = p.w.frmQel;
    q->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(q));

    std::vector<QWidget*> opened;
    const ModalStep noteAndClose = [&opened](QWidget* modal) {
        opened.push_back(modal);
        modal->close();
    };
    // One step for each window expected, set up before the first click so that it is ready when a
    // window opens. The order in which they are noted shows which button opened which.
    ModalScript script{noteAndClose, noteAndClose};
    // The point is the middle of a button 21 wide and 19 high.
    QTest::mouseClick(q->hbHlp, Qt::LeftButton, {}, QPoint(10, 9));
    QTest::mouseClick(q->hbInf, Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_EQ(opened, (std::vector<QWidget*>{p.w.frmGda, p.w.frmInf}));
    EXPECT_TRUE(q->isVisible());

    QTest::mouseClick(q->hbEsc, Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_FALSE(q->isVisible()) << "X closes the window at once";
}

TEST(TitleRow, TheTitleBarDragsTheWindow)
{
    Program p;
    TfrmQel* q = p.w.frmQel;
    q->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(q));
    const QPoint start = q->pos();
    // The grab point is fixed in screen coordinates before anything moves, so the later offsets do
    // not shift along with the window.
    const QPoint grab = q->hpnlCpn->mapToGlobal(QPoint(100, 9));
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        // The local position is worked out anew for each event, because the bar moves with the
        // window while the global point is given.
        QMouseEvent e(type, QPointF(q->hpnlCpn->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(q->hpnlCpn, &e);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(30, 20), Qt::LeftButton);
    // The buttons passed are those still down after the event, hence none for a release.
    send(QEvent::MouseButtonRelease, grab + QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(q->pos(), start + QPoint(30, 20));
    // A drag that outlived the release would carry the window on to start + (60, 60).
    send(QEvent::MouseMove, grab + QPoint(60, 60), Qt::NoButton);
    EXPECT_EQ(q->pos(), start + QPoint(30, 20)) << "without the button held nothing moves";
}
