#pragma once

#include "core/oracle/ShortString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

// A card of the 24-card deck: suit = card / kRankCount, rank = card % kRankCount (0 the eight
// to 5 the king).
using Card = std::uint8_t;
using LineValue = std::uint8_t;
// Sum of 2^i over the lines i of value 1, line 0 (the bottom one) the lowest bit.
using HexagramIndex = std::uint8_t;

inline constexpr int kSuitCount = 4;
inline constexpr int kRankCount = 6;
inline constexpr int kDeckSize = kSuitCount * kRankCount;
inline constexpr int kLineCount = 6;

enum class Suit : std::uint8_t { Cuori = 0, Quadri = 1, Fiori = 2, Picche = 3 };

using Deck = std::array<Card, kDeckSize>;

constexpr Suit SuitOf(Card card)
{
    return static_cast<Suit>(card / kRankCount);
}

// 0 for the eight to 5 for the king.
constexpr int RankOf(Card card)
{
    return card % kRankCount;
}
std::string_view SuitName(Suit suit);

// Cuori and Fiori are the moving suits: they flip their line.
struct SuitLine {
    LineValue dealt;
    LineValue changed;
    bool moving;
};
SuitLine LineOf(Suit suit);

// The one consultation in progress.
struct Reading {
    Deck deck{};
    std::uint8_t turnedCount = 0;
    std::array<LineValue, kLineCount> lines{};
    std::array<LineValue, kLineCount> changedLines{};
    std::array<ShortString, kLineCount> suitNames{};
    bool moving = false;
    HexagramIndex signIndex = 0;
    HexagramIndex changedIndex = 0;
};

// An exponent of 0 or less gives 1.
std::int32_t IntPower(std::int32_t base, std::int32_t exponent);

HexagramIndex SignOf(const std::array<LineValue, kLineCount>& lines);

// Where the shuffle's randomness comes from, so that tests can fix it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Called at the start of every shuffle.
    virtual void Seed() {}
    // A uniformly distributed integer in 0..n-1.
    virtual int Below(int n) = 0;
};

// The program's source: reseeded from a high-resolution clock at every shuffle.
class ClockRandom final : public RandomSource {
public:
    void Seed() override;
    int Below(int n) override;

private:
    std::mt19937 m_engine;
};

// Ten passes, each exchanging every place with a place drawn from all 24.
void ShuffleDeck(Deck& deck, RandomSource& random);

// What "Dai carte" resets before the first turn.
void StartDeal(Reading& reading);

struct TurnResult {
    Card card;
    bool complete; // this was the sixth card: signIndex and changedIndex are set
};

// Turns Deck[turnedCount] into the next line. Nothing happens once six cards are turned.
std::optional<TurnResult> TurnNextCard(Reading& reading);
