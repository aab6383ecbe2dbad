/*
 * Drives speed buttons and read-only texts with simulated keys and clicks, then checks who holds
 * the focus and whether its mark is drawn. The tests start with the focus in a line edit, so a
 * click that took it would be noticed. One script runs over a table of button kinds, building a
 * column of each and deleting it before the next. Marks are judged from pictures taken before and
 * after the focus moves.
 */
#include "platform/KeyFocus.h"
#include "controls/ShadeSpd.h"
#include "controls/SpeedButton.h"
#include "controls/StylSped.h"

#include "ControlsTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A column of three radio buttons of one kind, the first at the top, down at start; each
// counts its clicks.
struct Column {
    // The click handler keeps the bare pointer to the counter, so the counter has to outlive the
    // button.
    std::function<QWidget*(QWidget* parent, int top, int* clicks)> make;
    // Casts without a check: pass it only a widget built by make of the same entry.
    std::function<bool(QWidget*)> down;
    const char* kind;
};

const Column kColumns[] = {
    {[](QWidget* parent, int top, int* clicks) -> QWidget* {
         auto* b = new TShadeSpeed(parent);
         b->setGeometry(10, top, 77, 22);
         b->SetCaption(QStringLiteral("voce"));
         b->SetStyle(TShadeSpeed::TSpeedStyle::ssRadio);
         b->SetGradientStyle(gsSHorz);
         b->SetBorderKind(TBorderKind::bkNone);
         QObject::connect(b, &TShadeSpeed::OnClick, [clicks] { ++*clicks; });
         return b;
     },
     [](QWidget* w) { return static_cast<TShadeSpeed*>(w)->Down(); }, "TShadeSpeed"},
    {[](QWidget* parent, int top, int* clicks) -> QWidget* {
         auto* b = new TSpeedButton(parent);
         b->setGeometry(10, top, 77, 22);
         b->SetCaption(QStringLiteral("voce"));
         // The same index in all three buttons of a column, so that one going down lets the others
         // up.
         b->SetGroupIndex(2);
         QObject::connect(b, &TSpeedButton::OnClick, [clicks] { ++*clicks; });
         return b;
     },
     [](QWidget* w) { return static_cast<TSpeedButton*>(w)->Down(); }, "TSpeedButton"},
    {[](QWidget* parent, int top, int* clicks) -> QWidget* {
         auto* b = new TStyleSpeed(parent);
         b->setGeometry(10, top, 65, 19);
         b->SetCaption(QStringLiteral("voce"));
         b->SetGroupIndex(11);
         b->SetStyle(TStyleSpeed::TSpeedStyle::sbWin95);
         QObject::connect(b, &TSpeedButton::OnClick, [clicks] { ++*clicks; });
         return b;
     },
     [](QWidget* w) { return static_cast<TSpeedButton*>(w)->Down(); }, "TStyleSpeed"},
};

class KeyFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before setFocus: Qt gives a widget the keyboard focus only while its window is
        // active.
        QApplication::setActiveWindow(&host.form);
        edit = new QLineEdit(&host.form);
        edit->setGeometry(120, 10, 100, 20);
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    }

    Host host{260, 120};
    QLineEdit* edit = nullptr;
};

TEST_F(KeyFocusTest, SpeedButtonsAreReachedAndPressedByKeysNeverByAClick)
{
    for (const Column& column : kColumns) {
        int clicks[3] = {0, 0, 0};
        QWidget* b[3];
        for (int i = 0; i < 3; ++i) {
            b[i] = column.make(&host.form, 10 + 30 * i, &clicks[i]);
            b[i]->show();
        }
        // Taken with the button up, enabled and without a mark; the last comparison of the round
        // needs it back in that look.
        const QImage untouched = Shot(b[1]);

        // A click presses the button and leaves the focus where it was; so does the look.
        QTest::mouseClick(b[1], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(clicks[1], 1) << column.kind;
        EXPECT_TRUE(edit->hasFocus()) << column.kind;
        // TabFocus has no click bit, so Qt leaves the focus alone on a click.
        EXPECT_EQ(b[1]->focusPolicy(), Qt::TabFocus) << column.kind;

        // Tab brings the focus, and its mark.
        b[0]->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b[0]->hasFocus()) << column.kind;
        // Down goes to the button below, Up back, and past the end nowhere.
        QTest::keyClick(b[0], Qt::Key_Down);
        EXPECT_TRUE(b[1]->hasFocus()) << column.kind;
        QApplication::processEvents();
        EXPECT_NE(Shot(b[1]), untouched) << column.kind << ": the focus shows once a key brought it";
        QTest::keyClick(b[1], Qt::Key_Down);
        QTest::keyClick(b[2], Qt::Key_Down);
        EXPECT_TRUE(b[2]->hasFocus()) << column.kind;
        QTest::keyClick(b[2], Qt::Key_Up);
        EXPECT_TRUE(b[1]->hasFocus()) << column.kind;

        // Space presses the focused one, as a click does: it goes down, the others up.
        QTest::keyClick(b[1], Qt::Key_Up);
        QTest::keyClick(b[0], Qt::Key_Space);
        // Up has already brought the focus here; a count of 1 shows that arriving did not click.
        EXPECT_EQ(clicks[0], 1) << column.kind;
        EXPECT_TRUE(column.down(b[0])) << column.kind;
        EXPECT_FALSE(column.down(b[1])) << column.kind;

        // A disabled button in the way is stepped over, and takes no key.
        b[1]->setEnabled(false);
        QTest::keyClick(b[0], Qt::Key_Down);
        EXPECT_TRUE(b[2]->hasFocus()) << column.kind;
        // Needed before the setFocus below, as Qt refuses the focus to a disabled widget.
        b[1]->setEnabled(true);

        // Focus placed by the program after a click shows no mark.
        QTest::mouseClick(edit, Qt::LeftButton);
        b[1]->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // b[1] can look as it did at the start because Space on b[0] let it up again.
        EXPECT_EQ(Shot(b[1]), untouched) << column.kind << ": no mark for a mouse user";
        // The next kind is built in the same places, and the counters end with this round.
        for (QWidget* w : b)
            delete w;
        edit->setFocus(Qt::OtherFocusReason);
    }
}

TEST_F(KeyFocusTest, ATextReachedByKeysGetsItsCaretAndMarkAClickNeither)
{
    auto* text = new QPlainTextEdit(&host.form);
    text->setGeometry(20, 50, 200, 50);
    // Read-only leaves a plain text edit selectable by mouse alone, so the keyboard flag checked
    // below has to come with the focus.
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setPlainText(QStringLiteral("prima riga\nseconda riga"));
    // Set before MakeReadableByKeys, which builds on the policy it finds: NoFocus becomes TabFocus
    // here, while the StrongFocus of the second text stays.
    text->setFocusPolicy(Qt::NoFocus);
    MakeReadableByKeys(*text);
    text->show();
    EXPECT_EQ(text->focusPolicy(), Qt::TabFocus);
    QApplication::processEvents();
    // The whole form, not the text alone, since the mark lies outside the text's own rectangle.
    const QImage before = Shot(&host.form);
    const QColor navy = ToQColor(clNavy);

    text->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard)
        << "the caret reads line by line";
    const QImage marked = Shot(&host.form);
    // The text covers x 20 to 219 and y 50 to 99, so 19 and 221 are just outside it, halfway down.
    EXPECT_EQ(marked.pixelColor(19, 75), navy) << "the mark stands out beside the text";
    EXPECT_EQ(marked.pixelColor(221, 75), navy);

    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(Shot(&host.form), before) << "gone with the focus";

    // A text that a click focuses keeps that, and the click brings no mark.
    auto* clicked = new QPlainTextEdit(&host.form);
    clicked->setGeometry(230, 50, 25, 50);
    clicked->setReadOnly(true);
    MakeReadableByKeys(*clicked);
    clicked->show();
    EXPECT_EQ(clicked->focusPolicy(), Qt::StrongFocus);
    // Sent to the viewport, the widget that gets a scroll area's mouse events and hands the focus
    // on to it.
    QTest::mouseClick(clicked->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(clicked->hasFocus());
    EXPECT_FALSE(clicked->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_NE(Shot(&host.form).pixelColor(228, 75), navy);
}

} // namespace
