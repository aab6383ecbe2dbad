#include "windows/Qel_Opz.h"

#include "art/CardArt.h"
#include "controls/ShadeBtn.h"
#include "platform/Image.h"

#include "DarkPalette.h"
#include "UiTestSupport.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The frame starts 5 pixels left of the picture it surrounds: pictures at 12, 100, 184 and 268
// give 7, 95, 179 and 263.
int FrameLeft(const TfrmOpz& w)
{
    return w.shpD->x();
}

QWidget* KeyTarget(TfrmOpz& w)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : &w;
}

// A key held down: the press, the auto-repeated release and press pairs the system sends
// while it is held, and the release when it is let go; the choice seen before that release.
int HoldKey(TfrmOpz& w, Qt::Key key, int repeats)
{
    const auto send = [&w, key](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(KeyTarget(w), &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    const int held = w.Tag();
    send(QEvent::KeyRelease, false);
    return held;
}

// Shows the window modally, runs the steps inside it and returns how it ended.
int RunModal(TfrmOpz& w, std::function<void(TfrmOpz&)> steps)
{
    ModalScript script{[&w, steps](QWidget*) { steps(w); }};
    return w.ShowModal();
}

} // namespace

TEST(DeckOptions, LayoutAndFirstOpening)
{
    TfrmOpz w;
    EXPECT_EQ(w.size(), QSize(348, 161));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Qel (Edizione Linux): Dorso delle Carte"));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w.Tag(), 1);
    // A deal takes the chosen back from a window that was never opened, and builds none of it.
    const QPixmap first = w.BackPicture(1);
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(w.Built());
    EXPECT_EQ(w.shpD, nullptr);

    w.EnsureBuilt();
    EXPECT_EQ(w.shpD->geometry(), QRect(7, 4, 81, 106));
    const int lefts[4] = {12, 100, 184, 268};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.imgD[i]->geometry(), QRect(lefts[i], 9, kCardWidth, kCardHeight));
        EXPECT_EQ(w.imgD[i]->Tag(), i + 1);
        // Drawn when first asked for, the same picture the window shows.
        const QPixmap back = w.BackPicture(i + 1);
        EXPECT_FALSE(back.isNull());
        EXPECT_EQ(back.cacheKey(), w.imgD[i]->pixmap().cacheKey());
    }
    EXPECT_EQ(w.BackPicture(1).cacheKey(), first.cacheKey());
    EXPECT_TRUE(w.BackPicture(0).isNull());
    EXPECT_TRUE(w.BackPicture(5).isNull());
    EXPECT_TRUE(w.hbOK->Confirm());
    EXPECT_TRUE(w.hbAnnulla->Cancel());

    EXPECT_EQ(RunModal(w, [](TfrmOpz& w) { QTest::mouseClick(w.hbOK, Qt::LeftButton); }), mrOk);
    EXPECT_EQ(FrameLeft(w), 7) << "the frame surrounds back 1";
}

TEST(DeckOptions, KeysMoveTheChoiceAndWrap)
{
    TfrmOpz w;
    struct Step {
        Qt::Key key;
        int tag;
    };
    const Step steps[] = {
        {Qt::Key_Left, 4},   {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_PageDown, 3},
        {Qt::Key_Up, 3},     {Qt::Key_Down, 3},  {Qt::Key_End, 4},   {Qt::Key_PageDown, 1},
        {Qt::Key_PageUp, 4}, {Qt::Key_Home, 1},  {Qt::Key_A, 1},
    };
    std::vector<std::pair<int, int>> seen;
    EXPECT_EQ(RunModal(w,
                       [&](TfrmOpz& w) {
                           for (const Step& s : steps) {
                               // Whichever control has the focus, the window sees the key.
                               QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                                               s.key);
                               seen.emplace_back(w.Tag(), FrameLeft(w));
                           }
                           QTest::mouseClick(w.hbOK, Qt::LeftButton);
                       }),
              mrOk);
    const int frameOf[5] = {0, 7, 95, 179, 263};
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, steps[i].tag) << "step " << i;
        EXPECT_EQ(seen[i].second, frameOf[steps[i].tag]) << "step " << i;
    }
}

TEST(DeckOptions, ClickEscAndAnnulla)
{
    TfrmOpz w;
    EXPECT_EQ(RunModal(w,
                       [](TfrmOpz& w) {
                           QTest::mouseClick(w.imgD[2], Qt::LeftButton);
                           QTest::mouseClick(w.hbAnnulla, Qt::LeftButton);
                       }),
              mrCancel);
    // The choice is made at the click; undoing it on Annulla is the caller's business.
    EXPECT_EQ(w.Tag(), 3);
    EXPECT_EQ(FrameLeft(w), 179);

    EXPECT_EQ(RunModal(w,
                       [](TfrmOpz& w) {
                           QTest::mouseClick(w.imgD[1], Qt::LeftButton);
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                       }),
              mrCancel);
    EXPECT_EQ(w.Tag(), 2);

    // Enter confirms whichever control has the focus.
    EXPECT_EQ(RunModal(w,
                       [](TfrmOpz& w) {
                           QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                                           Qt::Key_Return);
                       }),
              mrOk);

    // A choice set from outside is framed when the window shows.
    w.SetTag(4);
    EXPECT_EQ(RunModal(w, [](TfrmOpz& w) { QTest::mouseClick(w.hbOK, Qt::LeftButton); }), mrOk);
    EXPECT_EQ(FrameLeft(w), 263);
}

TEST(DeckOptions, AHeldKeyStepsOnceWhenLetGo)
{
    TfrmOpz w;
    struct Hold {
        Qt::Key key;
        int repeats;
        int tag;
    };
    // From back 1: each hold moves one step, however long the key repeats.
    const Hold holds[] = {{Qt::Key_Right, 6, 2},  {Qt::Key_PageDown, 1, 3}, {Qt::Key_Left, 12, 2},
                          {Qt::Key_PageUp, 3, 1}, {Qt::Key_PageUp, 3, 4},   {Qt::Key_Home, 5, 1}};
    EXPECT_EQ(RunModal(w,
                       [&](TfrmOpz& w) {
                           for (const Hold& h : holds) {
                               const int before = w.Tag();
                               EXPECT_EQ(HoldKey(w, h.key, h.repeats), before) << "moved while held";
                               EXPECT_EQ(w.Tag(), h.tag);
                               EXPECT_EQ(FrameLeft(w), w.imgD[h.tag - 1]->x() - 5);
                           }
                           QTest::mouseClick(w.hbOK, Qt::LeftButton);
                       }),
              mrOk);
}

TEST(DeckOptions, BacksAreNamedForScreenReaders)
{
    TfrmOpz w;
    w.EnsureBuilt();
    const char* const subjects[4] = {"castello", "palma", "rosso", "blu"};
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        const QString name = QAccessible::queryAccessibleInterface(w.imgD[i])->text(QAccessible::Name);
        EXPECT_TRUE(name.contains(QString::number(i + 1))) << name.toStdString();
        EXPECT_TRUE(name.contains(QLatin1String(subjects[i]))) << name.toStdString();
        names << name;
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 4);
}

TEST(DeckOptions, ButtonCaptionsStayBlackOnADarkDesktop)
{
    DarkPalette dark;
    TfrmOpz w;
    w.EnsureBuilt();
    EXPECT_EQ(w.hbOK->FontColor(), clBlack);
    EXPECT_EQ(w.hbAnnulla->FontColor(), clBlack);
}
