/*
 * Walks the path Tab takes through the windows and checks it in two ways: by position on screen,
 * and by object name against lists written out here. TabStops gathers the controls from Qt's focus
 * chain, ReadsBefore compares neighbours by place, and Names turns the stops into text for the
 * exact lists. Hidden and disabled controls are no stops, so a window must be shown before it is
 * measured, and its list changes with its state.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "journal/JournalList.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "reading/ReadingView.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include "UiTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The controls Tab reaches, in the order it reaches them.
std::vector<QWidget*> TabStops(QWidget* window)
{
    std::vector<QWidget*> stops;
    QWidget* w = window;
    do {
        // The focus chain is a ring: starting from the window it comes back to the window, which
        // ends the loop. The limit of 200 bounds the stops gathered.
        w = w->nextInFocusChain();
        // A control with a focus proxy hands its focus to another widget, so counting it too would
        // list one stop twice.
        if (w != window && window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled() && !w->focusProxy())
            stops.push_back(w);
    } while (w != window && stops.size() < 200);
    return stops;
}

// Reading order: by rows from the top, left to right within a row. Controls whose tops lie
// within a few pixels of each other stand in one row.
bool ReadsBefore(QWidget* a, QWidget* b, QWidget* window)
{
    const QPoint pa = a->mapTo(window, QPoint(0, 0));
    const QPoint pb = b->mapTo(window, QPoint(0, 0));
    // Tops at 33 and 38 differ by 5 and share a row, so x decides; tops at 33 and 40 differ by 7,
    // so the higher one comes first.
    if (std::abs(pa.y() - pb.y()) > 6)
        return pa.y() < pb.y();
    return pa.x() <= pb.x();
}

// The windows as start-up leaves them: none shown.
class TabOrder : public ::testing::Test, public ProgramWindows {
protected:
    void SetUp() override
    {
        // The book goes in before the start: without one hbQel is disabled, and TabStops would
        // leave it out.
        folder.PutBook(kShippedBook);
        StartProgram();
    }

    void ExpectReadingOrder(QWidget* window)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const std::vector<QWidget*> stops = TabStops(window);
        // An empty list would pass the loop below without a single comparison. A failed ASSERT
        // leaves only this helper, so the caller still goes on to its next window.
        ASSERT_FALSE(stops.empty()) << window->objectName().toStdString();
        for (std::size_t i = 1; i < stops.size(); ++i)
            EXPECT_TRUE(ReadsBefore(stops[i - 1], stops[i], window))
                << window->objectName().toStdString() << ": " << stops[i - 1]->objectName().toStdString()
                << " comes before " << stops[i]->objectName().toStdString();
        window->hide();
    }
};

TEST_F(TabOrder, EveryWindowRunsInReadingOrder)
{
    // The element type is spelled out because the windows are pointers to different classes, from
    // which no common type would be deduced.
    for (QWidget* window : std::initializer_list<QWidget*>{w.frmQel, w.frmOpz, w.frmGda, w.frmInf, w.frmSEl,
                                                           w.frmCode, w.frmGiCo})
        ExpectReadingOrder(window);
}

// The controls Tab reaches, by object name, in order.
std::vector<std::string> Names(const std::vector<QWidget*>& stops)
{
    std::vector<std::string> names;
    for (QWidget* w : stops)
        names.push_back(w->objectName().toStdString());
    return names;
}

using Stops = std::vector<std::string>;

// The reading view's order: its groups one by one, each group's text after its buttons, and
// the Semi positions from "inizio" up, in the order the cards were turned.
TEST_F(TabOrder, TheReadingRunsGroupByGroupThenItsTexts)
{
    ShowMain();
    const Stops head{"hbHlp", "hbInf", "hbEsc", "hbQel", "edD"};
    EXPECT_EQ(Names(TabStops(&main())), head) << "before a deal";

    Deal(kMoving);
    Stops dealt = head;
    dealt.push_back("img_1");
    EXPECT_EQ(Names(TabStops(&main())), dealt) << "the row of cards is one stop";
    for (QWidget* slot : main().img)
        Click(slot);
    ASSERT_TRUE(main().Finished());

    TReadingView& view = main().View();
    const Stops commands{"hbFinito", "hbSalva", "hbStampa"};
    // Only the middle varies with the group shown: seven fixed names, then the middle, then the
    // three commands, so a middle of four gives fourteen stops.
    const auto finished = [&](const Stops& middle) {
        Stops all{"hbHlp", "hbInf", "hbEsc", "edD", "img_1", "hbSegno", "hbMuta"};
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), commands.begin(), commands.end());
        return all;
    };
    // "Dai carte" is disabled while the reading shows.
    EXPECT_EQ(Names(TabStops(&main())), finished({"hbS_Sen", "hbS_Imm", "hbSem", "mmSegno"}));
    // Opening the Semi adds six stops between their button and the text, which stays last in its
    // group.
    Click(view.hbSem);
    EXPECT_EQ(Names(TabStops(&main())),
              finished({"hbS_Sen", "hbS_Imm", "hbSem", "hsSeme_1", "ShadeSpeed2", "ShadeSpeed3",
                        "ShadeSpeed4", "ShadeSpeed5", "ShadeSpeed6", "mmSegno"}));
    // The other group takes the place of the first: its buttons, the six positions and mmSegno
    // must all drop out.
    Click(view.hbMuta);
    EXPECT_EQ(Names(TabStops(&main())), finished({"hbM_Sen", "hbM_Imm", "mmMuda"}));
}

TEST_F(TabOrder, TheJournalRunsFromItsListToTheEntryShown)
{
    // SetUp has already started the program, so it is ended and started again with the journal in
    // place; the window is looked up only after that.
    EndProgram();
    folder.PutJournal({SavedJourney()});
    StartProgram();
    TfrmGiCo& journal = *w.frmGiCo;
    journal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&journal));
    EXPECT_EQ(Names(TabStops(&journal)), (Stops{"lstGrn", "bbOk", "bbElimina"})) << "no entry shown yet";
    QTest::keyClick(journal.lstGrn, Qt::Key_Down);
    ASSERT_TRUE(journal.pnlR->isVisible()) << "the keys show an entry, as a click does";
    EXPECT_EQ(Names(TabStops(&journal)),
              (Stops{"lstGrn", "bbOk", "bbElimina", "edGDom", "sbCode", "sbSeg", "sbSegno", "sbMuda",
                     "sbS_Sen", "sbS_Imm", "sbSem", "mmSegno"}));
    journal.hide();
}

TEST_F(TabOrder, TheDialogsRunThroughEverythingTheyShow)
{
    // Exact names catch a control missing from the path, which the reading order test cannot: with
    // a single stop, as in frmInf, it has no pair to compare.
    const std::pair<QWidget*, Stops> windows[] = {
        {w.frmOpz, {"lstD", "hbOK", "hbAnnulla"}}, {w.frmCode, {"edCode", "hbOK", "hbAnnulla"}},
        {w.frmGda, {"Memo1", "Memo2", "hbOK"}},    {w.frmInf, {"hbOk"}},
        {w.frmSEl, {"tpSel", "Memo1", "hbOk"}},
    };
    for (const auto& [window, stops] : windows) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(Names(TabStops(window)), stops) << window->objectName().toStdString();
        window->hide();
    }
}

} // namespace
