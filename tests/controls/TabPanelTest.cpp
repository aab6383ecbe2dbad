/*
 * Checks a tab strip with a page frame: its drawing pixel by pixel, the choice of tabs by mouse
 * and arrow keys, and its link to a notebook. For each test the Panel fixture builds a new 300 by
 * 100 panel in a visible window, with a change handler that notes every proposed tab in asked and
 * answers with allow. Edges works out the expected tab positions from caption widths, apart from
 * the panel's own record. Tests that aim at those positions call Shot first, so the panel has been
 * drawn with its current captions.
 */
#include "controls/TabPanel.h"

#include "ControlsTestSupport.h"

#include "platform/Font.h"
#include "platform/Notebook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The default strip height. Tabs fill rows 0 to 19, and row 20 holds the base line that separates
// them from the page.
constexpr int kT = 20;
constexpr TColor H = clBtnHighlight;
constexpr TColor S = clBtnShadow;
constexpr TColor F = clWindowFrame;
constexpr TColor Face = clBtnFace;

// A window that counts the keys its children let through.
class KeyHost : public Form {
public:
    int passed = 0;

protected:
    // Qt offers a key to the parent when the focused child ignores it, so a count here means the
    // panel let the key through. Accepting it ends the journey at this window.
    void keyPressEvent(QKeyEvent* event) override
    {
        ++passed;
        event->accept();
    }
};

struct Panel : ::testing::Test {
    KeyHost form;
    TTabPanel* tp = nullptr;
    // Refused changes are noted as well, because the handler records the tab before it answers.
    // Tests clear the list just before the step they want to watch.
    std::vector<int> asked; // the NewTab values the change handler was asked about
    bool allow = true;

    void SetUp() override
    {
        form.SetClientSize(400, 200);
        tp = new TTabPanel(&form);
        tp->setGeometry(0, 0, 300, 100);
        tp->setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8));
        // The answer goes back through the allowChange reference, and allow is read at each call,
        // so a test can change its mind between clicks.
        tp->SetOnChange([this](TTabPanel* sender, int newTab, bool& allowChange) {
            EXPECT_EQ(sender, tp);
            asked.push_back(newTab);
            allowChange = allow;
        });
        form.show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no pixel is checked on
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Focus draws a ring around the selected caption, which would upset the pixel checks and
        // the tests of who takes the focus.
        tp->clearFocus(); // it took the window's first focus
    }

    // Caption widths as the panel's canvas measures them.
    int TextWidth(const QString& s) const
    {
        // One pixel is enough, since the canvas only measures text here and draws none.
        QImage probe(1, 1, QImage::Format_RGB32);
        TCanvas canvas(&probe);
        canvas.SetFont(tp->font());
        return canvas.TextWidth(s);
    }

    // The right edges the tabs must have: 2 + each caption's width and 12.
    std::vector<int> Edges() const
    {
        std::vector<int> edges;
        // For captions 20 and 18 pixels wide the edges are 2 + 20 + 12 = 34 and 34 + 18 + 12 = 64.
        // An edge is exclusive: column 34 already belongs to the second tab.
        int x = 2;
        for (const QString& s : tp->Tabs()) {
            x += TextWidth(s) + 12;
            edges.push_back(x);
        }
        return edges;
    }

    void ClickAt(int x, int y = 5) { QTest::mouseClick(tp, Qt::LeftButton, {}, QPoint(x, y)); }
};

// Fills the notebook and lets it align to its parent, but doesn't bind it. Tabs and pages follow
// each other only after SetNotebook.
TNotebook* Book(QWidget* parent, const QStringList& names)
{
    auto* nb = new TNotebook(parent);
    for (const QString& n : names)
        nb->AddPage(n);
    nb->SetAlignClient(true);
    nb->show();
    return nb;
}

} // namespace

TEST_F(Panel, StartsWithOneGeneralTab)
{
    EXPECT_EQ(tp->Tabs(), QStringList{QStringLiteral("General")});
    EXPECT_EQ(tp->TabIndex(), 0);
    EXPECT_EQ(tp->TabHeight(), 20);
    EXPECT_EQ(tp->Color(), clBtnFace);
    // The right and bottom values are the last column and row, 300 - 1 and 100 - 1, and the top is
    // the tab height.
    EXPECT_EQ(tp->ClientRect(), (TRect{0, 20, 299, 99}));
}

TEST_F(Panel, TabStripAndPageFrameToThePixel)
{
    tp->SetTabs({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    // The middle tab is selected so that one image shows an unselected neighbour on each side.
    tp->SetTabIndex(1);
    const QImage s = Shot(tp);
    const std::vector<int> r = Edges();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tp->TabRightEdge(i), r[i]) << "recorded right edge of tab " << i;
    const int x1 = r[0]; // the selected tab runs from x1 to r[1]
    const int W = 300;
    // H is already the highlight colour, so the height is called Ht.
    const int Ht = 100;

    // The selected tab: two rows higher, its top on row 0, reaching two pixels further left.
    EXPECT_EQ(At(s, x1, 0), H);
    EXPECT_EQ(At(s, r[1] - 1, 0), H);
    EXPECT_EQ(At(s, x1 - 1, 0), Face);
    EXPECT_EQ(At(s, r[1], 0), Face);
    EXPECT_EQ(At(s, x1 - 1, 1), H) << "the rounded corner";
    for (int y = 2; y < kT; ++y)
        EXPECT_EQ(At(s, x1 - 2, y), H) << "left edge, row " << y;
    EXPECT_EQ(At(s, x1 - 2, kT), H) << "the base line passes under the left edge";
    // Its right edge: frame outside, shadow inside down to the base row, corner pixel at row 1.
    EXPECT_EQ(At(s, r[1], 1), F);
    for (int y = 2; y < kT; ++y) {
        // The selected tab's right edge takes columns r[1] and r[1] + 1. An unselected tab has the
        // same pair one column in from that on each side of its edge, at r - 2 and r - 1, as the
        // checks on the third tab show.
        EXPECT_EQ(At(s, r[1] + 1, y), F) << y;
        EXPECT_EQ(At(s, r[1], y), S) << y;
    }
    EXPECT_EQ(At(s, r[1], kT), S);
    EXPECT_EQ(At(s, r[1] + 1, 1), Face);

    // Open into the page: no base line under it.
    for (int x = x1 - 1; x < r[1]; ++x)
        EXPECT_EQ(At(s, x, kT), Face) << "column " << x;
    // The base line either side, to Width - 2, and the frame pixel at the end.
    for (int x : {0, 1, x1 - 3, r[1] + 1, r[1] + 20, W - 2})
        EXPECT_EQ(At(s, x, kT), H) << "base line, column " << x;
    EXPECT_EQ(At(s, W - 1, kT), F);

    // The tab left of the selected one: its top on row 2 reaches the selected tab's edge.
    EXPECT_EQ(At(s, 2 + 2, 2), H);
    EXPECT_EQ(At(s, r[0] - 2, 2), H);
    EXPECT_EQ(At(s, 2 + 1, 2), Face);
    EXPECT_EQ(At(s, 2, 3), Face);
    EXPECT_EQ(At(s, 3, 3), H);
    for (int y = 4; y < kT; ++y)
        EXPECT_EQ(At(s, 2, y), H) << "first tab's left edge, row " << y;
    EXPECT_EQ(At(s, 2, 1), Face);
    EXPECT_EQ(At(s, 4, 1), Face) << "unselected tabs stand lower";

    // The tab right of the selected one: top from the shared edge to r - 3, its own right edge
    // in the unselected form.
    EXPECT_EQ(At(s, r[1] + 2, 2), H);
    EXPECT_EQ(At(s, r[2] - 3, 2), H);
    EXPECT_EQ(At(s, r[2] - 2, 2), Face);
    EXPECT_EQ(At(s, r[2] - 2, 3), F);
    for (int y = 4; y < kT; ++y) {
        EXPECT_EQ(At(s, r[2] - 1, y), F) << y;
        EXPECT_EQ(At(s, r[2] - 2, y), S) << y;
    }
    EXPECT_EQ(At(s, r[2] - 1, kT), H) << "unselected edges stop above the base line";
    EXPECT_EQ(At(s, r[2], 10), Face);

    // The page frame: highlight left, shadow inside the frame's right and bottom.
    EXPECT_EQ(At(s, 0, 50), H);
    EXPECT_EQ(At(s, 0, Ht - 2), H);
    EXPECT_EQ(At(s, 0, Ht - 1), F);
    EXPECT_EQ(At(s, 1, Ht - 2), S);
    EXPECT_EQ(At(s, W - 3, Ht - 2), S);
    EXPECT_EQ(At(s, W - 2, Ht - 2), S);
    EXPECT_EQ(At(s, W - 2, kT + 1), S);
    EXPECT_EQ(At(s, W - 1, kT + 1), F);
    EXPECT_EQ(At(s, W - 1, Ht - 1), F);
    EXPECT_EQ(At(s, 150, Ht - 1), F);
    EXPECT_EQ(At(s, 1, kT + 1), Face);
    EXPECT_EQ(At(s, W - 3, Ht - 3), Face);
    // The rectangle covers columns 1 to 297 and rows 21 to 97. It stops just short of the shadow
    // at column 298 and row 98.
    EXPECT_EQ(CountNot(s, Face, QRect(1, kT + 1, W - 3, Ht - kT - 3)), 0) << "the page inside is plain";
}

TEST_F(Panel, FirstTabSelectedAndIndexPastTheLastTab)
{
    tp->SetTabs({QStringLiteral("Uno"), QStringLiteral("Due")});
    QImage s = Shot(tp);
    const std::vector<int> r = Edges();
    // The first tab starts at x 2, and a selected tab reaches two pixels further left, so its edge
    // lands on column 0 and the gap in the base line opens at column 1.
    EXPECT_EQ(At(s, 2, 0), H);
    EXPECT_EQ(At(s, 0, kT), H) << "the base line left of the first tab is one pixel";
    EXPECT_EQ(At(s, 1, kT), Face);
    EXPECT_EQ(At(s, 0, 5), H) << "the selected first tab's left edge at column 0";
    // The next tab's top begins at the shared edge.
    EXPECT_EQ(At(s, r[0] + 2, 2), H);

    // Index 1 is valid when it is set. Replacing the captions afterwards doesn't clamp it, so
    // drawing has to cope with an index that has no tab.
    tp->SetTabIndex(1);
    tp->SetTabs({QStringLiteral("Solo")});
    EXPECT_EQ(tp->TabIndex(), 1) << "the index can point past the last tab";
    s = Shot(tp);
    EXPECT_EQ(At(s, 2 + 5, 0), Face) << "no tab drawn selected";
    // Leaves out column 0, which belongs to the page frame's left side, and column 299, which has
    // the frame colour.
    EXPECT_EQ(CountOf(s, H, QRect(1, kT, 298, 1)), 0) << "and no base line";
    EXPECT_EQ(At(s, 299, kT), F);
    tp->SetTabIndex(0);
    EXPECT_EQ(At(Shot(tp), 2, 0), H);
}

TEST_F(Panel, FocusRectangleAroundTheSelectedCaption)
{
    tp->SetTabs({QStringLiteral("Uno"), QStringLiteral("Due")});
    const QImage before = Shot(tp);
    tp->setFocus();
    ASSERT_TRUE(tp->hasFocus());
    const QImage focused = Shot(tp);
    const QFontMetrics fm(tp->font());
    const int w = TextWidth(QStringLiteral("Uno"));
    // Left x + 1, top 0 + 3, width w + 9, height h + 2: its corner dots invert the face.
    const QRect ring(2 + 1, 3, w + 9, fm.height() + 2);
    // Only the ring's top and bottom rows are counted. A dotted line changes about every second
    // pixel, roughly w + 9 over both rows, so w / 2 is a cautious lower limit that a missing ring
    // can't reach.
    int changed = 0;
    for (int x = ring.left(); x <= ring.right(); ++x)
        for (int y : {ring.top(), ring.bottom()})
            changed += focused.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, w / 2);
    EXPECT_EQ(focused.pixel(ring.left() - 1, ring.top() - 1), before.pixel(ring.left() - 1, ring.top() - 1));
    tp->clearFocus();
    // Losing the focus must restore the picture exactly, with no dots left behind.
    EXPECT_EQ(Shot(tp), before);
}

TEST_F(Panel, MouseSelection)
{
    tp->SetTabs({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    (void)Shot(tp);
    const std::vector<int> r = Edges();
    struct Case {
        int x, y, from, to;
        bool focused; // a click that changes nothing takes the focus
        const char* what;
    };
    // The cases sit on the borders of the tabs. Column r[0] - 1 still belongs to the first tab and
    // r[0] to the second, while x 0 counts as the first tab although it starts at 2. The last case
    // is the odd one: a click on row 20 neither selects nor takes the focus.
    const Case cases[] = {
        {0, 5, 2, 0, false, "left of the first tab"},
        {r[0] - 1, 5, 0, 0, true, "on the selected tab"},
        {r[0], 5, 0, 1, false, "the first column of the second tab"},
        {r[2] - 1, 15, 1, 2, false, "the last column of the last tab"},
        {r[2] + 10, 5, 1, 1, true, "right of the last tab"},
        {r[0] + 5, kT, 2, 2, false, "below the strip"},
    };
    for (const Case& c : cases) {
        // Loading keeps the handler out of the preparation, and the focus from an earlier case is
        // dropped too, so each case starts from the same state.
        tp->SetLoading(true);
        tp->SetTabIndex(c.from);
        tp->SetLoading(false);
        tp->clearFocus();
        asked.clear();
        ClickAt(c.x, c.y);
        EXPECT_EQ(tp->TabIndex(), c.to) << c.what;
        EXPECT_EQ(tp->hasFocus(), c.focused) << c.what;
        // A real change asks once, with the new index. A click that leaves the tab alone doesn't
        // ask at all.
        EXPECT_EQ(asked, c.to != c.from ? std::vector<int>{c.to} : std::vector<int>{}) << c.what;
    }
    asked.clear();
    // Index 2 is left over from the last case, and the click lands on the second tab, so a wrong
    // reaction would show as 1.
    QTest::mouseClick(tp, Qt::RightButton, {}, QPoint(r[0] + 5, 5));
    EXPECT_EQ(tp->TabIndex(), 2) << "only the left button selects";
    EXPECT_TRUE(asked.empty());
}

TEST_F(Panel, VetoKeepsTabAndPage)
{
    TNotebook* nb = Book(tp, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    tp->SetNotebook(nb);
    (void)Shot(tp);
    allow = false;
    const QImage before = Shot(tp);
    // Three pixels inside the right edge of the last tab, well clear of its borders.
    ClickAt(tp->TabRightEdge(2) - 3);
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(tp->TabIndex(), 0);
    EXPECT_EQ(nb->PageIndex(), 0);
    EXPECT_TRUE(tp->hasFocus()) << "a refused change focuses the panel";
    QTest::keyClick(tp, Qt::Key_Right);
    EXPECT_EQ(tp->TabIndex(), 0);
    // The refused click gave the panel the focus, and its ring would make the two images differ.
    tp->clearFocus();
    EXPECT_EQ(Shot(tp), before);

    allow = true;
    ClickAt(tp->TabRightEdge(2) - 3);
    EXPECT_EQ(tp->TabIndex(), 2);
    EXPECT_EQ(nb->PageIndex(), 2) << "the notebook follows the tab";
    EXPECT_TRUE(nb->Page(2)->isVisible());
}

TEST_F(Panel, ArrowKeysWrapAndGoOnToTheWindow)
{
    tp->SetTabs({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    tp->setFocus();
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // The first two cases wrap, from 2 forward to 0 and from 0 back to 2. Key_Up isn't a selection
    // key but must still reach the window.
    for (const Case& c : {Case{2, Qt::Key_Right, 0}, Case{0, Qt::Key_Left, 2}, Case{1, Qt::Key_Right, 2},
                          Case{1, Qt::Key_Left, 0}, Case{1, Qt::Key_Up, 1}}) {
        tp->SetTabIndex(c.from);
        asked.clear();
        // The window's counter runs on through all the cases, so each one compares with the value
        // before its own key.
        const int passed = form.passed;
        QTest::keyClick(tp, c.key);
        EXPECT_EQ(tp->TabIndex(), c.to) << c.from << " " << c.key;
        EXPECT_EQ(form.passed, passed + 1) << "the key is not consumed";
        EXPECT_EQ(asked.size(), std::size_t(c.to != c.from ? 1 : 0)) << "arrows ask the handler too";
    }
    // The index is still 1 from the last case. With no tabs there is nothing to wrap to, so it has
    // to stay.
    tp->SetTabs({});
    QTest::keyClick(tp, Qt::Key_Right);
    EXPECT_EQ(tp->TabIndex(), 1) << "no tabs: arrows do nothing";
}

TEST_F(Panel, NotebookBindingBothWays)
{
    TNotebook* nb = Book(tp, {QStringLiteral("Primo"), QStringLiteral("Secondo"), QStringLiteral("Terzo")});
    // Chosen before binding, so the panel has to read the current page when it is bound and not
    // start at tab 0.
    nb->SetPageIndex(1);
    asked.clear();
    tp->SetNotebook(nb);
    EXPECT_EQ(tp->Tabs(), nb->Pages()) << "the page names replace the captions";
    EXPECT_EQ(tp->TabIndex(), 1) << "the tab of the notebook's page";
    EXPECT_EQ(asked, std::vector<int>{1}) << "chosen through the selection, handler asked";
    // Column 0 is the highlight, 298 the shadow and 299 the frame, which leaves 300 - 3 = 297
    // columns from 1. Rows work the same way below the base line: 100 - 20 - 3 = 77 from row 21.
    EXPECT_EQ(nb->geometry(), QRect(1, kT + 1, 297, 100 - kT - 3)) << "inside the frame";

    // A page change made by code elsewhere moves the tab without asking.
    asked.clear();
    nb->SetPageIndex(2);
    EXPECT_EQ(tp->TabIndex(), 2);
    EXPECT_TRUE(asked.empty());
    nb->SetPageIndex(7);
    EXPECT_EQ(tp->TabIndex(), 2) << "no such page";

    // A page added later brings its name along at the next page change.
    nb->AddPage(QStringLiteral("Quarto"));
    nb->SetPageIndex(3);
    EXPECT_EQ(tp->Tabs().size(), 4);
    EXPECT_EQ(tp->TabIndex(), 3);

    tp->SetTabHeight(30);
    // The page moves down with the strip: top 30 + 1 = 31, height 67.
    EXPECT_EQ(nb->geometry(), QRect(1, 31, 297, 100 - 30 - 3));

    // Unbound, the notebook no longer moves the tab.
    tp->SetNotebook(nullptr);
    nb->SetPageIndex(0);
    EXPECT_EQ(tp->TabIndex(), 3);
    tp->SetNotebook(nb);
    // Deleted while still bound. The panel must forget the pointer by itself, because the tab
    // change that follows would otherwise reach a destroyed notebook.
    delete nb;
    EXPECT_EQ(tp->Notebook(), nullptr) << "a freed notebook is let go";
    tp->SetTabIndex(1);
    EXPECT_EQ(tp->TabIndex(), 1);
}

TEST_F(Panel, LoadingChoosesQuietly)
{
    TNotebook* nb = Book(tp, {QStringLiteral("A"), QStringLiteral("B")});
    // Must come before SetNotebook, since binding also selects a tab and would ask the handler.
    tp->SetLoading(true);
    tp->SetNotebook(nb);
    tp->SetTabIndex(1);
    tp->SetLoading(false);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(nb->PageIndex(), 1) << "the notebook still follows";
}

TEST_F(Panel, TabsPastTheRightEdgeAreCutOffAndReachedOnlyByKeys)
{
    QStringList eight;
    for (const char* s : {"il Creativo", "il Ricettivo", "l'Eccitante", "l'Abissale", "l'Arresto", "il Mite",
                          "il Risaltante", "il Sereno"})
        eight << QString::fromUtf8(s);
    tp->resize(330, 100);
    tp->SetTabs(eight);
    (void)Shot(tp);
    const std::vector<int> r = Edges();
    ASSERT_GT(r.back(), 330) << "the tabs are wider than the panel";
    int firstHidden = 0; // the first tab that begins past the right edge
    // A tab begins where the one before it ends, the first at 2. With edges at 290 and 360, the
    // tab from 290 is cut off but can still be clicked, and the one from 360 is the first hidden
    // one.
    while (firstHidden < 8 && (firstHidden == 0 ? 2 : r[firstHidden - 1]) < 330)
        ++firstHidden;
    // That the last tab ends past the edge doesn't mean it begins there, so this makes sure at
    // least one tab is really hidden.
    ASSERT_LT(firstHidden, 8);

    for (int x = 0; x < 330; ++x) {
        ClickAt(x);
        EXPECT_LT(tp->TabIndex(), firstHidden) << "column " << x;
    }
    // Back to the first tab, so that one step left wraps to the last.
    tp->SetTabIndex(0);
    QTest::keyClick(tp, Qt::Key_Left);
    EXPECT_EQ(tp->TabIndex(), 7) << "the keys reach the hidden tabs";
    const QImage s = Shot(tp);
    EXPECT_EQ(At(s, 329, kT), F);
    // A selected tab draws its top on row 0, so a row without highlight shows that none of it is
    // in view.
    EXPECT_EQ(CountOf(s, H, QRect(0, 0, 330, 1)), 0) << "the selected tab is off the strip";
}
