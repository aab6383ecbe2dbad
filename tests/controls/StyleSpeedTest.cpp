/*
 * Checks the styled speed button and the plain TSpeedButton by pixel colours, group behaviour and
 * paint counts. Most tests place a 40 by 20 button, change its state through setters or simulated
 * events, and take a picture; Read then samples the outer ring and the ring inside it at fixed
 * points. Down holds only for a button with a nonzero group index, so tests that need a down
 * button set the group first. Hovering is simulated by sending enter and leave events straight to
 * the widget.
 */
#include "controls/StylSped.h"

#include "ControlsTestSupport.h"

#include <QApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

using TSpeedStyle = TStyleSpeed::TSpeedStyle;
using enum TStyleSpeed::TSpeedStyle;

namespace {

// Read derives its sample points from these, so it suits only pictures of a button this size.
constexpr int kW = 40;
constexpr int kH = 20;

TStyleSpeed* Button(QWidget* parent, TSpeedStyle style, int left = 0, int top = 0)
{
    auto* b = new TStyleSpeed(parent);
    b->setGeometry(left, top, kW, kH);
    b->SetStyle(style);
    b->show();
    return b;
}

void Hover(QWidget* w, bool inside)
{
    if (inside) {
        // sendEvent has the widget handle the event before it returns, so the event may live on
        // the stack and MouseInside can be read at once. The real pointer is not moved.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

// The colours of the outermost ring and the ring one in, read at fixed points of a face.
struct Edges {
    // Read fills these by position, so the order of the fields and of its initialisers must change
    // together.
    TColor topLeft, top, left, bottom, right, bottomLeft, topRight, bottomRight;
    TColor innerTop, innerLeft, innerBottomLeft;
};

Edges Read(const QImage& s)
{
    return {At(s, 0, 0),           At(s, kW / 2, 0), At(s, 0, kH / 2), At(s, kW / 2, kH - 1),
            At(s, kW - 1, kH / 2), At(s, 0, kH - 1), At(s, kW - 1, 0), At(s, kW - 1, kH - 1),
            At(s, kW / 2, 1),      At(s, 1, kH / 2), At(s, 1, kH - 2)};
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }
};

} // namespace

TEST(StyleSpeed, Win95EdgeUpShowsHighlightFaceLineAndTheTwoCornerPixels)
{
    Host host(100, 50);
    TStyleSpeed* b = Button(&host.form, sbWin95);
    const QImage s = Shot(b);
    const Edges e = Read(s);
    EXPECT_EQ(e.topLeft, clBtnHighlight);
    EXPECT_EQ(e.top, clBtnHighlight);
    EXPECT_EQ(e.left, clBtnHighlight);
    // The highlight lines stop one pixel short of the far corners: column 38 of the top row is
    // still lit while column 39 belongs to the frame.
    EXPECT_EQ(At(s, kW - 2, 0), clBtnHighlight);
    EXPECT_EQ(At(s, 0, kH - 2), clBtnHighlight);
    EXPECT_EQ(e.innerTop, clBtnFace) << "the face line inside the highlight";
    EXPECT_EQ(e.innerLeft, clBtnFace);
    EXPECT_EQ(At(s, kW - 3, 1), clBtnFace);
    EXPECT_EQ(e.bottomLeft, clWindowFrame) << "corner pixel at the bottom left";
    EXPECT_EQ(e.innerBottomLeft, clBtnShadow) << "and the one diagonally inside it";
    // The right and bottom edges stay as the classic face drew them.
    EXPECT_EQ(e.topRight, clWindowFrame);
    EXPECT_EQ(e.bottom, clWindowFrame);
    EXPECT_EQ(e.right, clWindowFrame);
    // The bottom edge is two pixels deep, frame colour outside and shadow inside.
    EXPECT_EQ(At(s, kW / 2, kH - 2), clBtnShadow);

    // Disabled draws the same edge.
    b->setEnabled(false);
    const Edges d = Read(Shot(b));
    EXPECT_EQ(d.top, clBtnHighlight);
    EXPECT_EQ(d.bottomLeft, clWindowFrame);
    EXPECT_EQ(d.innerBottomLeft, clBtnShadow);
}

TEST(StyleSpeed, Win95EdgeDownShowsHighlightOnRightAndBottomOnly)
{
    Host host(100, 50);
    TStyleSpeed* b = Button(&host.form, sbWin95);
    // The group index has to come before SetDown, as a button of group 0 does not go down.
    b->SetGroupIndex(1);
    b->SetDown(true);
    const QImage s = Shot(b);
    const Edges e = Read(s);
    // The line starts at row 1 of the right column, goes down to the corner and back along the
    // bottom. Its end point at column 0 is not drawn, so the lit pixels stop at column 1.
    EXPECT_EQ(e.right, clBtnHighlight);
    EXPECT_EQ(At(s, kW - 1, 1), clBtnHighlight);
    EXPECT_EQ(e.bottomRight, clBtnHighlight);
    EXPECT_EQ(e.bottom, clBtnHighlight);
    EXPECT_EQ(At(s, 1, kH - 1), clBtnHighlight);
    EXPECT_EQ(e.bottomLeft, clWindowFrame) << "the polyline leaves its last point out";
    EXPECT_EQ(e.topRight, clWindowFrame) << "it starts one row down";
    EXPECT_EQ(e.top, clWindowFrame);
    EXPECT_EQ(e.left, clWindowFrame);
    EXPECT_EQ(e.innerTop, clBtnShadow) << "the classic sunken face inside";
}

TEST(StyleSpeed, FlatEdgeFollowsHoverAndDown)
{
    Host host(100, 50);
    TStyleSpeed* b = Button(&host.form, sbFlat);
    b->SetGroupIndex(1);
    // Needed for the SetDown(false) in the loop below: a lone down button in a group otherwise
    // refuses to go up.
    b->SetAllowAllUp(true);

    Edges e = Read(Shot(b));
    for (TColor c : {e.topLeft, e.top, e.left, e.bottom, e.right, e.bottomLeft, e.topRight, e.bottomRight,
                     e.innerTop, e.innerLeft, e.innerBottomLeft})
        EXPECT_EQ(c, clBtnFace) << "neither hovered nor down: no edge at all";

    Hover(b, true);
    EXPECT_TRUE(b->MouseInside());
    e = Read(Shot(b));
    EXPECT_EQ(e.topLeft, clBtnHighlight) << "raised";
    EXPECT_EQ(e.top, clBtnHighlight);
    EXPECT_EQ(e.left, clBtnHighlight);
    EXPECT_EQ(e.bottom, clBtnShadow);
    EXPECT_EQ(e.right, clBtnShadow);
    EXPECT_EQ(e.bottomLeft, clBtnShadow) << "the bottom line is drawn over the left one's start";
    EXPECT_EQ(e.topRight, clBtnShadow) << "the right line runs up through row 0";
    EXPECT_EQ(e.innerTop, clBtnFace);
    EXPECT_EQ(e.innerLeft, clBtnFace);

    // Both rounds expect the same colours, because a down button is sunken whether or not the
    // mouse is over it.
    for (bool hovered : {true, false}) {
        Hover(b, hovered);
        b->SetDown(true);
        e = Read(Shot(b));
        EXPECT_EQ(e.top, clBtnShadow) << "sunken, hovered " << hovered;
        EXPECT_EQ(e.left, clBtnShadow);
        EXPECT_EQ(e.bottom, clBtnHighlight);
        EXPECT_EQ(e.right, clBtnHighlight);
        EXPECT_EQ(e.bottomLeft, clBtnHighlight);
        EXPECT_EQ(e.innerTop, clBtnFace);
        // Back up again, so that the next round and the checks after the loop start from a button
        // that is not down.
        b->SetDown(false);
    }

    Hover(b, false);
    EXPECT_FALSE(b->MouseInside());
    e = Read(Shot(b));
    EXPECT_EQ(e.top, clBtnFace) << "the edge goes with the mouse";
    EXPECT_EQ(e.bottomRight, clBtnFace);
}

TEST(StyleSpeed, OnlyTheFlatStyleTracksTheMouse)
{
    Host host(100, 50);
    TStyleSpeed* b = Button(&host.form, sbWin95);
    const QImage before = Shot(b);
    Hover(b, true);
    EXPECT_FALSE(b->MouseInside());
    EXPECT_EQ(Shot(b), before);
    b->SetStyle(sbFlat);
    Hover(b, true);
    EXPECT_TRUE(b->MouseInside());
    b->SetStyle(sbSpeed);
    // The leave event is ignored outside the flat style, so the flag set while flat stays true.
    Hover(b, false);
    EXPECT_TRUE(b->MouseInside()) << "kept from the flat style, read by no one";
}

TEST(StyleSpeed, SeparatorIsDrawnOnTheParentInTheFlatStyleOnly)
{
    Host host(200, 60);
    auto* bar = new QWidget(&host.form);
    bar->setGeometry(0, 0, 200, 40);
    // A child widget paints its own palette background only with this set. The even face colour
    // makes the separator the only thing that can differ left of the button.
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, ToQColor(clBtnFace));
    bar->setPalette(p);
    bar->show();
    constexpr int kLeft = 30;
    constexpr int kTop = 10;

    for (TSpeedStyle style : {sbSpeed, sbWin95, sbFlat}) {
        TStyleSpeed* b = Button(bar, style, kLeft, kTop);
        b->SetSeperator(true);
        // SetSeperator only stores the flag, so a paint has to be asked for; update() just queues
        // it.
        b->update();
        QApplication::processEvents(); // the line comes with the button's next paint
        const QImage s = Shot(bar);
        if (style == sbFlat) {
            // With Left 30 and Top 10 the shadow line is column 25 and the highlight column 26,
            // both over rows 10 to 29. They lie outside the button, so the picture is taken of the
            // parent.
            for (int y = kTop; y < kTop + kH; ++y) {
                EXPECT_EQ(At(s, kLeft - 5, y), clBtnShadow) << y;
                EXPECT_EQ(At(s, kLeft - 4, y), clBtnHighlight) << y;
            }
            EXPECT_EQ(At(s, kLeft - 5, kTop - 1), clBtnFace) << "from Top to Top + Height, end left out";
            EXPECT_EQ(At(s, kLeft - 5, kTop + kH), clBtnFace);
            EXPECT_EQ(At(s, kLeft - 6, kTop + 5), clBtnFace);
            EXPECT_EQ(At(s, kLeft - 3, kTop + 5), clBtnFace);

            // The line follows the button; switched off, it goes at the next paint.
            b->move(kLeft + 50, kTop);
            const QImage moved = Shot(bar);
            // Moved to Left 80, the line is at column 75, and its old place at column 25 has been
            // painted over by the bar.
            EXPECT_EQ(At(moved, kLeft + 45, kTop + 5), clBtnShadow);
            EXPECT_EQ(At(moved, kLeft - 5, kTop + 5), clBtnFace);
            b->SetSeperator(false);
            EXPECT_EQ(At(Shot(bar), kLeft + 45, kTop + 5), clBtnShadow) << "a plain field: nothing repaints";
            b->update();
            EXPECT_EQ(At(Shot(bar), kLeft + 45, kTop + 5), clBtnFace);
        } else {
            EXPECT_EQ(CountNot(s, clBtnFace, QRect(0, 0, kLeft, 40)), 0) << "style " << int(style);
        }
        // The next style puts its button in the same place, so this one must be gone from the bar
        // first.
        delete b;
    }
}

TEST(StyleSpeed, StyleRepaintsOnlyWhenItChanges)
{
    Host host(100, 50);
    TStyleSpeed* b = Button(&host.form, sbWin95);
    PaintCounter counter;
    b->installEventFilter(&counter);
    // Lets the paints caused by showing the button pass before the counter is cleared.
    QTest::qWait(30);
    counter.paints = 0;
    // Setting the style it already has, like the two plain flags after it, must ask for no paint
    // at all.
    b->SetStyle(sbWin95);
    b->SetBoldOnDown(true);
    b->SetSeperator(true);
    QTest::qWait(30);
    EXPECT_EQ(counter.paints, 0);
    b->SetStyle(sbFlat);
    QTest::qWait(30);
    EXPECT_EQ(counter.paints, 1);
}

TEST(StyleSpeed, BoldOnDownFollowsTheGroupOfSix)
{
    Host host(120, 160);
    auto* group = new QWidget(&host.form);
    group->setGeometry(0, 0, 81, 139);
    group->show();
    const char* captions[] = {"fine", "quinto", "quarto", "terzo", "secondo", "inizio"};
    std::vector<TStyleSpeed*> buttons;
    for (int i = 0; i < 6; ++i) {
        // Tops are 18 apart and heights 19, so neighbours share a row: button 0 covers rows 21 to
        // 39 and button 1 starts at 39.
        TStyleSpeed* b = Button(group, sbWin95, 8, 21 + 18 * i);
        b->resize(65, 19);
        b->SetCaption(QString::fromLatin1(captions[i]));
        b->SetGroupIndex(11);
        b->SetBoldOnDown(true);
        buttons.push_back(b);
    }
    auto* plain = Button(group, sbWin95, 0, 0); // group 0: never down, never bold
    plain->SetBoldOnDown(true);

    // Gives the indexes of the bold buttons in rising order, so comparing with a single index also
    // proves the other five are not bold.
    const auto boldOnes = [&] {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            if (buttons[i]->font().bold())
                out.push_back(i);
        return out;
    };
    // The first click meets a group with nothing down; the later two show that the button going up
    // loses its bold font as the new one gains it.
    for (int pick : {5, 2, 0}) {
        QTest::mouseClick(buttons[pick], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(buttons[pick]->Down());
        EXPECT_EQ(boldOnes(), std::vector<int>{pick});
        EXPECT_FALSE(plain->font().bold());
    }
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(plain->Down());
    EXPECT_FALSE(plain->font().bold());
    EXPECT_EQ(boldOnes(), std::vector<int>{0}) << "a click outside the group tells it nothing";
}

TEST(SpeedButton, GroupsRadioWithinOneParentAndAllowAllUpIsShared)
{
    Host host(300, 100);
    auto* panelA = new QWidget(&host.form);
    panelA->setGeometry(0, 0, 150, 30);
    auto* panelB = new QWidget(&host.form);
    panelB->setGeometry(0, 50, 150, 30);
    panelA->show();
    panelB->show();
    int clicks = 0;
    const auto make = [&clicks](QWidget* parent, int left, int group) {
        auto* b = new TSpeedButton(parent);
        b->setGeometry(left, 0, 30, 20);
        // The index is set before any SetDown call below, since group 0 would refuse it.
        b->SetGroupIndex(group);
        QObject::connect(b, &TSpeedButton::OnClick, b, [&clicks] { ++clicks; });
        b->show();
        return b;
    };
    TSpeedButton* a1 = make(panelA, 0, 1);
    TSpeedButton* a2 = make(panelA, 40, 1);
    TSpeedButton* a3 = make(panelA, 80, 2);
    TSpeedButton* b1 = make(panelB, 0, 1);
    a1->SetDown(true);
    a3->SetDown(true);
    b1->SetDown(true);

    QTest::mouseClick(a2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a2->Down());
    EXPECT_FALSE(a1->Down());
    EXPECT_TRUE(a3->Down()) << "another group index";
    EXPECT_TRUE(b1->Down()) << "another parent";
    QTest::mouseClick(a2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a2->Down()) << "without AllowAllUp the down button stays down";
    // SetDown obeys the same rule as the mouse: without AllowAllUp the last down button of a group
    // cannot be raised.
    a2->SetDown(false);
    EXPECT_TRUE(a2->Down());
    EXPECT_EQ(clicks, 2) << "every click clicks";

    a1->SetAllowAllUp(true);
    // The setting was made on a1 and is read from a2, which has the same parent and index; a3 has
    // index 2 and keeps its own.
    EXPECT_TRUE(a2->AllowAllUp()) << "shared by the group";
    EXPECT_FALSE(a3->AllowAllUp());
    QTest::mouseClick(a2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(a2->Down());

    // Group index 0: a plain button that clicks and is never down.
    TSpeedButton* plain = make(panelA, 120, 0);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    // A press dragged off the button is no click.
    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(5, 5));
    // The button is 30 wide, so x = 60 is well outside when the mouse is released.
    QTest::mouseMove(plain, QPoint(60, 5));
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(60, 5));
    // The third click is the one that raised a2; the dragged press added none.
    EXPECT_EQ(clicks, 3);
    plain->setEnabled(false);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 3) << "disabled";
}

TEST(SpeedButton, StatesShowOnTheFace)
{
    Host host(100, 50);
    auto* b = new TSpeedButton(&host.form);
    b->setGeometry(0, 0, kW, kH);
    // In a group the button can stay down after a click, which the bsExclusive state below depends
    // on.
    b->SetGroupIndex(1);
    b->show();
    EXPECT_EQ(b->State(), bsUp);
    QImage s = Shot(b);
    EXPECT_EQ(At(s, 0, 0), clWindowFrame);
    // The outermost ring is the window frame, so the raised or sunken edge is read one pixel in.
    EXPECT_EQ(At(s, 1, 1), clBtnHighlight) << "raised";
    EXPECT_EQ(At(s, kW - 2, kH - 2), clBtnShadow);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), bsDown);
    EXPECT_EQ(At(Shot(b), 1, 1), clBtnShadow) << "pressed: sunken";
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    // Held, the button is bsDown; the release completes the click, and the group turns that into
    // the lasting state.
    EXPECT_EQ(b->State(), bsExclusive);
    s = Shot(b);
    EXPECT_EQ(At(s, 1, 1), clBtnShadow);
    // The rectangle leaves out the frame and the edge inside it, so highlight pixels found here
    // can only come from the face pattern.
    EXPECT_GT(CountOf(s, clBtnHighlight, QRect(2, 2, kW - 4, kH - 4)), 0) << "latched: dithered face";
    b->setEnabled(false);
    // The button is still down in its group, but being disabled takes precedence in State.
    EXPECT_EQ(b->State(), bsDisabled);
}
