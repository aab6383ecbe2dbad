/*
 * Checks dealing and shuffling, from card number to finished reading. Of makes a card from suit
 * and rank, DealOf puts chosen cards at the front of a deck and starts the deal, and TurnAll turns
 * six cards, checking each step; the tests then read the lines and sign numbers left in the
 * Reading. The shuffle tests feed ShuffleDeck from FixedRandom, whose known draws make the order
 * exact, or from ClockRandom, where they check just the permutation.
 */
#include "core/oracle/Deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Plays back a fixed list of draws, over and over.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::vector<int> draws) : m_draws(std::move(draws)) {}
    void Seed() override { ++seeds; }
    int Below(int n) override
    {
        // Each draw must range over the whole deck; a shuffle that narrowed its range from place
        // to place would fail here.
        EXPECT_EQ(n, kDeckSize);
        return m_draws[m_next++ % m_draws.size()];
    }
    int seeds = 0;

private:
    std::vector<int> m_draws;
    std::size_t m_next = 0;
};

constexpr Card Of(Suit suit, int rank)
{
    // Six cards to a suit, in the order of the enum: Quadri 3 is 1 * 6 + 3 = 9.
    return static_cast<Card>(static_cast<int>(suit) * 6 + rank);
}

Reading DealOf(const std::vector<Card>& firstSix)
{
    Reading r;
    // The whole deck is filled first, so later places may repeat the chosen cards. TurnAll reads
    // the first six places and never meets the repeats.
    for (int i = 0; i < kDeckSize; ++i)
        r.deck[i] = static_cast<Card>(i);
    std::copy(firstSix.begin(), firstSix.end(), r.deck.begin());
    StartDeal(r);
    return r;
}

bool TurnAll(Reading& r)
{
    bool complete = false;
    for (int i = 0; i < kLineCount; ++i) {
        auto turned = TurnNextCard(r);
        EXPECT_TRUE(turned);
        EXPECT_EQ(turned->card, r.deck[i]);
        complete = turned->complete;
        EXPECT_EQ(complete, i == kLineCount - 1);
    }
    return complete;
}

} // namespace

TEST(Deck, SuitsAndNames)
{
    EXPECT_EQ(SuitOf(0), Suit::Cuori);
    EXPECT_EQ(SuitOf(5), Suit::Cuori);
    EXPECT_EQ(SuitOf(6), Suit::Quadri);
    EXPECT_EQ(SuitOf(17), Suit::Fiori);
    EXPECT_EQ(SuitOf(23), Suit::Picche);
    EXPECT_EQ(SuitName(Suit::Cuori), "Cuori");
    EXPECT_EQ(SuitName(Suit::Quadri), "Quadri");
    EXPECT_EQ(SuitName(Suit::Fiori), "Fiori");
    EXPECT_EQ(SuitName(Suit::Picche), "Picche");
}

TEST(Deck, IntPower)
{
    struct Case {
        int base, exponent, result;
    };
    // An exponent of 0 or below gives 1; 1 << 30 is the highest power of two a 32-bit int holds.
    for (const Case c :
         {Case{2, 0, 1}, {2, -3, 1}, {2, 1, 2}, {2, 5, 32}, {3, 4, 81}, {-2, 3, -8}, {2, 30, 1 << 30}})
        EXPECT_EQ(IntPower(c.base, c.exponent), c.result) << c.base << "^" << c.exponent;
}

TEST(Deck, WorkedExampleTurningOrderFixesTheLines)
{
    Reading r = DealOf({Of(Suit::Cuori, 0), Of(Suit::Quadri, 3), Of(Suit::Fiori, 5), Of(Suit::Picche, 1),
                        Of(Suit::Quadri, 0), Of(Suit::Fiori, 2)});
    ASSERT_TRUE(TurnAll(r));
    // Cuori gives 0 and changes to 1, Fiori gives 1 and changes to 0; Quadri stays 1 and Picche
    // stays 0.
    EXPECT_EQ(r.lines, (std::array<LineValue, 6>{0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(r.changedLines, (std::array<LineValue, 6>{1, 1, 0, 0, 1, 0}));
    // The first card turned is the lowest bit: 2 + 4 + 16 + 32 = 54, and after the change 1 + 2 +
    // 16 = 19.
    EXPECT_EQ(r.signIndex, 54);
    EXPECT_EQ(r.changedIndex, 19);
    EXPECT_TRUE(r.moving);
    EXPECT_EQ(r.suitNames,
              (std::array<ShortString, 6>{"Cuori", "Quadri", "Fiori", "Picche", "Quadri", "Fiori"}));
    EXPECT_EQ(r.turnedCount, 6);
}

TEST(Deck, WholeSuitDeals)
{
    struct Case {
        Suit suit;
        int sign, changed;
        bool moving;
    };
    for (const Case c : {Case{Suit::Fiori, 63, 0, true},
                         {Suit::Cuori, 0, 63, true},
                         {Suit::Quadri, 63, 63, false},
                         {Suit::Picche, 0, 0, false}}) {
        std::vector<Card> six;
        for (int k = 0; k < 6; ++k)
            six.push_back(Of(c.suit, k));
        Reading r = DealOf(six);
        ASSERT_TRUE(TurnAll(r));
        EXPECT_EQ(r.signIndex, c.sign) << SuitName(c.suit);
        EXPECT_EQ(r.changedIndex, c.changed) << SuitName(c.suit);
        EXPECT_EQ(r.moving, c.moving) << SuitName(c.suit);
    }
}

TEST(Deck, StillSuitsOnlyLeaveTheSignUnchanged)
{
    Reading r = DealOf({Of(Suit::Quadri, 0), Of(Suit::Picche, 1), Of(Suit::Picche, 2), Of(Suit::Quadri, 3),
                        Of(Suit::Picche, 4), Of(Suit::Quadri, 5)});
    ASSERT_TRUE(TurnAll(r));
    EXPECT_FALSE(r.moving);
    EXPECT_EQ(r.signIndex, 1 + 8 + 32);
    EXPECT_EQ(r.changedIndex, r.signIndex);
}

TEST(Deck, NoSeventhTurnAndAFreshDealStartsOver)
{
    // Six Cuori leave moving true after the last turn, so the later check that it is false shows
    // StartDeal clearing it.
    Reading r = DealOf({0, 1, 2, 3, 4, 5});
    ASSERT_TRUE(TurnAll(r));
    EXPECT_FALSE(TurnNextCard(r));
    EXPECT_EQ(r.turnedCount, 6);

    StartDeal(r);
    EXPECT_EQ(r.turnedCount, 0);
    EXPECT_FALSE(r.moving);
    auto first = TurnNextCard(r);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->card, r.deck[0]);
}

TEST(Deck, ShuffleIsTenPassesOfExchanges)
{
    // Every draw 0: each pass swaps place j with place 0 in turn, which moves every card one
    // place up (the last to the front); ten passes move them ten places.
    FixedRandom zeros({0});
    Deck deck{};
    ShuffleDeck(deck, zeros);
    // One seeding serves the whole shuffle, not one for each pass.
    EXPECT_EQ(zeros.seeds, 1);
    for (int i = 0; i < kDeckSize; ++i)
        EXPECT_EQ(deck[i], (i + kDeckSize - 10) % kDeckSize) << i;

    // Drawing j itself at place j swaps nothing.
    std::vector<int> identity(kDeckSize);
    for (int j = 0; j < kDeckSize; ++j)
        identity[j] = j;
    FixedRandom same(identity);
    // The deck still holds the order from the shuffle above, so finding 0, 1, 2... shows that
    // ShuffleDeck lays the cards out anew before its passes.
    ShuffleDeck(deck, same);
    for (int i = 0; i < kDeckSize; ++i)
        EXPECT_EQ(deck[i], i);
}

TEST(Deck, ShuffleIsAlwaysAPermutation)
{
    ClockRandom clock;
    for (int round = 0; round < 200; ++round) {
        Deck deck{};
        ShuffleDeck(deck, clock);
        Deck sorted = deck;
        std::sort(sorted.begin(), sorted.end());
        // Sorted cards match their places only if none was lost or doubled.
        for (int i = 0; i < kDeckSize; ++i)
            ASSERT_EQ(sorted[i], i);
    }
    // A source that strays out of range still leaves a permutation.
    FixedRandom wild({-1, 24, 1000, -77, 5});
    Deck deck{};
    ShuffleDeck(deck, wild);
    std::sort(deck.begin(), deck.end());
    for (int i = 0; i < kDeckSize; ++i)
        EXPECT_EQ(deck[i], i);
}
