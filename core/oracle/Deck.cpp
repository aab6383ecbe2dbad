/*
 * Shuffles the deck and turns its first six cards into the lines of a sign and of the sign it
 * changes into. StartDeal resets a Reading, then six calls of TurnNextCard fill it through SuitOf
 * and LineOf, and the sixth derives both indexes with SignOf. ShuffleDeck draws its numbers from a
 * RandomSource, such as ClockRandom.
 */
#include "core/oracle/Deck.h"

#include <chrono>
#include <utility>

namespace {

constexpr std::array<std::string_view, 4> kSuitNames{"Cuori", "Quadri", "Fiori", "Picche"};

// Indexed by the Suit value, so the rows must keep the enum's order.
constexpr std::array<SuitLine, 4> kSuitLines{{
    {0, 1, true},  // Cuori
    {1, 1, false}, // Quadri
    {1, 0, true},  // Fiori
    {0, 0, false}, // Picche
}};

} // namespace

std::string_view SuitName(Suit suit)
{
    return kSuitNames[static_cast<std::size_t>(suit) % kSuitNames.size()];
}

SuitLine LineOf(Suit suit)
{
    return kSuitLines[static_cast<std::size_t>(suit) % kSuitLines.size()];
}

std::int32_t IntPower(std::int32_t base, std::int32_t exponent)
{
    std::int32_t result = 1;
    for (std::int32_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

HexagramIndex SignOf(const std::array<LineValue, kLineCount>& lines)
{
    std::int32_t sum = 0;
    for (int i = 0; i < kLineCount; ++i)
        if (lines[i] == 1)
            sum += IntPower(2, i);
    return static_cast<HexagramIndex>(sum);
}

void ClockRandom::Seed()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the upper half of the count into the 32 bits the engine's seed keeps.
    m_engine.seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
}

int ClockRandom::Below(int n)
{
    // The distribution includes both ends, hence n - 1; n must be at least 1.
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

void ShuffleDeck(Deck& deck, RandomSource& random)
{
    for (int i = 0; i < kDeckSize; ++i)
        deck[i] = static_cast<Card>(i);
    random.Seed();
    for (int pass = 0; pass < 10; ++pass) {
        for (int j = 0; j < kDeckSize; ++j) {
            int r = random.Below(kDeckSize);
            // A source that strays out of range must not take the deck with it.
            if (r < 0 || r >= kDeckSize)
                r = ((r % kDeckSize) + kDeckSize) % kDeckSize;
            std::swap(deck[j], deck[r]);
        }
    }
}

void StartDeal(Reading& reading)
{
    // The old lines and indexes stay in place until the turns overwrite them.
    reading.turnedCount = 0;
    reading.moving = false;
}

std::optional<TurnResult> TurnNextCard(Reading& reading)
{
    if (reading.turnedCount >= kLineCount)
        return std::nullopt;
    const int position = reading.turnedCount;
    const Card card = reading.deck[position];
    // Card 14 is suit 14 / 6 = 2, Fiori: dealt 1, changed 0. A suit that does not move stores the
    // same value in both.
    const Suit suit = SuitOf(card);
    const SuitLine line = LineOf(suit);
    if (line.moving)
        reading.moving = true;
    reading.suitNames[position] = ShortString(SuitName(suit));
    reading.lines[position] = line.dealt;
    reading.changedLines[position] = line.changed;
    reading.turnedCount = static_cast<std::uint8_t>(position + 1);
    if (reading.turnedCount < kLineCount)
        return TurnResult{card, false};
    reading.signIndex = SignOf(reading.lines);
    reading.changedIndex = SignOf(reading.changedLines);
    return TurnResult{card, true};
}
