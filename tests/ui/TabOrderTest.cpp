#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "platform/Image.h"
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
        w = w->nextInFocusChain();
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
    if (std::abs(pa.y() - pb.y()) > 6)
        return pa.y() < pb.y();
    return pa.x() <= pb.x();
}

// The windows as start-up leaves them: none shown.
class TabOrder : public ::testing::Test, public ProgramWindows {
protected:
    void SetUp() override
    {
        folder.PutBook(kShippedBook);
        StartProgram();
    }

    void ExpectReadingOrder(QWidget* window)
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const std::vector<QWidget*> stops = TabStops(window);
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
    for (QWidget* window : std::initializer_list<QWidget*>{w.frmQel, w.frmOpz, w.frmGda, w.frmInf, w.frmSEl,
                                                           w.frmCode, w.frmGiCo})
        ExpectReadingOrder(window);
}

TEST_F(TabOrder, TheFinishedReadingRunsInReadingOrder)
{
    ShowMain();
    main().hbQel->Click();
    for (QWidget* slot : main().img)
        Click(slot);
    ASSERT_TRUE(main().Finished());
    // The reading's buttons are reached, not only the question line.
    EXPECT_GE(TabStops(&main()).size(), 4u);
    ExpectReadingOrder(&main());
}

} // namespace
