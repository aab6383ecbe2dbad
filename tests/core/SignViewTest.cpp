/*
 * Presses the buttons of the sign view in many orders and checks what SignViewState answers and
 * what it remembers. The state reads no text itself: each call returns a SignViewUpdate whose
 * queries say what to read, and RunSignQuery then fetches that from a book. Most tests therefore
 * compare only the queries, written as short words, and the last one runs them against a small
 * book. A reading or a journal entry has to be shown first, since until then the text buttons do
 * nothing.
 */
#include "core/view/SignViewState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kind = SignQuery::Kind;

// Sign 5 files its line texts under Cuori and Fiori in turn; sign 9 is the changed sign.
const TextBook kBook =
    ParseTextBook("[6]\r\nSei\r\nsopra\r\nsotto\r\nint\r\n-\r\nSentenza del sei.\r\n"
                  "[Immagine]\r\nImmagine del sei.\r\n"
                  "[Cuori all'inizio]\r\nSei, 1.\r\n[Fiori al secondo posto]\r\nSei, 2.\r\n"
                  "[Cuori al terzo posto]\r\nSei, 3.\r\n[Fiori al quarto posto]\r\nSei, 4.\r\n"
                  "[Cuori al quinto posto]\r\nSei, 5.\r\n[Fiori alla fine]\r\nSei, 6.\r\n"
                  "[10]\r\nDieci\r\nsu\r\ngiu\r\nint\r\n-\r\nSentenza del dieci.\r\n"
                  "[Immagine]\r\nImmagine del dieci.\r\n");

// The sign numbers count from 0 while the book's headings count from 1, so 5 is the section "[6]"
// and 9 is "[10]". The flag says whether any line moves.
constexpr SignPair kMoving{5, 9, true};
// With no moving line the changed sign is the sign itself.
constexpr SignPair kStill{5, 5, false};

// A query as a short word, for tables: "S5:Sentenza", "M9:Header", "S5:Line3".
std::string Word(const SignQuery& q)
{
    // Indexed by the value of Kind, so the names must stay in the order in which Kind declares its
    // values.
    static const char* kinds[] = {"Header", "Sentenza", "Immagine", "Line"};
    std::string word = (q.sign == ShownSign::Segno ? "S" : "M") + std::to_string(q.index) + ":" +
                       kinds[static_cast<int>(q.kind)];
    // Only line texts have a position worth showing; for the other kinds it is left out, so their
    // words do not depend on it.
    if (q.kind == Kind::LineText)
        word += std::to_string(q.position);
    return word;
}

// Keeps the order of the queries, so a comparison with these words checks the order of reading
// too.
std::vector<std::string> Words(const SignViewUpdate& update)
{
    std::vector<std::string> words;
    for (const SignQuery& q : update.queries)
        words.push_back(Word(q));
    return words;
}

using Step = std::function<SignViewUpdate(SignViewState&)>;

// The step runs later than it is made, on whichever view the test passes in, so it keeps its
// argument by value. The makers below do the same.
Step Sign(ShownSign s)
{
    return [s](SignViewState& v) { return v.ShowSign(s); };
}
Step Segno(SignText t)
{
    return [t](SignViewState& v) { return v.ShowSegnoText(t); };
}
Step Muta(SignText t)
{
    return [t](SignViewState& v) { return v.ShowMutaText(t); };
}
// Positions count from 0 as well: Line(4) asks for the fifth line, which the book files under
// "[Cuori al quinto posto]".
Step Line(int p)
{
    return [p](SignViewState& v) { return v.ShowLine(p); };
}
// The sixth card turned: the main window shows its reading.
Step Turned(SignPair signs)
{
    return [signs](SignViewState& v) { return v.ShowReading(signs); };
}
// A line of the journal clicked.
Step Entry(SignPair signs)
{
    return [signs](SignViewState& v) { return v.ShowEntry(signs); };
}
const Step kFinish = [](SignViewState& v) { return v.Finish(); };
// "Dai carte".
const Step kDeal = [](SignViewState& v) {
    // A reset has no queries to compare, so an empty update is returned to fit the signature of
    // Step.
    v.ResetRecordedViews();
    return SignViewUpdate{};
};

} // namespace

TEST(SignView, ShowingASignReadsBothNamesAndSentenzeOnlyWhenLinesMove)
{
    SignViewState view;
    const SignViewUpdate moving = view.ShowReading(kMoving);
    EXPECT_EQ(Words(moving),
              (std::vector<std::string>{"S5:Header", "S5:Sentenza", "M9:Header", "M9:Sentenza"}));
    // The update also tells the window what to do with its buttons, apart from the texts to read.
    EXPECT_TRUE(moving.enable && moving.pressStart && moving.acted);

    // Without a moving line the Mutamento keeps whatever it held, and is not offered.
    EXPECT_EQ(Words(view.ShowEntry(kStill)), (std::vector<std::string>{"S5:Header", "S5:Sentenza"}));
    EXPECT_FALSE(view.ShowSign(ShownSign::Mutamento).acted);
    EXPECT_FALSE(view.ShowMutaText(SignText::Immagine).acted);
    EXPECT_FALSE(view.ShowSegnoText(SignText::Semi).acted);
    EXPECT_FALSE(view.ShowLine(2).acted);
    // A refused press must leave the state as it was, not just report that it did nothing.
    EXPECT_EQ(view.Shown(), ShownSign::Segno);
    EXPECT_FALSE(view.SemiShown());
    // "Sentenza" and "Immagine" still work.
    EXPECT_EQ(Words(view.ShowSegnoText(SignText::Immagine)), (std::vector<std::string>{"S5:Immagine"}));
    EXPECT_EQ(Words(view.ShowSegnoText(SignText::Sentenza)), (std::vector<std::string>{"S5:Sentenza"}));

    // Before any reading, and once cleared, no button reads anything.
    SignViewState empty;
    EXPECT_FALSE(empty.ShowSegnoText(SignText::Immagine).acted);
    view.Clear();
    // The same press worked on this view a moment ago, so it is Clear that took the sign away.
    EXPECT_FALSE(view.ShowSegnoText(SignText::Immagine).acted);
}

TEST(SignView, ButtonsActUnlessTheirViewIsTheRecordedOne)
{
    // The steps in before only bring the view to its starting point; the update of the last step
    // alone is compared.
    struct Case {
        const char* what;
        std::vector<Step> before;
        Step step;
        std::vector<std::string> reads; // what the last step reads
        // Kept apart from reads because a press can act without reading: turning to the other sign
        // shows texts that were fetched with the reading.
        bool acts;
    };
    // A text button acts when its view differs from the recorded one. Showing a reading fetches
    // the Sentenza without recording it, so the Sentenza button still acts afterwards. Immagine
    // pressed twice is recorded by the first press, and the second finds it there and asks for
    // nothing. Position buttons are not held back this way: Line(4) after Line(4) reads again.
    const Case cases[] = {
        {"Sentenza right after a reading reads it again",
         {Turned(kMoving)},
         Segno(SignText::Sentenza),
         {"S5:Sentenza"},
         true},
        {"Immagine twice reads once",
         {Turned(kMoving), Segno(SignText::Immagine)},
         Segno(SignText::Immagine),
         {},
         false},
        {"Semi again while shown changes nothing",
         {Turned(kMoving), Segno(SignText::Semi), Line(4)},
         Segno(SignText::Semi),
         {},
         false},
        {"a position always reads",
         {Turned(kMoving), Segno(SignText::Semi), Line(4)},
         Line(4),
         {"S5:Line4"},
         true},
        {"Mutamento's Immagine twice reads once",
         {Turned(kMoving), Muta(SignText::Immagine)},
         Muta(SignText::Immagine),
         {},
         false},
        {"the Mutamento's Sentenza is read from the changed sign",
         {Turned(kMoving)},
         Muta(SignText::Sentenza),
         {"M9:Sentenza"},
         true},
        {"a sign reads nothing", {Turned(kMoving)}, Sign(ShownSign::Mutamento), {}, true},
        {"the sign shown twice acts once",
         {Turned(kMoving), Sign(ShownSign::Mutamento)},
         Sign(ShownSign::Mutamento),
         {},
         false},
        {"a deal clears the recorded view",
         {Turned(kMoving), Segno(SignText::Immagine), kFinish, kDeal, Turned(kMoving)},
         Segno(SignText::Immagine),
         {"S5:Immagine"},
         true},
        {"an entry clears it",
         {Entry(kMoving), Muta(SignText::Immagine), Entry(kMoving)},
         Muta(SignText::Immagine),
         {"M9:Immagine"},
         true},
        {"None is no button", {Turned(kMoving)}, Segno(SignText::None), {}, false},
        {"the Mutamento has no Semi", {Turned(kMoving)}, Muta(SignText::Semi), {}, false},
    };
    for (const Case& c : cases) {
        // A new state for every row, so that no recorded view carries over from the one before.
        SignViewState view;
        for (const Step& step : c.before)
            step(view);
        const SignViewUpdate update = c.step(view);
        EXPECT_EQ(Words(update), c.reads) << c.what;
        EXPECT_EQ(update.acted, c.acts) << c.what;
    }
}

TEST(SignView, SemiStartAtInizioAndFollowTheirPosition)
{
    SignViewState view;
    view.ShowEntry(kMoving);
    SignViewUpdate update = view.ShowSegnoText(SignText::Semi);
    EXPECT_EQ(Words(update), (std::vector<std::string>{"S5:Line0"}));
    EXPECT_TRUE(update.pressFirstPosition);
    EXPECT_TRUE(view.SemiShown());
    // The key is the tail of a heading in the book, without the suit: "[Cuori all'inizio]" ends in
    // it, as "[Fiori al quarto posto]" ends in the key for position 3.
    EXPECT_EQ(view.SemiKey(), "inizio]");

    EXPECT_EQ(Words(view.ShowLine(3)), (std::vector<std::string>{"S5:Line3"}));
    EXPECT_EQ(view.SemiKey(), "quarto posto]");
    // Positions run from 0 to 5. One outside that range is refused, not brought to the nearest
    // end, so position 3 stays.
    EXPECT_FALSE(view.ShowLine(6).acted);
    EXPECT_FALSE(view.ShowLine(-1).acted);
    EXPECT_EQ(view.SemiPosition(), 3);

    // Leaving the Semi hides the positions; coming back starts at "inizio" again.
    view.ShowSegnoText(SignText::Immagine);
    EXPECT_FALSE(view.SemiShown());
    EXPECT_FALSE(view.ShowLine(2).acted) << "no position button is in sight";
    // Immagine has replaced Semi as the recorded view, so this press counts as a new one and acts.
    update = view.ShowSegnoText(SignText::Semi);
    EXPECT_EQ(Words(update), (std::vector<std::string>{"S5:Line0"}));
    EXPECT_EQ(view.SemiPosition(), 0);

    // The Mutamento and back: the Semi are still there.
    view.ShowSign(ShownSign::Mutamento);
    view.ShowSign(ShownSign::Segno);
    EXPECT_TRUE(view.SemiShown());

    // "Finito": the Segno with its Sentenza, the Semi hidden, the recorded views kept.
    view.ShowSign(ShownSign::Mutamento);
    update = view.Finish();
    EXPECT_TRUE(update.pressStart);
    EXPECT_TRUE(update.queries.empty());
    EXPECT_EQ(view.Shown(), ShownSign::Segno);
    EXPECT_EQ(view.SegnoText(), SignText::Sentenza);
    EXPECT_FALSE(view.SemiShown());
    // The text in front and the recorded view are separate values: after Finish the first is
    // Sentenza while the second is still Semi.
    EXPECT_EQ(view.SegnoView(), SignText::Semi);
    // The recorded sign is not kept like the views: it reads -1 here although the Mutamento was
    // shown just before.
    EXPECT_EQ(view.RecordedSign(), -1);
}

TEST(SignView, EachPositionNamesTheSuitItsTextIsFiledUnder)
{
    SignViewState view;
    view.ShowEntry(kMoving);
    // One block serves all the queries, so each must replace what the last one left; otherwise the
    // comparison with a single line would fail.
    TextBlock block;
    for (int p = 0; p < kLineCount; ++p) {
        // Position 0 comes with the Semi button itself. That press must be first, since ShowLine
        // acts only while the Semi are shown.
        const SignViewUpdate update = p == 0 ? view.ShowSegnoText(SignText::Semi) : view.ShowLine(p);
        ASSERT_EQ(update.queries.size(), 1U);
        const ShortString suit = RunSignQuery(kBook, update.queries[0], block);
        // The suit comes from the heading the text was found under: p = 1 finds "[Fiori al secondo
        // posto]", giving "Fiori" and the text "Sei, 2.".
        EXPECT_EQ(suit, p % 2 == 0 ? "Cuori" : "Fiori") << p;
        EXPECT_EQ(ShownLines(block), (std::vector<ShortString>{"Sei, " + std::to_string(p + 1) + "."})) << p;
    }

    // The other kinds read what their queries read, and give no suit.
    const std::pair<SignQuery, const char*> others[] = {
        {{ShownSign::Segno, 5, Kind::Header}, "Sei"},
        {{ShownSign::Segno, 5, Kind::Immagine}, "Immagine del sei."},
        {{ShownSign::Mutamento, 9, Kind::Sentenza}, "Sentenza del dieci."},
    };
    for (const auto& [query, first] : others) {
        // An empty suit marks a text that is not filed under one. The block still held a line text
        // before the first of these queries, so its first line also shows that it was filled anew.
        EXPECT_EQ(RunSignQuery(kBook, query, block), "");
        EXPECT_EQ(block[0], first);
    }
}
