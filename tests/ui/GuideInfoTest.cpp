/*
 * Drives the guide window and the info window as a user would, with resizes, clicks and keys, and
 * compares geometry, texts, colours and modal results with fixed expectations. The Guide fixture
 * shows its window before the test body runs, because the resize tests work with frame sizes.
 * InfoWindow leaves its window unbuilt, so a test calls EnsureBuilt or opens it modally before
 * touching a control. Both install the font substitutions first, since the expected text widths
 * depend on the resolved faces. Modal tests go through CloseModal, which runs the closing action
 * inside the modal loop and returns its result.
 */
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"

#include "controls/ShadeBtn.h"
#include "platform/Font.h"
#include "platform/Image.h"

#include "DarkPalette.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The part of the red label that has to fit on one line. The expected minimum width is measured
// from it, and the shrinking test checks that the first line holds at least this many characters.
const QString kClickBeginning = QStringLiteral("Il click destro del mouse visualizza");

// Empty parts are kept, so a blank line in the memo counts as a line. The paragraph and note
// checks below rely on that.
QStringList Lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// Blocks of the memo that its width breaks into more than one line.
QStringList BrokenLines(const QPlainTextEdit* memo)
{
    // One block is one paragraph of the text, and its layout holds a line for each piece that
    // wrapping made of it. A count of 2 therefore means the memo is too narrow for that paragraph.
    QStringList broken;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        if (b.layout()->lineCount() > 1)
            broken << b.text();
    return broken;
}

// A widget without a screen of its own falls back to the primary one. The area leaves out what the
// desktop reserves, such as panels, so its edges are the ones a window should be moved back to.
QRect Available(const QWidget& w)
{
    return (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry();
}

// The centre of the OK button in the bottom panel's coordinates.
int OkCentre(const TfrmGda& g)
{
    // The button lies inside pnlOk, which lies inside pnlNote, so its own x would be relative to
    // the wrong panel. The mapping needs pnlNote to be an ancestor of the button.
    return g.hbOK->mapTo(g.pnlNote, g.hbOK->rect().center()).x();
}

// Keys go where the user's keys go: to the focused control.
void Press(QWidget* window, Qt::Key key)
{
    // The focus may be nowhere or in another window. In both cases the key goes to the window
    // itself, so a test does not type into a window it did not mean.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key);
}

// Shows the form modally, closes it the given way and tells how it ended; a way that fails to
// close it fails the test instead of hanging it.
int CloseModal(Form& form, const std::function<void()>& close)
{
    // The script must exist before ShowModal, which does not return until the form is closed. If
    // the action leaves the form visible, done(-1) ends the loop with a value that differs from
    // the mrOk the callers expect.
    ModalScript script{[&form, close](QWidget*) {
        close();
        if (form.isVisible())
            form.done(-1);
    }};
    return form.ShowModal();
}

// A new window for each test, so sizes and positions left by one test do not reach the next.
class Guide : public ::testing::Test {
protected:
    // Runs before the first fixture object is made, so the substitutions are in place when the
    // member g is constructed.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }

    void SetUp() override
    {
        g.show();
        // The frame's size is reliable once the window system has put the window up. A failure
        // here ends the set-up and the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }

    // The minimum worked out from the label's font as the window names it, not from the label.
    static int ExpectedMinimumWidth()
    {
        // The width is the advance of the phrase plus 16 pixels. A change to the label's font
        // alone makes this value and the window's own minimum disagree, which the shrinking test
        // reports.
        return QFontMetrics(MakeFont(QStringLiteral("MS Sans Serif"), 9)).horizontalAdvance(kClickBeginning) +
               16;
    }

    int FrameWidth() const { return g.frameGeometry().width() - g.width(); }
    // Height with the title bar and borders. The minimum of 302 applies to this value and not to
    // height(), which is the client area alone.
    int OuterHeight() const { return g.frameGeometry().height(); }

    void ResizeTo(QSize size)
    {
        // The events that the resize leaves pending are delivered before returning, so the callers
        // read the size and layout after any correction.
        g.resize(size);
        QCoreApplication::processEvents();
    }

    TfrmGda g;
};

class InfoWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
    TfrmInf w;
};

} // namespace

TEST_F(Guide, LayoutCaptionAndTexts)
{
    EXPECT_EQ(g.windowTitle(), QStringLiteral("Qel (Edizione Linux): Guida"));
    EXPECT_EQ(g.size(), QSize(426, 301));
    EXPECT_TRUE(g.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The heights add up: 150 for Panel1 and 151 for pnlNote make 301. Inside pnlNote the label
    // ends at 4 + 21 = 25, Memo2 at 25 + 74 = 99 and pnlOk at 99 + 48 = 147, which leaves a margin
    // of 4.
    EXPECT_EQ(g.Panel1->geometry(), QRect(0, 0, 426, 150));
    EXPECT_EQ(g.Memo1->geometry(), QRect(4, 4, 418, 142));
    EXPECT_EQ(g.pnlNote->geometry(), QRect(0, 150, 426, 151));
    EXPECT_EQ(g.lblClick->geometry(), QRect(4, 4, 418, 21));
    EXPECT_EQ(g.Memo2->geometry(), QRect(4, 25, 418, 74));
    EXPECT_EQ(g.pnlOk->geometry(), QRect(4, 99, 418, 48));
    EXPECT_EQ(g.hbOK->size(), QSize(89, 28));
    EXPECT_EQ(g.lblClick->text(),
              QStringLiteral("Il click destro del mouse visualizza un menu molto variegato."));
    EXPECT_EQ(g.lblClick->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    for (QPlainTextEdit* memo : {g.Memo1, g.Memo2}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_TRUE(BrokenLines(memo).isEmpty())
            << memo->objectName().toStdString() << ": lines too long for the memo: "
            << BrokenLines(memo).join(QStringLiteral(" | ")).toStdString();
    }

    // Fifteen lines in four paragraphs, the notes referred to in order.
    const QStringList steps = Lines(g.Memo1);
    ASSERT_EQ(steps.size(), 15);
    EXPECT_EQ(steps.front(),
              QStringLiteral("'Scrivi' la domanda nella casella di testo, quindi fai click su [Dai Carte]"));
    EXPECT_EQ(steps.count(QString()), 3);
    EXPECT_FALSE(steps.back().isEmpty());
    const QString instructions = g.Memo1->toPlainText();
    // Each search starts where the previous mark was found. A missing or misplaced mark gives -1
    // and fails the check, while std::max keeps the old position so that the later marks are still
    // searched from the right place.
    qsizetype from = 0;
    for (const char* mark : {"(1)", "(2)", "[Segno]", "[Mutamento]", "(3)", "[Sentenza]", "[Immagine]",
                             "[Semi]", "(4)", "[Salva]", "[Finito]"}) {
        const qsizetype at = instructions.indexOf(QLatin1String(mark), from);
        EXPECT_GE(at, from) << mark << " missing or out of order";
        from = std::max(from, at);
    }

    // Nine lines: the four notes with a blank line between each two.
    const QStringList notes = Lines(g.Memo2);
    ASSERT_EQ(notes.size(), 9);
    int note = 0;
    for (int i = 0; i < notes.size(); ++i) {
        if (notes[i].isEmpty())
            continue;
        // A note starts on the first line or after a blank one, and its other lines carry no
        // number. Nine lines less three blank ones leave six lines of text for the four notes.
        // Testing i == 0 first avoids reading notes[-1].
        if (i == 0 || notes[i - 1].isEmpty()) {
            ++note;
            EXPECT_TRUE(notes[i].startsWith(QStringLiteral("(%1) ").arg(note))) << notes[i].toStdString();
        }
    }
    EXPECT_EQ(note, 4);
    EXPECT_TRUE(g.Memo2->toPlainText().contains(QStringLiteral("Segni...")));
}

TEST_F(Guide, ShrinkingSnapsBackToTheMinimum)
{
    const int minWidth = ExpectedMinimumWidth();
    ASSERT_EQ(g.MinimumClientWidth(), minWidth);
    ASSERT_EQ(g.MinimumOuterHeight(), 302);
    struct Case {
        QSize asked;
        QSize expected;
    };
    // Width is limited by the client area and height by the frame. With a frame 22 pixels high,
    // asking for a height of 60 would give 302 - 22 = 280. A dimension already large enough must
    // stay as asked, as the 500s show.
    const Case cases[] = {
        {{40, 500}, {minWidth, 500}},
        {{500, 60}, {500, 302 - (OuterHeight() - g.height())}},
        {{1, 1}, {minWidth, 302 - (OuterHeight() - g.height())}},
        {{minWidth, 302}, {minWidth, 302}},
    };
    for (const Case& c : cases) {
        ResizeTo(c.asked);
        EXPECT_EQ(g.size(), c.expected) << c.asked.width() << "x" << c.asked.height();
        EXPECT_GE(OuterHeight(), 302);
    }

    // At the narrowest, the beginning of the red line stands whole on its first line, and the
    // rest of the line is not cut off below it.
    ResizeTo({1, 1});
    // Breaks the text again at the label's inner width, because QLabel does not tell where its
    // lines end. The first line's length must reach the end of the phrase.
    QTextLayout layout(g.lblClick->text(), g.lblClick->font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(g.lblClick->contentsRect().width());
    layout.endLayout();
    EXPECT_GE(first.textLength(), kClickBeginning.size());
    EXPECT_GE(g.lblClick->height(), g.lblClick->heightForWidth(g.lblClick->width()));
    EXPECT_LE(g.lblClick->geometry().bottom(), g.Memo2->y());
}

TEST_F(Guide, GrowingAtTheScreenEdgeMovesBackOntoIt)
{
    const QRect area = Available(g);
    const int minWidth = ExpectedMinimumWidth();
    const int frameHeight = OuterHeight() - g.height();

    // Narrow, its left edge 50 pixels from the right edge of the screen.
    g.move(area.x() + area.width() - 50, area.y() + 20);
    // A width of 60 is below the minimum, so the window grows. With its left edge 50 pixels from
    // the screen's right edge it would overhang, and it has to move left until both right edges
    // meet.
    ResizeTo({60, 400});
    EXPECT_EQ(g.width(), minWidth);
    EXPECT_EQ(g.frameGeometry().right(), area.right());
    EXPECT_EQ(g.frameGeometry().top(), area.y() + 20) << "only the width had to change";

    // Low, its top edge 40 pixels above the bottom of the screen.
    g.move(area.x() + 30, area.y() + area.height() - 40);
    // The same downwards: an outer height of 302 starting 40 pixels above the bottom would
    // overhang by 262, so the window moves up by that much.
    ResizeTo({400, 60});
    EXPECT_EQ(g.height(), 302 - frameHeight);
    EXPECT_EQ(g.frameGeometry().bottom(), area.bottom());
    EXPECT_EQ(g.frameGeometry().left(), area.x() + 30) << "only the height had to change";

    // A window that need not grow stays where the user put it, even hanging off the screen.
    const QPoint offScreen(area.x() + area.width() - 100, area.y() + area.height() - 100);
    g.move(offScreen);
    ResizeTo({450, 350});
    EXPECT_EQ(g.pos(), offScreen);
}

TEST_F(Guide, OkStaysInTheMiddleOfTheBottomPanel)
{
    for (const QSize size :
         {QSize(426, 301), QSize(1, 1), QSize(700, 500), QSize(333, 420), QSize(428, 303)}) {
        ResizeTo(size);
        // Halving an odd width drops half a pixel, as 333 / 2 gives 166, so the centres may differ
        // by one.
        EXPECT_LE(std::abs(OkCentre(g) - g.pnlNote->width() / 2), 1) << size.width();
        EXPECT_EQ(g.hbOK->y(), 11);
        EXPECT_TRUE(g.pnlOk->rect().contains(g.hbOK->geometry())) << size.width();
        EXPECT_EQ(g.pnlNote->geometry().bottom(), g.height() - 1) << "the notes keep to the bottom";
        EXPECT_EQ(g.pnlNote->height(), 151);
        // Memo1 takes what is left after the 151 of the notes and margins of 4 above and below. At
        // the first size that is 301 - 151 - 8 = 142.
        EXPECT_EQ(g.Memo1->height(), g.height() - 151 - 8);
    }
}

TEST_F(Guide, ClosesWithOkEnterOrEscAndKeepsItsSize)
{
    // The fixture has already shown the window, and it has to be hidden before it can be opened
    // modally.
    g.hide();
    ResizeTo({520, 380});
    // The keys are sent straight to the memos, so the test also proves that a read-only memo lets
    // Enter and Esc reach the form.
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(g.hbOK, Qt::LeftButton, {}, g.hbOK->rect().center()); },
        [this] { QTest::keyClick(g.Memo1, Qt::Key_Return); },
        [this] { QTest::keyClick(g.Memo2, Qt::Key_Escape); },
    };
    for (const auto& close : ways) {
        EXPECT_EQ(CloseModal(g, close), mrOk);
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(g.size(), QSize(520, 380));
    }
}

TEST_F(InfoWindow, LayoutTextsAndColours)
{
    w.EnsureBuilt();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Qel (Il Programma dei Mutamenti): Info"));
    EXPECT_EQ(w.size(), QSize(392, 231));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "a dialog border: fixed size";
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(w.imgLt->geometry(), QRect(8, 9, 49, 60));
    EXPECT_EQ(w.Image3->geometry(), QRect(16, 120, 32, 32));
    EXPECT_EQ(w.hbOk->geometry(), QRect(296, 9, 88, 27));
    EXPECT_EQ(w.lblVer->text(), QStringLiteral("versione c.c.g"));

    const QColor red(255, 0, 0), navy(0, 0, 128);
    struct Label {
        QLabel* label;
        QPoint at;
        const char* text;
        QColor colour;
        int pixelSize;
        bool bold;
    };
    const Label labels[] = {
        {w.Label1, {76, 3}, "QEL", red, 35, false},
        {w.lblVer, {188, 24}, "versione c.c.g", navy, 8, false},
        {w.Label3,
         {16, 84},
         "La risposta alle diminuite capacit\u00e0 decisionali per eccesso di informazioni, mediante il "
         "calcolo "
         "numerico applicato alle carte e l'antica saggezza cinese.",
         navy,
         8,
         false},
        {w.Label4, {76, 120}, "Liberamente tratto e ispirato da", red, 12, false},
        {w.Label5, {76, 141}, "I KING", navy, 13, true},
        {w.Label6, {140, 141}, "Il Libro Dei Mutamenti", navy, 13, false},
    };
    for (const Label& l : labels) {
        const std::string name = l.label->objectName().toStdString();
        EXPECT_EQ(l.label->pos(), l.at) << name;
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text)) << name;
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), l.colour) << name;
        EXPECT_EQ(l.label->font().pixelSize(), l.pixelSize) << name;
        EXPECT_EQ(l.label->font().bold(), l.bold) << name;
        EXPECT_FALSE(l.label->autoFillBackground()) << name;
        // The whole text within the label and the label within the window.
        const QSize needed = l.label->wordWrap()
                                 ? QSize(l.label->width(), l.label->heightForWidth(l.label->width()))
                                 : l.label->sizeHint();
        EXPECT_GE(l.label->width(), needed.width()) << name;
        EXPECT_GE(l.label->height(), needed.height()) << name;
        EXPECT_TRUE(w.rect().contains(l.label->geometry())) << name;
    }
    // QFont::family gives the name that was asked for and not the face it resolved to, so this
    // holds with the substitutions installed.
    EXPECT_EQ(w.Label1->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(w.Label3->size(), QSize(373, 43));
    EXPECT_LT(w.Label5->geometry().right(), w.Label6->x()) << "\"I KING\" runs into the book's title";
    // The label's box ends at 84 + 43 = 127, past Label4 at 120. The height of the text is
    // therefore what counts: it must stay below 36 pixels.
    EXPECT_LT(w.Label3->geometry().top() + w.Label3->heightForWidth(373), w.Label4->y())
        << "the description runs into the line below it";
    EXPECT_EQ(w.Label4->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(InfoWindow, ClosesWithOkEnterOrEsc)
{
    const std::function<void()> ways[] = {
        [this] { QTest::mouseClick(w.hbOk, Qt::LeftButton, {}, w.hbOk->rect().center()); },
        [this] { Press(&w, Qt::Key_Return); },
        [this] { Press(&w, Qt::Key_Escape); },
    };
    for (const auto& close : ways) {
        EXPECT_EQ(CloseModal(w, close), mrOk);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(GuideInfoColours, DefaultTextStaysBlackOnADarkDesktop)
{
    InstallFontSubstitutions();
    // Set before the windows are made, so that they meet the dark palette while being built. Being
    // declared first, it is also destroyed last, after both windows.
    DarkPalette dark;
    TfrmGda guide;
    TfrmInf info;
    guide.EnsureBuilt();
    info.EnsureBuilt();
    for (QPlainTextEdit* memo : {guide.Memo1, guide.Memo2})
        EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(guide.hbOK->FontColor(), clBlack);
    EXPECT_EQ(info.hbOk->FontColor(), clBlack);
    // The colours the window names stay its own.
    EXPECT_EQ(guide.lblClick->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}
