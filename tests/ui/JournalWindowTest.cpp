/*
 * Drives the journal window the way a user would and compares both the controls and the bytes of
 * QEL.LOG with what must result. A fixture test writes records into a scratch folder, starts the
 * program on them, shows the window and sends it clicks and keys. The answers to a dialog are
 * queued in a ModalScript before the click that raises it, and WaitForJournal comes before the
 * file is looked at, because loads and rewrites finish after the click has returned. The later
 * tests run a second process on the same file, to show that neither copy loses or revives the
 * other's readings. Plain tests beside them cover the caption text, the drawn glyphs and the
 * picture button.
 */
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "art/GiCoGlyphs.h"
#include "controls/BitBtn.h"
#include "controls/SpeedButton.h"
#include "controls/StylSped.h"
#include "core/journal/JournalCode.h"
#include "journal/JournalList.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "platform/ProgramDirectory.h"
#include "platform/Text.h"
#include "windows/Qel_Sel.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using Suits = std::array<const char*, kLineCount>;
// Given from the first line to the sixth. EntryCaption lists them in this order, and the Semi view
// titles position 1 with the first of them, "Cuori".
const Suits kSomeSuits{"Cuori", "Quadri", "Fiori", "Picche", "Quadri", "Picche"};

// An entry as a save makes it (the texts given in UTF-8): the question scrambled with the code in force then.
JournalEntry Entry(CivilDateTime when, const std::string& question, HexagramIndex sign, HexagramIndex changed,
                   const std::string& code = "", const Suits& suits = kSomeSuits)
{
    JournalEntry e;
    e.SavedAt = SavedAtFromCivil(when);
    // The conversion to the program's own text comes before the scrambling, so the code works on
    // the bytes the record stores and not on the UTF-8 of the test source.
    e.Question = ApplyJournalCode(JournalCode(code), FromQString(QString::fromUtf8(question.c_str())));
    e.SignIndex = sign;
    e.ChangedIndex = changed;
    // A reading moves when the two signs differ: 0 to 6 has a Mutamento to show, 6 to 6 has none
    // and the window must disable that page.
    e.Moving = sign != changed;
    for (std::size_t i = 0; i < suits.size(); ++i)
        e.SuitNames[i] = suits[i];
    return e;
}

// A moment in June 2024, so the day must lie between 1 and 30. Day(2, 9, 30) is listed as
// "02-06-2024 alle 09:30".
CivilDateTime Day(int day, int hour = 12, int minute = 0)
{
    return {2024, 6, day, hour, minute, 0, 0};
}

// Builds the file these entries must give: the encoded records end to end, with nothing before,
// between or after them. Comparing this with Log() therefore checks order, count and content at
// once. Two entries make 260 bytes.
QByteArray Bytes(const std::vector<JournalEntry>& entries)
{
    QByteArray out;
    for (const JournalEntry& e : entries) {
        const JournalRecord r = EncodeJournalEntry(e);
        out.append(reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size()));
    }
    return out;
}

// The journal window over the small test book, on a journal the test writes.
class JournalWindow : public ::testing::Test, public ProgramWindows {
protected:
    // Puts only the book in place. The program is not started here, because the journal must be
    // written first and differs from test to test.
    void SetUp() override { folder.PutBook(kMiniBook); }

    // With no entries no journal file is written at all, which is not the same as an empty file.
    // One already in the folder stays, so a test that starts the program again removes the old one
    // itself.
    void Start(const std::vector<JournalEntry>& entries)
    {
        if (!entries.empty())
            folder.PutJournal(entries);
        StartProgram();
    }
    // Shown as the user sees it, without its modal run, so that its dialogs are the modal ones.
    void Open()
    {
        journal().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&journal()));
    }
    // Hiding is what the window takes for its closing: the panel and the selection must be gone at
    // the next Open.
    void Close() { journal().hide(); }

    // Looks the window up at each call, which matters to the tests that end the program and start
    // it again in a loop.
    TfrmGiCo& journal() { return *w.frmGiCo; }
    QString LogPath() const { return folder.Path() + QStringLiteral("QEL.LOG"); }
    // Gives the whole file, or an empty array when it cannot be opened. A missing journal and an
    // empty one look the same here, so a test that cares asks QFile::exists as well.
    QByteArray Log() const
    {
        QFile f(LogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Reads the lines from the model rather than from the screen, so those scrolled out of view
    // are included.
    QStringList ListLines()
    {
        QStringList out;
        QAbstractItemModel* m = journal().lstGrn->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }
    // Clicks as the mouse would: no modifier selects one line, Ctrl adds a line, Shift extends the
    // run from the last one clicked.
    void ClickLine(int line, Qt::KeyboardModifiers mods = {})
    {
        TJournalList* list = journal().lstGrn;
        const QModelIndex index = list->model()->index(line, 0);
        // The rectangle of a line outside the viewport lies outside it too, and the click would
        // miss. The scrolling must therefore come before visualRect is asked.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualRect(index).center());
    }
    QString Memo(QPlainTextEdit* memo) { return memo->toPlainText(); }
};

// Index 0 of the test book, its three-line Sentenza, its Immagine and its first line text.
const QStringList kRicettivoSentenza{"Il Ricettivo opera sublime riuscita.",
                                     "Propizia è la perseveranza di una cavalla.",
                                     "Calma perseveranza porta fortuna."};
const QStringList kRicettivoImmagine{"La terra nella sua dedizione: l'immagine del Ricettivo.",
                                     "Così il nobile porta il mondo con ampiezza d'animo."};

} // namespace

TEST(JournalListText, EntryCaptionAndShownQuestion)
{
    // One millisecond before 14:08: the caption cuts the seconds off and does not round, so it
    // must read 14:07.
    JournalEntry e = Entry({1998, 3, 5, 14, 7, 59, 999}, "", 0, 0, "", kSomeSuits);
    EXPECT_EQ(EntryCaption(e),
              QStringLiteral("05-03-1998 alle 14:07 Cuori, Quadri, Fiori, Picche, Quadri, Picche"));
    // Midnight keeps both digits of hour and minute. Only the first 22 characters are compared, up
    // to the space before the suits.
    e.SavedAt = SavedAtFromCivil({2025, 12, 31, 0, 0, 0, 0});
    EXPECT_EQ(EntryCaption(e).left(22), QStringLiteral("31-12-2025 alle 00:00 "));
    // A moment that cannot be turned into a date gives fixed words in its place, and the caption
    // is still made.
    e.SavedAt = -1;
    EXPECT_EQ(EntryCaption(e).left(17), QStringLiteral("data sconosciuta "));

    const QChar mark(kUnshownByteMark);
    struct Case {
        std::string bytes;
        QString shown;
    };
    // The two zero bytes need an explicit length, since a string built from a bare literal would
    // stop at the first one. The third literal is split after \x01 and \x7F because a following A
    // or B would be read as one more hexadecimal digit. Control bytes, bytes without a character
    // in Windows-1252 and the soft hyphen (AD) each show as one mark; 80, 9F, A0 and FF have
    // characters and show them.
    const Case cases[] = {
        {"Andr\xE0 bene?", QStringLiteral("Andrà bene?")},
        {std::string("\0\0", 2), QString(2, mark)},
        {"\x01"
         "A\x1F\x7F"
         "B",
         QString(mark) + "A" + mark + mark + "B"},
        {"\x81\x8D\x8F\x90\x9D\xAD", QString(6, mark)},
        {"\x80\x9F\xA0\xFF", QStringLiteral("€Ÿ\u00A0ÿ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownQuestion(c.bytes), c.shown) << c.bytes;
}

TEST(JournalGlyphs, TheSignIsDrawnAgainForDenseScreens)
{
    const QImage plain = SignGlyph(clBlue, clRed);
    const QImage sharp = SignGlyph(clBlue, clRed, 2);
    // The strip holds two pictures of 16 x 16 side by side, 32 x 16 in all, and a scale of 2
    // doubles both sides.
    ASSERT_EQ(sharp.size(), QSize(64, 32));
    EXPECT_EQ(FromQColor(sharp.pixelColor(0, 31)), kSignGlyphGround);
    EXPECT_EQ(FromQColor(sharp.pixelColor(7, 17)), clBlue);
    EXPECT_EQ(FromQColor(sharp.pixelColor(25, 17)), clRed);
    // Drawn again, not blown up: somewhere a 2 x 2 block is not one colour, and the two
    // pictures agree on most of what they cover.
    int mixed = 0, agree = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // The pixel (x, y) of the plain picture covers the block that starts at (2x, 2y) in
            // the sharp one. The block counts as mixed when its right or lower neighbour differs
            // from that corner.
            const QRgb c = sharp.pixel(2 * x, 2 * y);
            mixed += c != sharp.pixel(2 * x + 1, 2 * y) || c != sharp.pixel(2 * x, 2 * y + 1) ? 1 : 0;
            agree += c == plain.pixel(x, y) ? 1 : 0;
        }
    EXPECT_GT(mixed, 0);
    // Four fifths of the 512 pixels: 32 * 16 * 8 / 10 is 409 in whole numbers, so at least 410
    // must agree.
    EXPECT_GT(agree, 32 * 16 * 8 / 10);
}

TEST(JournalGlyphs, SignsTickAndCross)
{
    // The Segno's sign: blue on the left, red on the right, on the ground the button leaves out.
    const QImage segno = SignGlyph(clBlue, clRed);
    ASSERT_EQ(segno.size(), QSize(32, 16));
    // The bottom left corner is outside the drawing and must have the ground colour, which the
    // button leaves out when it paints.
    EXPECT_EQ(FromQColor(segno.pixelColor(0, 15)), kSignGlyphGround);
    EXPECT_EQ(FromQColor(segno.pixelColor(3, 8)), clBlue);
    EXPECT_EQ(FromQColor(segno.pixelColor(12, 8)), clRed);
    // The greyed copy keeps no colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) {
            // The right half may hold three colours only: the ground, the shadow and the
            // highlight. The position is printed on failure, since 256 pixels are checked here.
            const TColor c = FromQColor(segno.pixelColor(x, y));
            EXPECT_TRUE(c == kSignGlyphGround || c == clBtnShadow || c == clBtnHighlight) << x << "," << y;
        }
    // Swapping the arguments must swap the halves, which shows that the first colour is the left
    // one.
    const QImage muta = SignGlyph(clRed, clBlue);
    EXPECT_EQ(FromQColor(muta.pixelColor(3, 8)), clRed);

    struct Case {
        const char* what;
        QImage (*glyph)(int);
        // Says which hue to look for: green for the tick, red for the cross.
        bool green;
    };
    for (const Case& c : {Case{"tick", TickGlyph, true}, Case{"cross", CrossGlyph, false}}) {
        for (int scale : {1, 2}) {
            const QImage strip = c.glyph(scale);
            ASSERT_EQ(strip.size(), QSize(36, 18) * scale) << c.what;
            // The image has more pixels but the same size on the screen: 72 x 36 at a ratio of 2
            // still takes 36 x 18.
            EXPECT_EQ(strip.devicePixelRatio(), scale) << c.what;
            int coloured = 0, greyedColoured = 0, greyed = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x) {
                    const QColor p = strip.pixelColor(x, y);
                    // Pixels that are not fully opaque are left out, so that soft edges and the
                    // empty ground count neither as coloured nor as greyed.
                    if (p.alpha() < 255)
                        continue;
                    // The margin of 60 keeps greys and near greys out: green 128 with red 128 is
                    // no hue, green 128 with red 0 is.
                    const bool hue = c.green ? p.green() > p.red() + 60 : p.red() > p.green() + 60;
                    // The left picture is the normal one and the right one the greyed. The border
                    // between them moves with the scale: x = 18 at 1, x = 36 at 2.
                    if (x < 18 * scale)
                        coloured += hue;
                    else {
                        greyedColoured += p.red() != p.green() || p.green() != p.blue();
                        ++greyed;
                    }
                }
            // The least number of pixels grows with the area: 20 at scale 1, 80 at scale 2.
            EXPECT_GT(coloured, 20 * scale * scale) << c.what;
            // Without this check an empty right half would pass the next one, since it has no
            // coloured pixel either.
            EXPECT_GT(greyed, 20 * scale * scale) << c.what;
            EXPECT_EQ(greyedColoured, 0) << c.what;
        }
    }
}

TEST_F(JournalWindow, Layout)
{
    Start({});
    TfrmGiCo& g = journal();
    // Makes the controls without opening the window; the pointers read below need it.
    g.EnsureBuilt();
    EXPECT_EQ(g.size(), QSize(510, 403));
    EXPECT_EQ(g.windowTitle(), QStringLiteral("Qel (Edizione Linux): Giornale"));
    // Each place is relative to the control's parent. The Segno and the Mutamento boxes share one
    // rectangle, and so do their memos and buttons, because only one of the two boxes is in view
    // at a time.
    const std::pair<QWidget*, QRect> places[] = {
        {g.Panel1, {0, 0, 510, 94}},      {g.lstGrn, {8, 6, 397, 82}},    {g.bbOk, {416, 6, 85, 28}},
        {g.bbElimina, {416, 45, 85, 28}}, {g.pnlR, {0, 94, 510, 309}},    {g.edGDom, {8, 6, 493, 20}},
        {g.sbCode, {8, 33, 77, 22}},      {g.sbSeg, {96, 33, 77, 22}},    {g.sbSegno, {308, 30, 93, 25}},
        {g.sbMuda, {408, 30, 93, 25}},    {g.gbSegno, {8, 60, 493, 241}}, {g.gbMuda, {8, 60, 493, 241}},
        {g.sbS_Sen, {408, 15, 77, 22}},   {g.sbS_Imm, {408, 42, 77, 22}}, {g.sbSem, {408, 69, 77, 22}},
        {g.sbM_Sen, {408, 15, 77, 22}},   {g.sbM_Imm, {408, 42, 77, 22}}, {g.mmSegno, {104, 99, 381, 133}},
        {g.mmMuda, {104, 99, 381, 133}},  {g.gbSemi, {12, 93, 81, 139}},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
    EXPECT_EQ(g.lstGrn->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(g.bbOk->Default());
    // One button serves both as default and as cancel, so Enter and Esc both end the modal run
    // with mrOk.
    EXPECT_TRUE(g.bbOk->Cancel());
    EXPECT_EQ(g.bbOk->ModalResult(), mrOk);
    EXPECT_TRUE(g.bbOk->font().bold());
    EXPECT_FALSE(g.bbElimina->font().bold());
    EXPECT_EQ(g.bbOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(g.bbElimina->text(), QStringLiteral("Elimina"));
    EXPECT_TRUE(g.edGDom->isReadOnly());
    EXPECT_EQ(g.edGDom->focusPolicy(), Qt::TabFocus) << "Tab reaches the question, a click does not";
    // isHidden asks for the control's own state. isVisible would be of no use here, as it is false
    // for every control of a window that is not shown.
    EXPECT_TRUE(g.pnlR->isHidden());
    EXPECT_TRUE(g.gbMuda->isHidden());
    EXPECT_TRUE(g.gbSemi->isHidden());

    // The text buttons: three groups of radio buttons, the first of each down.
    struct Button {
        TSpeedButton* b;
        const char* caption;
        int group, tag;
        bool down;
        TColor color;
    };
    // The tag is the number of the view within its group: once "Immagine" of group 3 has been
    // pressed, MutaView() gives 1. Buttons of group 0 belong to no group, carry out a command and
    // do not stay down.
    const Button buttons[] = {
        {g.sbSegno, "Segno", 1, 0, true, clNavy},    {g.sbMuda, "Mutamento", 1, 1, false, clRed},
        {g.sbS_Sen, "Sentenza", 2, 0, true, clNavy}, {g.sbS_Imm, "Immagine", 2, 1, false, clNavy},
        {g.sbSem, "Semi", 2, 2, false, clNavy},      {g.sbM_Sen, "Sentenza", 3, 0, true, clRed},
        {g.sbM_Imm, "Immagine", 3, 1, false, clRed}, {g.sbCode, "Codice...", 0, 0, false, clBlack},
        {g.sbSeg, "Segni...", 0, 0, false, clBlack},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.b->Caption(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.b->GroupIndex(), b.group) << b.caption;
        EXPECT_EQ(b.b->Tag(), b.tag) << b.caption;
        EXPECT_EQ(b.b->Down(), b.down) << b.caption;
        EXPECT_EQ(b.b->FontColor(), b.color) << b.caption;
    }
    EXPECT_EQ(g.sbSegno->Glyph().size(), QSize(32, 16));
    EXPECT_EQ(g.sbSegno->NumGlyphs(), 2);
    EXPECT_EQ(g.sbMuda->Glyph().size(), QSize(32, 16));
    EXPECT_EQ(g.bbOk->GlyphStrip(1).size(), QSize(36, 18));
    EXPECT_EQ(g.bbElimina->GlyphStrip(1).size(), QSize(36, 18));

    // The six positions, from "fine" at the top down to "inizio".
    const char* captions[] = {"inizio", "secondo", "terzo", "quarto", "quinto", "fine"};
    for (int i = 0; i < kLineCount; ++i) {
        TStyleSpeed* b = g.ssSeme[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->parentWidget(), g.gbSemi);
        // Counts upwards from the bottom: position 0 is at 111 and position 5 at 111 - 90 = 21.
        // The buttons are 19 high at steps of 18, so neighbours share one row of pixels.
        EXPECT_EQ(b->geometry(), QRect(8, 111 - 18 * i, 65, 19)) << captions[i];
        EXPECT_EQ(b->Caption(), QLatin1String(captions[i]));
        // Tags run from 1 to 6 while the array runs from 0 to 5; ssSeme[4] shows the text of
        // position 5.
        EXPECT_EQ(b->Tag(), i + 1);
        EXPECT_EQ(b->GroupIndex(), 11);
        EXPECT_EQ(b->Style(), TStyleSpeed::TSpeedStyle::sbWin95);
        EXPECT_EQ(b->FontColor(), clNavy);
        EXPECT_EQ(b->Down(), i == 0);
    }
    EXPECT_EQ(g.ssSeme[0]->objectName(), QStringLiteral("ssSeme_1"));
    EXPECT_EQ(g.ssSeme[5]->objectName(), QStringLiteral("StyleSpeed5"));
}

TEST_F(JournalWindow, TheListShowsOneLinePerEntryAndTakesInLaterSaves)
{
    Start({Entry({1998, 3, 5, 14, 7, 0, 0}, "prima", 0, 6), Entry(Day(2, 9, 30), "seconda", 6, 6)});
    journal().EnsureBuilt();
    EXPECT_EQ(journal().lstGrn->Count(), 0) << "the list is filled as the window opens";
    Open();
    EXPECT_EQ(ListLines(),
              (QStringList{"05-03-1998 alle 14:07 Cuori, Quadri, Fiori, Picche, Quadri, Picche",
                           "02-06-2024 alle 09:30 Cuori, Quadri, Fiori, Picche, Quadri, Picche"}));
    EXPECT_EQ(journal().lstGrn->visualRect(journal().lstGrn->model()->index(1, 0)).height(), 13);
    EXPECT_FALSE(journal().lstGrn->currentIndex().isValid()) << "no line is current until the user picks one";
    EXPECT_TRUE(journal().pnlR->isHidden());
    Close();

    // A reading saved while the window is closed: its line is at the bottom at the next opening.
    Reading r;
    // The highest sign index, 63, with every field set by hand, as no cards are laid out in this
    // test.
    r.signIndex = 63;
    r.changedIndex = 0;
    r.moving = true;
    r.suitNames = {"Fiori", "Fiori", "Cuori", "Picche", "Quadri", "Fiori"};
    // A fixed clock makes the new line predictable: it must read 31-01-2025 and 23:59, with the 59
    // seconds dropped.
    w.frmQel->SetClock([] { return QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)); });
    // SaveReading asks for the code in a dialog of its own before it returns, so the answer has to
    // be queued first.
    ModalScript seen{Press(QStringLiteral("hbOK"))};
    EXPECT_TRUE(SaveReading(r, QStringLiteral("terza")));
    ASSERT_EQ(seen.Seen().size(), 1u);
    Open();
    ASSERT_EQ(ListLines().size(), 3);
    EXPECT_EQ(ListLines()[2],
              QStringLiteral("31-01-2025 alle 23:59 Fiori, Fiori, Cuori, Picche, Quadri, Fiori"));
}

TEST_F(JournalWindow, AClickOrTheKeyboardShowsTheEntry)
{
    Start({Entry(Day(1), "Andrà bene?", 0, 6), Entry(Day(2), "ferma", 6, 6)});
    Open();
    // A copy taken before the click, to be compared with the main window's block after the journal
    // window has read its texts.
    const TextBlock mainBlock = w.frmQel->Block();
    ClickLine(0);
    TfrmGiCo& g = journal();
    EXPECT_TRUE(g.pnlR->isVisible());
    EXPECT_EQ(g.edGDom->text(), QStringLiteral("Andrà bene?"));
    // An index is the place of the section in the book and not the number in its title: index 0
    // shows the sign titled 2, and index 6 shows "Sezione sette".
    EXPECT_EQ(g.gbSegno->title(), QStringLiteral("2. Il Ricettivo (Kun)"));
    EXPECT_EQ(g.lblS_Su->text(), QStringLiteral("il Ricettivo, la terra"));
    EXPECT_EQ(g.lblS_Int->text(), QStringLiteral("il Ricettivo e il Ricettivo"));
    EXPECT_EQ(Memo(g.mmSegno), kRicettivoSentenza.join('\n'));
    EXPECT_EQ(g.gbMuda->title(), QStringLiteral("Sezione sette"));
    EXPECT_EQ(g.lblM_Giu->text(), QStringLiteral("l'Abissale, l'acqua"));
    EXPECT_EQ(Memo(g.mmMuda), QStringLiteral("L'esercito ha bisogno di perseveranza e di un uomo forte."));
    EXPECT_TRUE(g.sbMuda->isEnabled());
    EXPECT_TRUE(g.sbSem->isEnabled());
    EXPECT_TRUE(g.gbSegno->isVisible());
    EXPECT_EQ(w.frmQel->Block(), mainBlock) << "the window reads into a block of its own";

    // Down moves to the entry without moving lines: the Segno only.
    g.sbMuda->Click();
    // The Mutamento was in view and the next entry has none. The window must go back to the Segno
    // by itself, or it would stay on a page whose button is now disabled.
    QTest::keyClick(g.lstGrn, Qt::Key_Down);
    EXPECT_EQ(g.lstGrn->currentIndex().row(), 1);
    EXPECT_EQ(g.edGDom->text(), QStringLiteral("ferma"));
    EXPECT_EQ(g.gbSegno->title(), QStringLiteral("Sezione sette"));
    EXPECT_TRUE(g.gbSegno->isVisible());
    EXPECT_TRUE(g.gbMuda->isHidden());
    EXPECT_FALSE(g.sbMuda->isEnabled());
    EXPECT_FALSE(g.sbSem->isEnabled());
    EXPECT_TRUE(g.sbSegno->Down());

    // Hidden with the window; the next opening shows the list only.
    Close();
    EXPECT_TRUE(g.pnlR->isHidden());
    Open();
    EXPECT_TRUE(g.pnlR->isHidden());
    EXPECT_TRUE(g.lstGrn->SelectedLines().empty()) << "nothing is left selected for \"Elimina\"";
    ClickLine(1);
    EXPECT_TRUE(g.pnlR->isVisible());
}

// The window system's own hide and show, as a minimise and a restore bring them.
static void SendSpontaneous(QWidget* w, QEvent&& event)
{
    // Qt marks an event from the window system as spontaneous and has no public way to set the
    // mark, so this goes through a QtTest class. Without the mark the window would take the hide
    // for its own closing and clear the entry.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify is called directly because sendEvent would reset the spontaneous mark before
    // delivering the event.
    QApplication::instance()->notify(w, &event);
}

TEST_F(JournalWindow, MinimisedAndRestoredItKeepsTheEntryAndTheSelection)
{
    Start({Entry(Day(1), "Andrà bene?", 0, 6), Entry(Day(2), "ferma", 6, 6)});
    Open();
    TfrmGiCo& g = journal();
    ClickLine(1);
    ASSERT_TRUE(g.pnlR->isVisible());

    // The hide must come first, as in a real minimise; each of the two could clear the panel or
    // the selection, and both are checked afterwards.
    SendSpontaneous(&g, QHideEvent());
    SendSpontaneous(&g, QShowEvent());
    EXPECT_TRUE(g.pnlR->isVisible());
    EXPECT_EQ(g.edGDom->text(), QStringLiteral("ferma"));
    EXPECT_EQ(g.lstGrn->SelectedLines(), std::vector<int>{1});

    // A real closing still clears them.
    Close();
    Open();
    EXPECT_TRUE(g.pnlR->isHidden());
    EXPECT_TRUE(g.lstGrn->SelectedLines().empty());
}

TEST_F(JournalWindow, ViewsActOnceUntilAnotherButtonOfTheirGroupActs)
{
    Start({Entry(Day(1), "domanda", 0, 6)});
    Open();
    TfrmGiCo& g = journal();
    ClickLine(0);
    const auto press = [](TSpeedButton* b) { Click(b); };
    // A text the window does not write by itself. If it is still in the memo after a press, the
    // button read nothing; if it is gone, the text was read again.
    const QString marked = QStringLiteral("segnato");

    // Right after the entry shows, the Sentenza button that is down reads again; then no more.
    g.mmSegno->setPlainText(marked);
    // Showing an entry leaves the recorded view at -1, so the first press counts as a change even
    // though the button is already down. The second press finds its own view recorded and does
    // nothing.
    press(g.sbS_Sen);
    EXPECT_EQ(Memo(g.mmSegno), kRicettivoSentenza.join('\n'));
    g.mmSegno->setPlainText(marked);
    press(g.sbS_Sen);
    EXPECT_EQ(Memo(g.mmSegno), marked);

    press(g.sbS_Imm);
    EXPECT_EQ(Memo(g.mmSegno), kRicettivoImmagine.join('\n'));
    EXPECT_TRUE(g.sbS_Imm->Down());
    EXPECT_FALSE(g.sbS_Sen->Down());

    // Semi start at "inizio", whichever position was chosen before; each position click reads.
    press(g.sbSem);
    EXPECT_TRUE(g.gbSemi->isVisible());
    EXPECT_TRUE(g.ssSeme[0]->Down());
    // The box is titled with the suit of the chosen position, here the first of kSomeSuits.
    EXPECT_EQ(g.gbSemi->title(), QStringLiteral("Cuori"));
    EXPECT_EQ(Memo(g.mmSegno), QStringLiteral("Testo del Ricettivo, posizione 1."));
    press(g.ssSeme[4]);
    EXPECT_TRUE(g.ssSeme[4]->Down());
    EXPECT_FALSE(g.ssSeme[0]->Down());
    EXPECT_EQ(Memo(g.mmSegno), QStringLiteral("Testo del Ricettivo, posizione 5."));
    g.mmSegno->setPlainText(marked);
    press(g.ssSeme[4]);
    EXPECT_EQ(Memo(g.mmSegno), QStringLiteral("Testo del Ricettivo, posizione 5."));
    press(g.sbS_Sen);
    EXPECT_TRUE(g.gbSemi->isHidden());
    press(g.sbSem);
    EXPECT_TRUE(g.ssSeme[0]->Down());

    // The Mutamento keeps its own recorded view; the hidden Segno keeps its contents.
    press(g.sbMuda);
    EXPECT_TRUE(g.gbMuda->isVisible());
    EXPECT_TRUE(g.gbSegno->isHidden());
    press(g.sbM_Imm);
    EXPECT_EQ(Memo(g.mmMuda), QStringLiteral("In mezzo alla terra c'è l'acqua."));
    // Only the Mutamento's record changes here. Going back to the Segno below must find its Semi
    // still open at position 1, with the text that was read before.
    EXPECT_EQ(g.MutaView(), 1);
    press(g.sbSegno);
    EXPECT_TRUE(g.gbSegno->isVisible());
    EXPECT_TRUE(g.gbSemi->isVisible());
    EXPECT_EQ(Memo(g.mmSegno), QStringLiteral("Testo del Ricettivo, posizione 1."));

    // Showing the entry again starts over: Segno, Sentenza in both, nothing recorded.
    ClickLine(0);
    EXPECT_TRUE(g.gbSegno->isVisible());
    EXPECT_TRUE(g.gbSemi->isHidden());
    EXPECT_TRUE(g.sbS_Sen->Down());
    EXPECT_TRUE(g.sbM_Sen->Down());
    EXPECT_EQ(Memo(g.mmSegno), kRicettivoSentenza.join('\n'));
    EXPECT_EQ(Memo(g.mmMuda), QStringLiteral("L'esercito ha bisogno di perseveranza e di un uomo forte."));
    // -1 means that no button of the group has acted since the entry was shown, so the next press
    // of any of them reads its text.
    EXPECT_EQ(g.SignView(), -1);
    EXPECT_EQ(g.SegnoView(), -1);
    EXPECT_EQ(g.MutaView(), -1);
}

TEST_F(JournalWindow, TheCodeInForceUnscramblesTheQuestion)
{
    // "lu" saved under "lu" is stored as two zero bytes.
    Start({Entry(Day(1), "Andrà bene?", 0, 6, "luna"), Entry(Day(2), "Che sarà?", 6, 0, "sole"),
           Entry(Day(3), "lu", 0, 0, "lu")});
    Open();
    TfrmGiCo& g = journal();
    // Kept from before any code is typed, to show at the end that codes touch the question alone.
    const QStringList lines = ListLines();
    // Sets the code in force as a user does: press "Codice...", type, press OK. The step runs
    // inside the Click that opens the dialog, so the new code is in force when this returns.
    const auto code = [&](const QString& typed) {
        ModalScript seen{[&](QWidget*) {
            EXPECT_EQ(w.frmCode->lblIns->text(), QStringLiteral("Nuovo codice:"));
            w.frmCode->edCode->setText(typed);
            Click(w.frmCode->hbOK);
        }};
        Click(g.sbCode);
        ASSERT_EQ(seen.Seen().size(), 1u);
        EXPECT_EQ(seen.Title(), QStringLiteral("Giornale"));
    };
    const QString garbledBySole = ToQString(ApplyJournalCode(JournalCode("sole"), "Andrà bene?"));

    ClickLine(2);
    EXPECT_EQ(g.edGDom->text(), QString(2, QChar(kUnshownByteMark)))
        << "no code: the zero bytes show, one mark each";
    // Applying the code that scrambled the question gives it back: the two zero bytes become "l"
    // and "u" again. The marks are only the way such bytes are shown; the entry keeps the bytes.
    code(QStringLiteral("lu"));
    EXPECT_EQ(g.edGDom->text(), QStringLiteral("lu"));

    ClickLine(0);
    code(QStringLiteral("luna"));
    EXPECT_EQ(g.edGDom->text(), QStringLiteral("Andrà bene?"));
    const QString sentenza = Memo(g.mmSegno);
    ClickLine(1);
    // "luna" is still in force from the entry before, and this one was saved under "sole", so its
    // question must come out garbled.
    EXPECT_NE(g.edGDom->text(), QStringLiteral("Che sarà?"));
    code(QStringLiteral("sole"));
    EXPECT_EQ(g.edGDom->text(), QStringLiteral("Che sarà?"));
    ClickLine(0);
    // The scrambling works byte for byte and keeps the length: the 11 characters of the question
    // stay 11, even under the wrong code.
    EXPECT_EQ(g.edGDom->text().size(), 11);
    EXPECT_NE(g.edGDom->text(), QStringLiteral("Andrà bene?"));
    EXPECT_EQ(Memo(g.mmSegno), sentenza) << "the texts do not change";
    EXPECT_EQ(ListLines(), lines) << "nor does the list";

    // Annulla keeps the code in force; the question shows as before.
    const QString shown = g.edGDom->text();
    {
        ModalScript annulla{[&](QWidget*) { Click(w.frmCode->hbAnnulla); }};
        Click(g.sbCode);
    }
    EXPECT_EQ(g.edGDom->text(), shown);
    // The code window itself must still hold the last confirmed code, not merely the question on
    // the screen.
    EXPECT_EQ(w.frmCode->Code().Text(), "sole");
}

TEST_F(JournalWindow, DeletingAsksThenRemovesExactlyTheSelectedLines)
{
    std::vector<JournalEntry> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(Entry(Day(i + 1), "domanda " + std::to_string(i), static_cast<HexagramIndex>(i), 6));
    struct Case {
        const char* what;
        // Carried out in order: the first click selects its line, the others add to it or extend
        // it.
        std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
        const char* answer; // nullptr: the dialog is closed without an answer
        // The wording depends on how many lines are selected, singular for one and plural for
        // more.
        const char* question;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"Ctrl picks three of five, Yes",
         {{1, {}}, {2, Qt::ControlModifier}, {4, Qt::ControlModifier}},
         "Yes",
         "Eliminare le registrazioni..",
         {0, 3}},
        {"Shift picks a run",
         {{1, {}}, {3, Qt::ShiftModifier}},
         "Yes",
         "Eliminare le registrazioni..",
         {0, 4}},
        {"one line", {{2, {}}}, "Yes", "Eliminare la registrazione..", {0, 1, 3, 4}},
        {"No", {{0, {}}, {4, Qt::ShiftModifier}}, "No", "Eliminare le registrazioni..", {0, 1, 2, 3, 4}},
        {"closed unanswered", {{0, {}}}, nullptr, "Eliminare la registrazione..", {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Every case starts from the same five entries, so the journal left by the case before is
        // removed and its program ended before the new start.
        QFile::remove(LogPath());
        EndProgram();
        Start(five);
        Open();
        for (const auto& [line, mods] : c.clicks)
            ClickLine(line, mods);
        ASSERT_TRUE(journal().pnlR->isVisible()) << c.what;
        // Taken before the deletion, because the kept lines are picked by their old numbers.
        const QStringList before = ListLines();
        ModalScript seen{c.answer ? Press(QLatin1String(c.answer)) : CloseUnanswered()};
        Click(journal().bbElimina);
        WaitForJournal();
        ASSERT_EQ(seen.Seen().size(), 1u) << c.what;
        EXPECT_EQ(seen.Text(), QLatin1String(c.question)) << c.what;

        std::vector<JournalEntry> kept;
        QStringList keptLines;
        for (int i : c.kept) {
            kept.push_back(five[static_cast<std::size_t>(i)]);
            keptLines << before[i];
        }
        EXPECT_EQ(Log(), Bytes(kept)) << c.what;
        EXPECT_EQ(journal().Entries().size(), kept.size()) << c.what;
        EXPECT_EQ(ListLines(), keptLines) << c.what;
        // Only a deletion that took place clears the selection and the panel. After a refusal by
        // the user both may stay.
        if (kept.size() < five.size()) {
            EXPECT_TRUE(journal().lstGrn->SelectedLines().empty()) << c.what;
            EXPECT_TRUE(journal().pnlR->isHidden()) << c.what << ": the panel waits for the next click";
            EXPECT_FALSE(journal().ShownEntry()) << c.what;
        }
    }
}

TEST_F(JournalWindow, NothingSelectedOrNothingThere)
{
    // An empty journal: an empty list, and "Elimina" asks nothing.
    Start({});
    Open();
    EXPECT_TRUE(ListLines().isEmpty());
    {
        // No step is queued because no question is expected: with nothing selected "Elimina" must
        // not open a dialog.
        ModalScript none;
        Click(journal().bbElimina);
        WaitForJournal();
    }
    Close();
    EndProgram();

    // Lines there, none selected.
    Start({Entry(Day(1), "a", 0, 0), Entry(Day(2), "b", 0, 0)});
    Open();
    {
        ModalScript none;
        Click(journal().bbElimina);
        WaitForJournal();
    }
    // Two records of 130 bytes each, so neither was touched.
    EXPECT_EQ(Log().size(), 260);
}

TEST_F(JournalWindow, DeletingTheLastEntriesDeletesTheFile)
{
    Start({Entry(Day(1), "a", 0, 6), Entry(Day(2), "b", 6, 0)});
    Open();
    ClickLine(0);
    ClickLine(1, Qt::ShiftModifier);
    {
        ModalScript yes{Press(QStringLiteral("Yes"))};
        Click(journal().bbElimina);
        WaitForJournal();
    }
    EXPECT_FALSE(QFile::exists(LogPath()));
    // Only the book may remain: an empty journal or a file used during the rewrite would show up
    // in this list.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"QEL.TXT"});
    EXPECT_TRUE(ListLines().isEmpty());
    EXPECT_TRUE(journal().Entries().empty());
    EXPECT_TRUE(w.frmQel->mnuG->isEnabled()) << "no file to load: the command keeps its state";
    // With the list now empty, a second "Elimina" must ask nothing and must not stumble over the
    // missing file.
    ModalScript none;
    Click(journal().bbElimina);
    WaitForJournal();
}

TEST_F(JournalWindow, AFailedRewriteKeepsEveryEntry)
{
    std::vector<JournalEntry> three{Entry(Day(1), "uno", 0, 6), Entry(Day(2), "due", 6, 6),
                                    Entry(Day(3), "tre", 63, 0)};
    Start(three);
    Open();
    const QStringList lines = ListLines();
    ClickLine(1);
    // Two dialogs are expected: the question, and then the message that the writing failed.
    ModalScript seen{Press(QStringLiteral("Yes")), Press(QStringLiteral("OK"))};
    {
        // The new file may not grow past 200 bytes: the two records left do not fit.
        FileSizeLimit limit(200);
        // The wait belongs inside the limit's scope. The rewrite goes on after the click has
        // returned, and with the limit lifted too early the 260 bytes would fit.
        Click(journal().bbElimina);
        WaitForJournal();
    }
    ASSERT_EQ(seen.Seen().size(), 2u);
    EXPECT_EQ(seen.Title(1), QStringLiteral("Attenzione"));
    EXPECT_EQ(seen.Text(1), LogPath() + QStringLiteral("\nErrore nella scrittura."));
    // The old file must be whole, byte for byte: a failure in writing the new one may not have
    // touched it.
    EXPECT_EQ(Log(), Bytes(three));
    EXPECT_EQ(journal().Entries().size(), 3u);
    EXPECT_EQ(ListLines(), lines) << "the list shows what the file holds";
    // Nothing of the half-written file may be left behind in the folder.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), (QStringList{"QEL.LOG", "QEL.TXT"}));
}

// Another copy of the program changes the journal while this window shows it: a deletion then
// writes nothing, says why, and shows the file as it is now.
TEST_F(JournalWindow, ADeletionOnAJournalChangedMeanwhileIsRefusedAndTold)
{
    const std::vector<JournalEntry> old{Entry(Day(1), "uno", 0, 6), Entry(Day(2), "due", 6, 6),
                                        Entry(Day(3), "tre", 63, 0)};
    const JournalEntry other = Entry(Day(4), "altra", 12, 12);
    struct Case {
        const char* what;
        std::vector<JournalEntry> after;
    };
    // In the second case the file has three records before and after, 390 bytes each time, so
    // comparing sizes would not notice the change; the contents have to be compared.
    const Case cases[] = {
        {"a reading saved", {old[0], old[1], old[2], other}},
        {"a reading saved and the first deleted: the same size", {old[1], old[2], other}},
        {"one deleted", {old[0], old[2]}},
    };
    for (const Case& c : cases) {
        QFile::remove(LogPath());
        EndProgram();
        Start(old);
        Open();
        // Written behind the program's back, after its load: the window still lists the three old
        // entries.
        folder.PutFile(QStringLiteral("QEL.LOG"), Bytes(c.after));
        ClickLine(1);
        ModalScript seen{Press(QStringLiteral("Yes")), Press(QStringLiteral("OK"))};
        Click(journal().bbElimina);
        WaitForJournal();
        ASSERT_EQ(seen.Seen().size(), 2u) << c.what;
        EXPECT_EQ(seen.Text(1),
                  LogPath() + QStringLiteral("\nIl giornale non è più quello mostrato: un'altra "
                                             "copia del programma lo ha modificato. Nessuna "
                                             "registrazione è stata eliminata; sceglierle di nuovo."))
            << c.what;
        EXPECT_EQ(Log(), Bytes(c.after)) << c.what << ": nothing written";
        EXPECT_EQ(journal().Entries().size(), c.after.size()) << c.what << ": the list shows the file again";
        EXPECT_EQ(ListLines().size(), static_cast<int>(c.after.size())) << c.what;

        // Chosen again, on what the file now holds, the line goes.
        ClickLine(0);
        ModalScript yes{Press(QStringLiteral("Yes"))};
        Click(journal().bbElimina);
        WaitForJournal();
        EXPECT_EQ(yes.Seen().size(), 1u) << c.what;
        EXPECT_EQ(Log(), Bytes(std::vector<JournalEntry>(c.after.begin() + 1, c.after.end()))) << c.what;
    }
}

TEST_F(JournalWindow, ADamagedSignIndexShowsNoSignAndNothingBreaks)
{
    // A record's index bytes may hold any value in a damaged file; no section answers them.
    Start({Entry(Day(1), "rotto", 200, 255)});
    Open();
    ClickLine(0);
    ASSERT_TRUE(journal().pnlR->isVisible());
    // The label stays empty instead of showing a text from outside the book.
    EXPECT_TRUE(journal().lblS_Su->text().isEmpty());
    Click(journal().sbSem);
    Click(journal().sbMuda);
    EXPECT_TRUE(journal().lblM_Su->text().isEmpty());
}

TEST_F(JournalWindow, OkEnterAndEscCloseTheModalWindow)
{
    Start({Entry(Day(1), "a", 0, 6)});
    // The order matters: the first way leaves the focus on "Elimina", and the next round checks
    // that the list has it again.
    const std::function<void()> closings[] = {
        [this] {
            // Left with "Elimina" focused, the window still opens at the list the next time.
            journal().bbElimina->setFocus();
            QTest::keyClick(journal().bbElimina, Qt::Key_Escape);
        },
        [this] { QTest::keyClick(journal().lstGrn, Qt::Key_Return); },
        [this] { Click(journal().bbOk); },
    };
    for (const auto& closing : closings) {
        // ShowModal returns only when the window is closed, so everything done to the open window
        // has to happen in this step, the closing included.
        ModalScript seen{[&](QWidget* modal) {
            ASSERT_EQ(modal, &journal());
            EXPECT_EQ(journal().focusWidget(), journal().lstGrn);
            ClickLine(0);
            EXPECT_TRUE(journal().pnlR->isVisible());
            closing();
        }};
        // All three ways give mrOk, Esc too, because the OK button is also the cancel button.
        EXPECT_EQ(journal().ShowModal(), mrOk);
        EXPECT_EQ(seen.Seen().size(), 1u);
        EXPECT_TRUE(journal().pnlR->isHidden());
    }
}

TEST_F(JournalWindow, OpenedFromTheMainWindowOpensTheSignsWindow)
{
    Start({Entry(Day(1), "a", 0, 6)});
    ASSERT_TRUE(w.frmQel->mnuG->isEnabled());
    QStringList opened;
    // The steps are nested: pressing "Segni..." in the first opens a second modal window, and the
    // second step answers it while the first is still waiting inside that Click. The checks after
    // it therefore run with the signs window already closed.
    ModalScript script{[&](QWidget* modal) {
                           opened << modal->windowTitle();
                           ASSERT_EQ(modal, &journal());
                           ClickLine(0);
                           // "Segni..." opens the signs window over this one, answered by the
                           // next step; its OK closes it.
                           Click(journal().sbSeg);
                           EXPECT_TRUE(journal().isVisible());
                           Click(journal().bbOk);
                       },
                       [&](QWidget* signs) {
                           opened << signs->windowTitle();
                           Press(QStringLiteral("hbOk"))(signs);
                       }};
    // Returns only after the journal window has closed, so both titles have been collected by
    // then.
    w.frmQel->mnuG->trigger();
    EXPECT_EQ(opened,
              (QStringList{"Qel (Edizione Linux): Giornale", "Qel (Edizione Linux): Segni Elementari"}));
    EXPECT_FALSE(journal().isVisible());
}

TEST_F(JournalWindow, AHundredThousandEntries)
{
    // At 130 bytes a record this is a file of 13,000,000 bytes.
    constexpr int kCount = 100'000;
    std::vector<JournalEntry> many;
    many.reserve(kCount);
    // The day stays between 1 and 28 so that it exists in every month, and the years run from 2000
    // to 2002 (99999 / 40000 is 2).
    for (int i = 0; i < kCount; ++i)
        many.push_back(Entry({2000 + i / 40000, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0}, "?", 0, 0));
    Start(many);
    Open();
    TfrmGiCo& g = journal();
    EXPECT_EQ(g.lstGrn->Count(), kCount);
    QTest::keyClick(g.lstGrn, Qt::Key_End);
    EXPECT_EQ(g.lstGrn->currentIndex().row(), kCount - 1);
    EXPECT_EQ(g.lstGrn->verticalScrollBar()->value(), g.lstGrn->verticalScrollBar()->maximum());
    // The last line must carry the last entry's own caption, which shows that the far end of the
    // list is really filled.
    EXPECT_EQ(g.lstGrn->currentIndex().data().toString(), EntryCaption(many.back()));
    EXPECT_TRUE(g.pnlR->isVisible());

    // All of them, selected with Ctrl+A, deleted at once.
    QTest::keyClick(g.lstGrn, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(g.lstGrn->SelectedLines().size(), static_cast<std::size_t>(kCount));
    ModalScript seen{Press(QStringLiteral("Yes"))};
    Click(g.bbElimina);
    WaitForJournal();
    // One question for the whole selection, not one for each line.
    ASSERT_EQ(seen.Seen().size(), 1u);
    EXPECT_EQ(seen.Text(), QStringLiteral("Eliminare le registrazioni.."));
    EXPECT_FALSE(QFile::exists(LogPath()));
    EXPECT_EQ(g.lstGrn->Count(), 0);
}

TEST(JournalBitButton, KeysFrameAndGlyph)
{
    Form form;
    form.SetClientSize(200, 100);
    auto* ok = new TBitBtn(&form);
    ok->setGeometry(10, 10, 85, 28);
    ok->setText(QStringLiteral("OK"));
    ok->SetDefault(true);
    ok->SetCancel(true);
    ok->SetGlyphSize(18);
    // The button asks for its picture at the scale it paints at, so it is given a function and not
    // a finished image.
    ok->SetGlyph([](int scale) { return TickGlyph(scale); });
    auto* other = new TBitBtn(&form);
    other->setGeometry(100, 10, 85, 28);
    other->setText(QStringLiteral("Altro"));
    int okClicks = 0, otherClicks = 0;
    QObject::connect(ok, &TBitBtn::clicked, [&] { ++okClicks; });
    QObject::connect(other, &TBitBtn::clicked, [&] { ++otherClicks; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Enter presses the default button until another button has the focus; Esc the cancel one.
    EXPECT_TRUE(ok->Active());
    // The result tells whether a button took the key.
    EXPECT_TRUE(form.OfferDialogKey(Qt::Key_Return, {}));
    EXPECT_EQ(okClicks, 1);
    other->setFocus();
    // The focus moves the role of the default button: while another button has it, Enter presses
    // that one.
    EXPECT_FALSE(ok->Active());
    EXPECT_TRUE(other->Active());
    EXPECT_TRUE(form.OfferDialogKey(Qt::Key_Return, {}));
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(form.OfferDialogKey(Qt::Key_Escape, {}));
    // Esc goes to the cancel button even though the focus is on the other, which makes the second
    // click of OK.
    EXPECT_EQ(okClicks, 2);
    ok->setEnabled(false);
    // A disabled cancel button does not take Esc, and the form reports the key as not used.
    EXPECT_FALSE(form.OfferDialogKey(Qt::Key_Escape, {}));

    // The active button wears a black frame; a disabled one shows the greyed glyph.
    other->clearFocus();
    const QImage enabledFace = other->grab().toImage();
    // Without the focus the button is no longer active, so its corner shows the highlight of the
    // bevel and no black frame.
    EXPECT_EQ(FromQColor(enabledFace.pixelColor(0, 0)), clBtnHighlight);
    const QImage disabledFace = ok->grab().toImage();
    // The tick is the only green thing on the button. With the margin of 60 used for the glyph
    // strips, one green pixel would mean that the normal picture was painted.
    bool greenShown = false;
    for (int y = 0; y < disabledFace.height(); ++y)
        for (int x = 0; x < disabledFace.width(); ++x) {
            const QColor p = disabledFace.pixelColor(x, y);
            greenShown = greenShown || p.green() > p.red() + 60;
        }
    EXPECT_FALSE(greenShown);
    ok->setEnabled(true);
    const QImage activeFace = ok->grab().toImage();
    EXPECT_EQ(FromQColor(activeFace.pixelColor(0, 0)), clBlack);
    // The black frame takes the outermost pixel and the bevel moves in by one, so the highlight is
    // now at (1, 1) instead of (0, 0).
    EXPECT_EQ(FromQColor(activeFace.pixelColor(1, 1)), clBtnHighlight);
}

namespace {

// A second copy of the program on the same journal: a process of its own that saves and
// deletes as this window does. Waits for it and gives its report, one line an operation.
QStringList RunPeer(const QString& log, const QStringList& arguments)
{
    // Blocks until the peer has ended, for a minute at most, so its work on the file is complete
    // when this returns.
    QProcess peer;
    peer.start(QStringLiteral(QEL_JOURNAL_PEER), QStringList{log} + arguments);
    EXPECT_TRUE(peer.waitForFinished(60000)) << peer.errorString().toStdString();
    EXPECT_EQ(peer.exitCode(), 0);
    return QString::fromLatin1(peer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads the file itself and not the window's list, so it tells what is really stored. The
// questions are taken byte for byte with no code applied, so the names used in these tests are
// plain ASCII.
QStringList Questions(const QString& log)
{
    QStringList out;
    for (const JournalEntry& e : ReadJournalFile(ToFsPath(log)).entries)
        out << QString::fromLatin1(e.Question.data(), static_cast<qsizetype>(e.Question.size()));
    return out;
}

// The questions of the peer's lines that begin with the word.
QStringList Reported(const QStringList& lines, const QString& word)
{
    // A line "saved b1" asked for with "saved" gives "b1": the word and the one space after it are
    // cut off.
    QStringList out;
    for (const QString& line : lines)
        if (line.startsWith(word + QLatin1Char(' ')))
            out << line.mid(word.size() + 1);
    return out;
}

std::vector<JournalEntry> OldEntries(int count)
{
    // The questions old0, old1 and so on are unique, so a reading can be followed by name while
    // its line number changes.
    std::vector<JournalEntry> old;
    for (int i = 0; i < count; ++i)
        old.push_back(Entry(Day(1 + i % 28, 10, i % 60), "old" + std::to_string(i),
                            static_cast<HexagramIndex>(i % 64), static_cast<HexagramIndex>(i % 64)));
    return old;
}

} // namespace

// What the other copy does between this window's load and its deletion: whatever it is, none of
// its readings is lost, nothing it deleted comes back, and this window is told when it must
// choose again.
TEST_F(JournalWindow, TwoCopiesOnOneJournalLoseNothing)
{
    struct Case {
        const char* what;
        std::vector<QStringList> peer; // the other copy's commands, one run each
        // Any change by the other copy, even one that leaves the wanted line alone, must make the
        // deletion be refused.
        bool refused;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"a reading saved", {{"save", "b1"}}, true},
        {"a reading saved, then one deleted: the same size", {{"save", "b1"}, {"delete", "0"}}, true},
        {"one deleted", {{"delete", "3"}}, true},
    };
    for (const Case& c : cases) {
        QFile::remove(LogPath());
        EndProgram();
        Start(OldEntries(5));
        Open();
        QStringList saved, deleted;
        for (const QStringList& command : c.peer) {
            const QStringList report = RunPeer(LogPath(), command);
            saved += Reported(report, QStringLiteral("saved"));
            deleted += Reported(report, QStringLiteral("deleted"));
        }
        // Taken after the peer has finished and before the deletion, so a difference later can
        // only come from this window.
        const QByteArray before = Log();
        // "old2", at line 2 of what the window read.
        ClickLine(2);
        ModalScript seen{Press(QStringLiteral("Yes"))};
        // The message is queued only where a refusal is expected; otherwise the question must be
        // the only dialog.
        if (c.refused)
            seen.Press(QStringLiteral("OK"));
        Click(journal().bbElimina);
        WaitForJournal();
        ASSERT_EQ(seen.Seen().size(), c.refused ? 2u : 1u) << c.what;
        if (c.refused) {
            EXPECT_TRUE(seen.Text(1).contains(QStringLiteral("un'altra copia del programma"))) << c.what;
            EXPECT_EQ(Log(), before) << c.what;
            // Chosen again on the file as it now is.
            const int line = static_cast<int>(Questions(LogPath()).indexOf(QStringLiteral("old2")));
            ASSERT_GE(line, 0) << c.what;
            ClickLine(line);
            ModalScript yes{Press(QStringLiteral("Yes"))};
            Click(journal().bbElimina);
            WaitForJournal();
            EXPECT_EQ(yes.Seen().size(), 1u) << c.what;
        }
        const QStringList now = Questions(LogPath());
        EXPECT_FALSE(now.contains(QStringLiteral("old2"))) << c.what;
        for (const QString& q : saved)
            EXPECT_TRUE(now.contains(q)) << c.what << ": " << q.toStdString() << " lost";
        for (const QString& q : deleted)
            EXPECT_FALSE(now.contains(q)) << c.what << ": " << q.toStdString() << " back";
        // One of the five goes here, and the peer's work is added. In the third case that is 5 - 1
        // + 1 - 1 = 4, in the fourth 5 - 1 + 0 - 1 = 3.
        EXPECT_EQ(now.size(), 5 - 1 + saved.size() - deleted.size()) << c.what;
        EXPECT_EQ(journal().Entries().size(), static_cast<std::size_t>(now.size())) << c.what;
    }
}

// The two copies at work at the same moment: the other one saves while this one deletes, then
// deletes while this one saves.
TEST_F(JournalWindow, TwoCopiesAtWorkTogetherKeepEveryConfirmedReading)
{
    Start(OldEntries(40));
    Open();
    {
        QProcess peer;
        // The peer runs beside this loop and is not waited for here; the two programs are meant to
        // meet at the journal.
        peer.start(QStringLiteral(QEL_JOURNAL_PEER), {LogPath(), "saves", "b", "150", "4"});
        ASSERT_TRUE(peer.waitForStarted());
        QStringList gone;
        int refused = 0;
        // Until the other copy is done, and a few deletions in any case.
        while (peer.state() != QProcess::NotRunning || gone.size() < 5) {
            // The first old reading by the file as it is at this moment. The window's list may be
            // older, so the number can point at another entry there or past its end.
            const int line =
                static_cast<int>(Questions(LogPath()).indexOf(QRegularExpression(QStringLiteral("old.*"))));
            const std::size_t held = journal().Entries().size();
            // No old reading is left to delete, so the loop ends even if the peer is still saving.
            if (line < 0)
                break;
            if (static_cast<std::size_t>(line) >= held) {
                // Not yet in the list: the window catches up as on every refusal.
                runner().Load();
                WaitForJournal();
                continue;
            }
            // The name comes from the window's own list, since that is what the click selects, and
            // it is copied before the deletion changes the list.
            const QString question = QString::fromLatin1(
                journal().Entries()[static_cast<std::size_t>(line)].Question.data(),
                static_cast<qsizetype>(journal().Entries()[static_cast<std::size_t>(line)].Question.size()));
            ClickLine(line);
            // Refused when the other copy wrote meanwhile: then a message says so.
            ModalScript seen{Press(QStringLiteral("Yes"))};
            // Whether a second dialog comes depends on the timing, so its answer is optional.
            seen.ThenIfAny(Press(QStringLiteral("OK")));
            Click(journal().bbElimina);
            WaitForJournal();
            // One dialog means that the question was answered and the reading deleted; a second
            // one is the refusal, after which nothing was removed and the next round tries again.
            if (seen.Seen().size() == 1)
                gone << question;
            else
                ++refused;
            // Waits a millisecond at most and lets QProcess notice that the peer has ended, which
            // the condition of the loop depends on.
            peer.waitForFinished(1);
        }
        // The result is not looked at because it is also false when the process had already ended.
        // The state on the next line decides.
        peer.waitForFinished(60000);
        ASSERT_EQ(peer.state(), QProcess::NotRunning);
        const QStringList saved =
            Reported(QString::fromLatin1(peer.readAllStandardOutput()).split(QLatin1Char('\n')),
                     QStringLiteral("saved"));
        EXPECT_FALSE(gone.isEmpty());
        // The peer was asked for 150 saves, and each must have been carried out in spite of the
        // deletions made here.
        EXPECT_EQ(saved.size(), 150);
        const QStringList now = Questions(LogPath());
        for (const QString& q : saved)
            EXPECT_TRUE(now.contains(q)) << q.toStdString() << " lost";
        for (const QString& q : gone)
            EXPECT_FALSE(now.contains(q)) << q.toStdString() << " back";
        // The numbers change from run to run with the timing, so they are printed and not checked.
        std::printf("%lld deletions, %d refused, while the other copy saved\n",
                    static_cast<long long>(gone.size()), refused);
    }
    {
        QProcess peer;
        peer.start(QStringLiteral(QEL_JOURNAL_PEER), {LogPath(), "deletes", "old", "20"});
        ASSERT_TRUE(peer.waitForStarted());
        Reading reading;
        reading.suitNames = {"Cuori", "Quadri", "Fiori", "Picche", "Cuori", "Quadri"};
        QStringList saved;
        // At least 30 saves, and more for as long as the peer is still deleting, so that the two
        // overlap up to its end.
        for (int i = 0; i < 30 || peer.state() != QProcess::NotRunning; ++i) {
            const QString question = QStringLiteral("a%1").arg(i);
            bool ok = false;
            // Each save asks for the code again, so each round needs a script of its own.
            ModalScript code{Press(QStringLiteral("hbOK"))};
            // Only a save reported as done is noted, and every one so noted must be found in the
            // file afterwards.
            ok = SaveReading(reading, question);
            if (ok)
                saved << question;
            peer.waitForFinished(1);
        }
        peer.waitForFinished(60000);
        ASSERT_EQ(peer.state(), QProcess::NotRunning);
        const QStringList deleted =
            Reported(QString::fromLatin1(peer.readAllStandardOutput()).split(QLatin1Char('\n')),
                     QStringLiteral("deleted"));
        EXPECT_EQ(deleted.size(), 20);
        // Read once the peer has ended and the last save has returned, so nothing changes the file
        // between this and the checks below.
        const QStringList now = Questions(LogPath());
        EXPECT_GE(saved.size(), 30);
        for (const QString& q : saved)
            EXPECT_TRUE(now.contains(q)) << q.toStdString() << " confirmed but not in the file";
        for (const QString& q : deleted)
            EXPECT_FALSE(now.contains(q)) << q.toStdString() << " back";
        // The window lists what the file holds once it has read it again.
        runner().Load();
        WaitForJournal();
        EXPECT_EQ(journal().Entries().size(), static_cast<std::size_t>(now.size()));
    }
}
