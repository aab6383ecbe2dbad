/*
 * Builds repeatable journals for the benchmarks and writes them to disk. Each entry gets six
 * randomly drawn suits, the two signs they give, a scrambled question and a save time later than
 * the one before. The finished list is then encoded record by record into a file that replaces any
 * earlier one.
 */
#include "bench/BenchJournal.h"

#include "core/journal/JournalCode.h"
#include "core/oracle/Deck.h"

#include <array>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace {

// Windows-1252, as the program stores its texts.
constexpr std::array<std::string_view, 8> kQuestions = {
    "Che cosa mi porter\xe0 il nuovo lavoro?",
    "Devo partire in primavera o aspettare l'autunno?",
    "Come andr\xe0 la riunione di domani con la famiglia di Lucia?",
    "\xc8 il momento giusto per vendere la casa al mare?",
    "Riuscir\xf2 a finire il libro entro l'anno?",
    "Che cosa devo sapere su questa amicizia?",
    "Conviene accettare l'offerta?",
    "Quale strada scegliere dopo gli esami di maturit\xe0, l'universit\xe0 o il viaggio?",
};

} // namespace

JournalEntries MakeBenchJournal(std::size_t count)
{
    // The fixed seed and plain remainders, with no library distribution, keep the draws
    // repeatable. Each entry draws six suits, then the question, then the time step; changing that
    // order changes the journals. A shorter journal equals the start of a longer one.
    std::mt19937 random(20240611);
    const JournalCode code("cielo e terra");
    JournalEntries journal;
    journal.reserve(count);
    // From 3 January 1995 at 09:00, a little later each time.
    double savedAt = SavedAtFromCivil({1995, 1, 3, 9, 0, 0, 0});
    for (std::size_t i = 0; i < count; ++i) {
        std::array<LineValue, kLineCount> lines{};
        std::array<LineValue, kLineCount> changed{};
        Reading reading;
        for (int line = 0; line < kLineCount; ++line) {
            const auto suit = static_cast<Suit>(random() % 4);
            const SuitLine value = LineOf(suit);
            lines[line] = value.dealt;
            changed[line] = value.changed;
            reading.moving = reading.moving || value.moving;
            reading.suitNames[line] = ShortString(SuitName(suit));
        }
        reading.signIndex = SignOf(lines);
        reading.changedIndex = SignOf(changed);
        const std::string_view question = kQuestions[random() % kQuestions.size()];
        // Steps are in days: a draw of 0 adds 0.02, about 29 minutes, and 999 adds 0.1865, about
        // four and a half hours.
        savedAt += 0.02 + static_cast<double>(random() % 1000) / 6000.0;
        journal.push_back(MakeJournalEntry(reading, ApplyJournalCode(code, question), savedAt));
    }
    return journal;
}

bool WriteBenchJournal(const std::filesystem::path& path, const JournalEntries& journal)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const JournalEntry& entry : journal) {
        const JournalRecord record = EncodeJournalEntry(entry);
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    // Closing flushes the buffer, so a late write error still reaches the result below.
    out.close();
    return static_cast<bool>(out);
}
