/*
 * Checks the fonts, texts, colours and accessible names of the reading view on a two-sign book
 * held in memory. The fixture parses the book and sets up a moving reading from the first sign to
 * the second; View() then builds the view on a panel at its first call. Tests of shown texts call
 * ShowReading before comparing, and a test that needs another palette sets it before View().
 */
#include "reading/ReadingView.h"

#include "controls/ShadeSpd.h"
#include "platform/Font.h"

#include "DarkPalette.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two signs whose header lines look like markup, and line texts under both suits.
constexpr std::string_view kBook = "[1]\r\n"
                                   "<b>Primo</b>\r\n"
                                   "<b>x</b>\r\n"
                                   "<i>sotto</i> &amp; sopra\r\n"
                                   "<font color=red>intrinseci</font>\r\n"
                                   "Sentenza\r\n"
                                   "La sentenza del primo.\r\n"
                                   "[Immagine]\r\n"
                                   "L'immagine del primo.\r\n"
                                   "[Cuori all'inizio]\r\n"
                                   "Primo, posizione 1.\r\n"
                                   "[Fiori al secondo posto]\r\n"
                                   "Primo, posizione 2.\r\n"
                                   "[2]\r\n"
                                   "Secondo\r\n"
                                   "<b>su</b>\r\n"
                                   "giu\r\n"
                                   "int\r\n"
                                   "Sentenza\r\n"
                                   "La sentenza del secondo.\r\n"
                                   "[Immagine]\r\n"
                                   "L'immagine del secondo.\r\n";

// GoogleTest makes a new fixture for each test, so book, reading and view start fresh. The view is
// declared last and therefore destroyed first, while the panel, book, block and reading it was
// built from still exist.
class ReadingViewTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the substitutions are in place when a view picks
    // its fonts.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }

    void SetUp() override
    {
        // The indices count from 0: they are sections [1] and [2] of kBook, the only two it has.
        reading.signIndex = 0;
        reading.changedIndex = 1;
        reading.moving = true;
        pnlR.resize(596, 266);
    }

    // Built on demand, so that a test can change the application's palette first.
    TReadingView& View()
    {
        // Later calls return the same view, so a palette changed after the first call is not there
        // during construction.
        if (!view) {
            view = std::make_unique<TReadingView>(&pnlR, book, block, reading);
            pnlR.show();
        }
        return *view;
    }

    static void Click(TShadeSpeed* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

    TextBook book = ParseTextBook(kBook);
    TextBlock block{};
    Reading reading;
    QWidget pnlR;
    std::unique_ptr<TReadingView> view;
};

} // namespace

TEST_F(ReadingViewTest, OnlyTheSignNamesAreBold)
{
    TReadingView& v = View();
    EXPECT_TRUE(v.gbSegno->font().bold());
    EXPECT_TRUE(v.gbMuta->font().bold());
    std::vector<QWidget*> normal{v.hbS_Sen, v.hbS_Imm, v.hbSem,   v.hbM_Sen,
                                 v.hbM_Imm, v.gbSemi,  v.lblS_Su, v.lblM_Int};
    normal.insert(normal.end(), v.hsSeme.begin(), v.hsSeme.end());
    for (QWidget* w : normal) {
        EXPECT_FALSE(w->font().bold()) << w->objectName().toStdString();
        // pixelSize() is -1 for a font set in points, so this also requires the size to be given
        // in pixels.
        EXPECT_EQ(w->font().pixelSize(), 11) << w->objectName().toStdString();
    }
}

TEST_F(ReadingViewTest, BookLinesThatLookLikeMarkupShowAsWritten)
{
    TReadingView& v = View();
    v.ShowReading();
    const std::pair<QLabel*, const char*> shown[] = {
        {v.lblS_Su, "<b>x</b>"},
        {v.lblS_Giu, "<i>sotto</i> &amp; sopra"},
        {v.lblS_Int, "<font color=red>intrinseci</font>"},
        {v.lblM_Su, "<b>su</b>"},
    };
    for (auto [label, text] : shown) {
        const QString expected = QString::fromLatin1(text);
        // text() returns the string as it was set even if the label renders it as markup, so this
        // check alone would not notice tags being obeyed; the width check does. Rendered as
        // markup, "<b>x</b>" would need only the room of one bold x.
        EXPECT_EQ(label->text(), expected);
        // Wide enough for every character of it: the tags are drawn, not obeyed.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(expected)) << text;
    }
    EXPECT_EQ(v.gbSegno->title(), QStringLiteral("<b>Primo</b>"));

    // Labels made elsewhere, as the journal window makes its own, are shown plainly too.
    QGroupBox box;
    QLabel up, down, inner;
    // A QLabel starts with Qt::AutoText, which guesses whether its text is markup, so PlainText
    // below can only come from this call.
    ShowSignHeader(book, 0, block, box, up, down, inner);
    for (QLabel* label : {&up, &down, &inner})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ReadingViewTest, ColoursHoldUnderADarkDesktop)
{
    // Stands before View() so that the widgets are created under the dark palette, and lives until
    // the test ends.
    DarkPalette dark;
    TReadingView& v = View();
    for (QPlainTextEdit* memo : {v.mmSegno, v.mmMuda}) {
        EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));
    }
    // The two signs are told apart by colour: navy for the controls of the first one and for the
    // group of line texts, red for those of the changed one.
    const QColor navy(0, 0, 128), red(255, 0, 0);
    EXPECT_EQ(v.lblS_Su->palette().color(QPalette::WindowText), navy);
    EXPECT_EQ(v.gbSemi->palette().color(QPalette::WindowText), navy);
    EXPECT_EQ(v.lblM_Su->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(v.hsSeme[3]->FontColor(), clNavy);
    EXPECT_EQ(v.hbM_Imm->FontColor(), clRed);
}

TEST_F(ReadingViewTest, SemiGroupIsNamedByTheSuitItShows)
{
    TReadingView& v = View();
    v.ShowReading();
    // The interface is fetched once, before the clicks, so the checks show that its name follows
    // the title as it changes.
    QAccessibleInterface* semi = QAccessible::queryAccessibleInterface(v.gbSemi);
    ASSERT_NE(semi, nullptr);
    Click(v.hbSem);
    EXPECT_EQ(v.gbSemi->title(), QStringLiteral("Cuori"));
    EXPECT_EQ(semi->text(QAccessible::Name), QStringLiteral("Cuori"));
    // In kBook the first sign has position 1 under Cuori and position 2 under Fiori, so buttons 1
    // and 0 switch the suit there and back. A name that changed only once would fail at the last
    // click.
    Click(v.hsSeme[1]);
    EXPECT_EQ(semi->text(QAccessible::Name), QStringLiteral("Fiori"));
    Click(v.hsSeme[0]);
    EXPECT_EQ(semi->text(QAccessible::Name), QStringLiteral("Cuori"));
}
