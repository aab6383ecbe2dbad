/*
 * Compares the window of the eight signs with a table of what it must show, then tries it as a
 * user would with mouse and keys. The table's order is also the order of tabs, notebook pages,
 * memos, pictures and line patterns, so one index serves them all. Most tests reach the window
 * through sel(), which builds its controls first; WhileOpen opens it from the menu and runs checks
 * while it is modal. The last test makes its own window under a dark palette.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "controls/ShadeBtn.h"
#include "controls/TabPanel.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Notebook.h"
#include "platform/Text.h"
#include "windows/Qel_Sel.h"

#include "DarkPalette.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What one tab must show. An entry's place in kPages is the index of its tab, so entries can't be
// reordered on their own.
struct Page {
    const char* tab;
    const char* title;
    // In the order of the legend: sentenza, immagine, animal, part of the body. The labels of the
    // last two are numbered the other way round.
    const char* rows[4]; // at y 21, 36, 51, 66
    // Whether the memo's text is longer than its box. One test compares this with the scroll bar
    // policy, another with the real scroll range.
    bool scrolls;
    // Bit i is line i counted from the bottom: 0b001, l'Eccitante, is a whole line under two
    // broken ones.
    unsigned lines; // bottom line first, 1 = whole
};

// The reference card as it must read, and each sign's lines as tradition draws them.
const Page kPages[] = {
    {"il Creativo",
     "è forte, è il cielo, il padre",
     {"estate, sud", "autunno-inverno, nord-ovest", "opera nel cavallo", "opera nel capo"},
     false,
     0b111},
    {"il Ricettivo",
     "è devoto, è la terra, la madre",
     {"inverno, nord", "estate-autunno, sud-ovest", "opera nella vacca", "opera nella cavità addominale"},
     false,
     0b000},
    {"l'Eccitante",
     "è moto, è il tuono, il figlio primogenito",
     {"inverno-primavera, nord-est", "primavera, est", "opera nel drago", "opera nel piede"},
     true,
     0b001},
    {"l'Abissale",
     "è pericoloso, è l'acqua o le nubi, il figlio mediano",
     {"autunno, ovest", "inverno, nord", "opera nel maiale", "opera nell'orecchio"},
     true,
     0b010},
    {"l'Arresto",
     "è fermarsi, è il monte, il figlio minore",
     {"autunno-inverno, nord-ovest", "inverno-primavera, nord-est", "opera nel cane", "opera nella mano"},
     false,
     0b100},
    {"il Mite",
     "è penetrazione, è il vento o il legno, la figlia maggiore",
     {"estate-autunno, sud-ovest", "primavera-estate, sud-est", "opera nel gallo", "opera nelle cosce"},
     true,
     0b110},
    {"il Risaltante",
     "è lucente o condizionato, è il sole o il fulmine, il fuoco, la figlia mediana",
     {"primavera, est", "estate, sud", "opera nel fagiano", "opera nell'occhio"},
     true,
     0b101},
    {"il Sereno",
     "è letizia, è il lago, la figlia minore",
     {"primavera-estate, sud-est", "autunno, ovest", "opera nella pecora", "opera nella bocca"},
     false,
     0b011},
};

QString U(const char* s)
{
    // The table holds accented letters as UTF-8; read as Latin-1, "è" would become two characters.
    return QString::fromUtf8(s);
}

// The program's windows on the shipped book, the main window shown.
class SignsWindow : public ProgramTest {
protected:
    // Its controls, built as its first showing builds them.
    TfrmSEl& sel()
    {
        // Runs at each access, so a test may begin with any control. The tests rely on repeated
        // calls keeping the controls and the chosen tab.
        w.frmSEl->EnsureBuilt();
        return *w.frmSEl;
    }

    // Finds a label by object name, such as "Label71". findChild gives null when there is none,
    // hence the ASSERT_NE before a label is examined in the loops.
    QLabel* Label(int number) { return sel().findChild<QLabel*>(QStringLiteral("Label%1").arg(number)); }

    // Opens the window from the main window's menu, runs the action on it, then closes it
    // with its OK button.
    void WhileOpen(const std::function<void()>& action)
    {
        // Without this flag a menu item that opened nothing would leave the action's checks unrun
        // and unnoticed.
        bool ran = false;
        // The script must exist before trigger(), because the action has to run while the window
        // is open; the checks after trigger() expect it closed again.
        ModalScript script{[&](QWidget* modal) {
            ran = true;
            EXPECT_EQ(modal, &sel());
            action();
            Click(sel().hbOk);
        }};
        w.frmQel->mnuS->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(sel().isVisible());
        EXPECT_EQ(sel().GetModalResult(), mrOk);
    }
};

} // namespace

TEST_F(SignsWindow, LayoutOfWindowTabsAndLegend)
{
    EXPECT_EQ(sel().windowTitle(), QStringLiteral("Qel (Edizione Linux): Segni Elementari"));
    EXPECT_EQ(sel().size(), QSize(505, 290));
    EXPECT_EQ(sel().palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(sel().tpSel->geometry(), QRect(4, 3, 493, 244));
    EXPECT_EQ(sel().tpSel->TabHeight(), 20);
    EXPECT_TRUE(sel().tpSel->TabStop());
    EXPECT_EQ(sel().tpSel->Notebook(), sel().nbSel);
    // Relative to tpSel, whereas Panel1 is placed relative to the window. Comparing positions of
    // the two therefore needs both offsets added, as the legend check below does.
    EXPECT_EQ(sel().nbSel->geometry(), QRect(1, 21, 490, 221));
    EXPECT_EQ(sel().nbSel->PageCount(), 8);
    QStringList tabs;
    for (const Page& p : kPages)
        tabs << U(p.tab);
    EXPECT_EQ(sel().tpSel->Tabs(), tabs);
    EXPECT_EQ(sel().nbSel->Pages(), tabs);

    EXPECT_EQ(sel().Panel1->geometry(), QRect(120, 42, 113, 67));
    EXPECT_EQ(sel().Panel1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(sel().Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    // Label numbers in the order of the rows, top to bottom; 89 comes before 88 because the animal
    // stands above the part of the body.
    const std::pair<int, const char*> legend[] = {{10, "sentenza (statico)"},
                                                  {20, "immagine (dinamico)"},
                                                  {89, "animale simbolico"},
                                                  {88, "parte del corpo"}};
    for (int row = 0; row < 4; ++row) {
        QLabel* l = Label(legend[row].first);
        ASSERT_NE(l, nullptr) << legend[row].second;
        EXPECT_EQ(l->parentWidget(), sel().Panel1);
        EXPECT_EQ(l->text(), U(legend[row].second));
        EXPECT_EQ(l->pos(), QPoint(4, 3 + 15 * row));
        // Level with the attribute row it names: panel top + label top = page top + row y.
        const int pageTop = sel().tpSel->y() + sel().nbSel->y();
        // For row 2 the left side is 42 + 33 = 75, and the right side is 24 + 21 + 30 = 75. Moving
        // the panel, the tabs or the notebook alone breaks the match.
        EXPECT_EQ(sel().Panel1->y() + l->y(), pageTop + 21 + 15 * row);
    }

    TShadeButton* ok = sel().hbOk;
    EXPECT_EQ(ok->geometry(), QRect(200, 257, 88, 27));
    EXPECT_EQ(ok->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(ok->Kind(), TBitBtnKind::bkOK);
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_TRUE(ok->Confirm());
    EXPECT_EQ(ok->BorderHi(), RGB(224, 224, 224));
    EXPECT_EQ(ok->BorderLo(), clBlack);
    EXPECT_EQ(ok->Margin(), 8);
    EXPECT_EQ(ok->ColorBack(), clSilver) << "otherwise the dialogs' look";
    EXPECT_EQ(ok->BorderColor(), clRed);
}

TEST_F(SignsWindow, EveryPageReadsAsTheCardSays)
{
    for (int i = 0; i < 8; ++i) {
        const Page& p = kPages[i];
        QWidget* page = sel().nbSel->Page(i);
        // Each page's labels start at its own ten: 1 to 5 on the first page, 71 to 75 on the last.
        // The legend's 10, 20, 88 and 89 fall outside these ranges.
        const int first = i * 10 + 1;
        QLabel* title = Label(first);
        ASSERT_NE(title, nullptr) << p.tab;
        EXPECT_EQ(title->parentWidget(), page);
        EXPECT_EQ(title->text(), U(p.title));
        // The first page's title starts 4 pixels further right than the others, and its width is
        // checked only against its text.
        EXPECT_EQ(title->pos(), i == 0 ? QPoint(8, 3) : QPoint(4, 3)) << p.tab;
        if (i > 0) {
            EXPECT_EQ(title->width(), 433) << p.tab;
        }
        EXPECT_GE(title->width(), title->sizeHint().width()) << "the whole line shows: " << p.tab;

        // Label n+1, n+2: sentenza, immagine; n+3 the body at y 66; n+4 the animal at y 51.
        const int column = i == 2 ? 240 : 244;
        // On the first page Label5 must read "opera nel cavallo" at y 21 + 30 = 51, and Label4
        // "opera nel capo" at y 66. The second number of a pair picks both the table row and the
        // height.
        const std::pair<int, int> rows[] = {{first + 1, 0}, {first + 2, 1}, {first + 4, 2}, {first + 3, 3}};
        for (auto [number, row] : rows) {
            QLabel* l = Label(number);
            ASSERT_NE(l, nullptr) << p.tab << " " << number;
            EXPECT_EQ(l->parentWidget(), page);
            EXPECT_EQ(l->text(), U(p.rows[row])) << p.tab;
            EXPECT_EQ(l->pos(), QPoint(column, 21 + 15 * row)) << p.tab << " " << number;
        }

        // The array counts from 0 and the object names from 1, so Memo[0] is "Memo1".
        QPlainTextEdit* memo = sel().Memo[i];
        EXPECT_EQ(memo->objectName(), QStringLiteral("Memo%1").arg(i + 1));
        EXPECT_EQ(memo->parentWidget(), page);
        EXPECT_EQ(memo->geometry(), QRect(8, 90, 473, 121));
        EXPECT_TRUE(memo->isReadOnly());
        // Without wrapping, one line of the text is one line on screen, so the line counts below
        // are also counts of displayed lines.
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        EXPECT_GE(lines.size(), 5) << p.tab;
        EXPECT_LE(lines.size(), 21) << p.tab;
        for (const QString& line : lines) {
            // Also catches a line break at the very end, which split() turns into an empty last
            // line.
            EXPECT_FALSE(line.trimmed().isEmpty()) << p.tab;
            // A character the single-byte text can't hold would not survive the way there and
            // back, so the result would differ from the line.
            EXPECT_EQ(ToQString(FromQString(line)), line) << "Windows-1252 only: " << line.toStdString();
            EXPECT_LE(line.size(), 255);
        }
        // The bar is fixed on or off, not shown as needed, so a wrong setting would either hide
        // text or show a useless bar. Whether the text really needs it is measured in the next
        // test.
        EXPECT_EQ(memo->verticalScrollBarPolicy(), p.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff)
            << p.tab;
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    // The labels were compared with these strings above, so checking the table's titles and rows
    // here covers the labels' text as well.
    for (const Page& p : kPages) {
        EXPECT_EQ(ToQString(FromQString(U(p.title))), U(p.title));
        for (const char* row : p.rows)
            EXPECT_EQ(ToQString(FromQString(U(row))), U(row));
    }
}

TEST_F(SignsWindow, LongMemosNeedTheirScrollBarsAndShortOnesFit)
{
    // The scroll range depends on the memo's real size and font, so the window is shown and
    // exposed before anything is measured.
    sel().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sel()));
    for (int i = 0; i < 8; ++i) {
        // Only the chosen page's memo is visible, so the tab is changed before its memo is looked
        // at.
        sel().tpSel->SetTabIndex(i);
        QPlainTextEdit* memo = sel().Memo[i];
        ASSERT_TRUE(memo->isVisible());
        // Lets pending layout and resize events finish; the scroll range could otherwise still be
        // that of an earlier size.
        QApplication::processEvents();
        // The furthest the bar can go: 0 means that the whole text is in view.
        const int hidden = memo->verticalScrollBar()->maximum();
        if (kPages[i].scrolls)
            EXPECT_GT(hidden, 0) << kPages[i].tab << ": longer than its memo";
        else
            EXPECT_EQ(hidden, 0) << kPages[i].tab << ": fits without scrolling";
        // No line is cut at the right edge either.
        const QFontMetrics fm(memo->font());
        // With neither wrapping nor a horizontal bar, the end of a longer line would be out of
        // sight. The viewport's width already leaves out the vertical bar, and 8 pixels are kept
        // free besides.
        for (const QString& line : memo->toPlainText().split(QLatin1Char('\n')))
            EXPECT_LT(fm.horizontalAdvance(line), memo->viewport()->width() - 8) << line.toStdString();
    }
    sel().hide();
}

TEST_F(SignsWindow, EachPageShowsItsSignAsThreeLines)
{
    for (int i = 0; i < 8; ++i) {
        // Ties the window's own patterns to the table; the drawing of a pattern is checked
        // separately below, for all eight values.
        EXPECT_EQ(TfrmSEl::kTrigramLines[i], kPages[i].lines) << kPages[i].tab;
        TImage* img = sel().imgSegno[i];
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->parentWidget(), sel().nbSel->Page(i));
        EXPECT_EQ(img->size(), QSize(kTrigramWidth, kTrigramHeight));
        // In the free room left of the legend, above the memo.
        const QRect inWindow = img->geometry().translated(sel().tpSel->pos() + sel().nbSel->pos());
        // The picture's place is relative to its page. Adding the offsets of tabs and notebook, 5
        // across and 24 down, brings it into the window's coordinates, in which the legend is
        // placed.
        EXPECT_FALSE(inWindow.intersects(sel().Panel1->geometry())) << kPages[i].tab;
        // The memo starts at y 90 and the title at y 3, with 15 pixels to a row, so the picture
        // must lie between the two.
        EXPECT_LT(img->geometry().bottom(), 90);
        EXPECT_GT(img->geometry().top(), 3 + 15);
    }

    // Each line is a bar across the picture, broken in the middle for a yielding line; at
    // twice the pixel ratio the same picture with twice the pixels, its edges still sharp.
    for (qreal ratio : {1.0, 2.0}) {
        for (unsigned lines = 0; lines < 8; ++lines) {
            const QImage pic = TrigramPicture(lines, ratio).toImage();
            ASSERT_EQ(pic.size(), QSize(qRound(kTrigramWidth * ratio), qRound(kTrigramHeight * ratio)));
            // Takes places in unscaled units and multiplies them by the ratio, so the same
            // coordinates test both sizes: x 3 reads pixel column 6 at ratio 2.
            const auto opaque = [&](int x, int y) {
                return qAlpha(pic.pixel(qRound(x * ratio), qRound(y * ratio))) == 255;
            };
            for (int i = 0; i < 3; ++i) {
                // Lines count upwards while y grows downwards, so each step of i goes 18 rows up:
                // 5, 23 and 41 rows above the bottom edge.
                const int middle = kTrigramHeight - 5 - i * 18; // the bar's middle row
                EXPECT_TRUE(opaque(3, middle)) << lines << " line " << i;
                EXPECT_TRUE(opaque(kTrigramWidth - 3, middle));
                // The shift binds tighter than the &, so this reads bit i. For lines = 0b001 the
                // centre is filled in the bottom bar only, while both ends are filled in all
                // three.
                EXPECT_EQ(opaque(kTrigramWidth / 2, middle), (lines >> i & 1) != 0) << lines << " line " << i;
                if (i < 2) {
                    // Nine rows up is halfway to the next bar, 18 rows away. The top bar has none
                    // above it, hence i < 2.
                    EXPECT_FALSE(opaque(kTrigramWidth / 2, middle - 9)) << "the gap above line " << i;
                }
            }
            int partial = 0;
            // Counts pixels that are neither fully clear nor fully opaque, as smoothing or scaling
            // up a smaller picture would leave along the edges.
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x)
                    partial += qAlpha(pic.pixel(x, y)) != 0 && qAlpha(pic.pixel(x, y)) != 255;
            EXPECT_EQ(partial, 0) << "no blurred edges";
        }
    }
    // A ratio of 0 leaves no pixels to draw on; the answer must then be a null pixmap.
    EXPECT_TRUE(TrigramPicture(7, 0).isNull());
}

TEST_F(SignsWindow, OpensOnTheCreativeAndKeepsTheTabBetweenOpenings)
{
    WhileOpen([&] {
        EXPECT_EQ(sel().tpSel->TabIndex(), 0);
        EXPECT_EQ(sel().nbSel->PageIndex(), 0);
        EXPECT_TRUE(Label(1)->isVisible());
        EXPECT_TRUE(sel().tpSel->hasFocus()) << "the tabs take the keys first";
        // "il Sereno", the last tab, picked with the mouse.
        QTest::mouseClick(sel().tpSel, Qt::LeftButton, {}, QPoint(sel().tpSel->TabRightEdge(7) - 4, 8));
        EXPECT_EQ(sel().tpSel->TabIndex(), 7);
        EXPECT_TRUE(Label(71)->isVisible());
        EXPECT_FALSE(Label(1)->isVisible());
    });
    // The same window object is opened again, so the page chosen in the first round must still be
    // there.
    WhileOpen([&] {
        EXPECT_EQ(sel().tpSel->TabIndex(), 7) << "reopened on the page last shown";
        EXPECT_EQ(sel().nbSel->PageIndex(), 7);
        EXPECT_TRUE(Label(71)->isVisible());
        EXPECT_TRUE(sel().Memo[7]->isVisible());
    });
    // Enter closes it too; the window's close button hides it as well.
    ModalScript script{[&](QWidget*) { QTest::keyClick(sel().tpSel, Qt::Key_Return); }, CloseUnanswered()};
    // The script's steps answer the two calls in turn: Return ends the first with mrOk, the close
    // button the second with mrCancel. Swapping the calls would swap the results.
    EXPECT_EQ(sel().ShowModal(), mrOk);
    EXPECT_EQ(sel().ShowModal(), mrCancel);
    EXPECT_EQ(sel().tpSel->TabIndex(), 7);
}

TEST_F(SignsWindow, TheLegendStaysInPlaceOverEveryPage)
{
    WhileOpen([&] {
        // The legend as it looks on the page the window opens with; the views of the other pages
        // are compared with this one.
        const QImage first = sel().grab().toImage();
        const QRect legend = sel().Panel1->geometry();
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(sel().tpSel, Qt::Key_Right);
            // Eight presses go through pages 1 to 7 and then wrap round: at i = 7 the expected
            // page is 8 % 8 = 0, the starting one.
            const int shown = (i + 1) % 8;
            EXPECT_EQ(sel().nbSel->PageIndex(), shown);
            EXPECT_TRUE(sel().Panel1->isVisible());
            // Topmost over the pages: what the user sees there is the legend.
            QWidget* seen = sel().childAt(legend.center());
            ASSERT_NE(seen, nullptr);
            EXPECT_TRUE(seen == sel().Panel1 || seen->parentWidget() == sel().Panel1) << shown;
            EXPECT_EQ(sel().grab().toImage().copy(legend), first.copy(legend)) << "page " << shown;
        }
    });
}

TEST_F(SignsWindow, EscClosesItWhereverTheFocusIs)
{
    // Memo[3] is on page 3, so that page must be in front for the memo to be a place where the
    // focus could be.
    sel().tpSel->SetTabIndex(3);
    // The casts give both entries one type; a braced list of two different pointer types can't be
    // looped over.
    for (QWidget* focus : {static_cast<QWidget*>(sel().tpSel), static_cast<QWidget*>(sel().Memo[3])}) {
        ModalScript script{[&](QWidget*) {
            // The key is sent straight to the widget, so the memo's own key handling sees it
            // before the window does.
            QTest::keyClick(focus, Qt::Key_Escape);
            if (sel().isVisible())
                sel().done(-1); // Esc did nothing: fail rather than hang
        }};
        // Esc counts as OK here, unlike the window's close button, which gives mrCancel.
        EXPECT_EQ(sel().ShowModal(), mrOk) << focus->objectName().toStdString();
        EXPECT_FALSE(sel().isVisible());
    }
    EXPECT_EQ(sel().tpSel->TabIndex(), 3) << "closing by Esc keeps the page";
}

TEST(SignsWindowColours, TextStaysBlackOnADarkDesktop)
{
    // Declared before the window, so the dark palette is there when the window is constructed and
    // stays until after it is destroyed.
    DarkPalette dark;
    TfrmSEl sel;
    // The window is never shown in this test, so its controls are built explicitly before they are
    // looked up.
    sel.EnsureBuilt();
    const QColor black(Qt::black);
    // A sample of the kinds of label: a title, attribute rows from the first and last pages, and
    // two from the legend.
    for (const char* name : {"Label1", "Label2", "Label75", "Label10", "Label88"}) {
        auto* label = sel.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        // foregroundRole() names the palette entry the label really draws its text with, so the
        // check holds even if that is not WindowText.
        EXPECT_EQ(label->palette().color(label->foregroundRole()), black) << name;
    }
    for (QPlainTextEdit* memo : sel.Memo) {
        EXPECT_EQ(memo->palette().color(QPalette::Text), black);
        EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));
    }
    EXPECT_EQ(sel.tpSel->palette().color(QPalette::WindowText), black) << "the tab captions";
    EXPECT_EQ(sel.hbOk->FontColor(), clBlack);
}
