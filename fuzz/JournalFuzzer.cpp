// Arbitrary bytes as QEL.LOG: the file is loaded as the program loads it, and every entry is
// shown through the journal window's view state, with the shipped book, under a few journal
// codes; each entry's question then presses the view's buttons in the order of its bytes.
#include "FuzzCheck.h"

#include "core/journal/JournalCode.h"
#include "core/journal/JournalFile.h"
#include "core/oracle/TextBook.h"
#include "core/view/SignViewState.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TextBook g_book;
fs::path g_folder;
fs::path g_journal;

// 31 December 9999 is day 3,652,059; the next midnight is the first value no date can hold.
constexpr double kEndOfDates = 3'652'060.0;
// Half a millisecond, as a fraction of a day, and some room for the rounding of large days.
constexpr double kHalfMs = 0.5 / 86'400'000.0;
constexpr double kSlack = 0.1 / 86'400'000.0;

void RemoveFolder()
{
    std::error_code error;
    fs::remove_all(g_folder, error);
}

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    QEL_FUZZ_CHECK(file);
    QEL_FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file.get()) == size);
}

bool SameEntry(const JournalEntry& a, const JournalEntry& b)
{
    return EncodeJournalEntry(a) == EncodeJournalEntry(b);
}

void CheckDate(double savedAt)
{
    const auto when = CivilFromSavedAt(savedAt);
    const bool inRange = std::isfinite(savedAt) && savedAt >= 1.0 && savedAt < kEndOfDates;
    if (!inRange) {
        QEL_FUZZ_CHECK(!when);
        return;
    }
    // Only the last half millisecond of 9999 may round up past the end.
    if (!when) {
        QEL_FUZZ_CHECK(savedAt >= kEndOfDates - kHalfMs - kSlack);
        return;
    }
    QEL_FUZZ_CHECK(when->year >= 1 && when->year <= 9999);
    QEL_FUZZ_CHECK(when->month >= 1 && when->month <= 12);
    QEL_FUZZ_CHECK(when->day >= 1 && when->day <= 31);
    QEL_FUZZ_CHECK(when->hour >= 0 && when->hour <= 23);
    QEL_FUZZ_CHECK(when->minute >= 0 && when->minute <= 59);
    QEL_FUZZ_CHECK(when->second >= 0 && when->second <= 59);
    QEL_FUZZ_CHECK(when->millisecond >= 0 && when->millisecond <= 999);
    // The date read back is the stored one to the nearest millisecond.
    QEL_FUZZ_CHECK(std::fabs(SavedAtFromCivil(*when) - savedAt) <= kHalfMs + kSlack);
}

void CheckEntry(const JournalEntry& entry)
{
    QEL_FUZZ_CHECK(entry.Question.size() <= kQuestionMax);
    for (const auto& suit : entry.SuitNames)
        QEL_FUZZ_CHECK(suit.size() <= kSuitNameMax);
    // Decoding what was encoded gives the same entry back.
    const JournalRecord record = EncodeJournalEntry(entry);
    QEL_FUZZ_CHECK(SameEntry(DecodeJournalEntry(record), entry));
    CheckDate(entry.SavedAt);
}

// What the view state holds, to tell whether an operation changed it.
struct ViewSnapshot {
    ShownSign shown;
    SignText segnoText, mutaText, segnoView, mutaView;
    int position, recordedSign;
    bool operator==(const ViewSnapshot&) const = default;
};

ViewSnapshot Snapshot(const SignViewState& view)
{
    return {view.Shown(),    view.SegnoText(),    view.MutaText(),    view.SegnoView(),
            view.MutaView(), view.SemiPosition(), view.RecordedSign()};
}

// The queries an update asks for, run as the window runs them into its one block: each reads
// one of the entry's signs, the Mutamento only when lines move, and each keeps to its block.
void RunUpdate(const SignViewState& view, const SignViewUpdate& update, const JournalEntry& entry)
{
    TextBlock block;
    for (const SignQuery& query : update.queries) {
        const bool segno = query.sign == ShownSign::Segno;
        QEL_FUZZ_CHECK(segno || entry.Moving);
        QEL_FUZZ_CHECK(query.index == (segno ? entry.SignIndex : entry.ChangedIndex));
        if (query.kind == SignQuery::Kind::LineText) {
            QEL_FUZZ_CHECK(segno && query.position == view.SemiPosition());
            QEL_FUZZ_CHECK(query.position >= 0 && query.position < kLineCount);
        }
        const ShortString suit = RunSignQuery(g_book, query, block);
        // The suit word is the five characters after the header's "[".
        QEL_FUZZ_CHECK(suit.size() <= 5);
        QEL_FUZZ_CHECK(query.kind == SignQuery::Kind::LineText || suit.empty());
        for (const auto& line : block)
            QEL_FUZZ_CHECK(line.size() <= kShortStringMax);
    }
}

// What the view promises between any two operations.
void CheckView(const SignViewState& view, const JournalEntry& entry)
{
    QEL_FUZZ_CHECK(view.HasSigns());
    QEL_FUZZ_CHECK(view.SemiPosition() >= 0 && view.SemiPosition() < kLineCount);
    QEL_FUZZ_CHECK(view.SemiKey() == PositionKey(view.SemiPosition()));
    // A reading without moving lines offers neither the Mutamento nor the Semi.
    if (!entry.Moving) {
        QEL_FUZZ_CHECK(view.Shown() == ShownSign::Segno);
        QEL_FUZZ_CHECK(!view.SemiShown());
        QEL_FUZZ_CHECK(view.MutaView() == SignText::None);
    }
    // A recorded view is the one its group's buttons select.
    QEL_FUZZ_CHECK(view.RecordedSign() == -1 || view.RecordedSign() == static_cast<int>(view.Shown()));
    QEL_FUZZ_CHECK(view.SegnoView() == SignText::None || view.SegnoView() == view.SegnoText());
    QEL_FUZZ_CHECK(view.MutaView() == SignText::None || view.MutaView() == view.MutaText());
    QEL_FUZZ_CHECK(view.MutaText() == SignText::Sentenza || view.MutaText() == SignText::Immagine);
}

// One button of the journal window's view, chosen by a byte; positions 6 and 7 lie beyond the
// six the window has.
SignViewUpdate Press(SignViewState& view, std::uint8_t byte, const SignPair& signs)
{
    const int choice = byte >> 3;
    switch (byte % 8) {
    case 0:
        return view.ShowSign(choice % 2 == 0 ? ShownSign::Segno : ShownSign::Mutamento);
    case 1:
        return view.ShowSegnoText(SignText::Sentenza);
    case 2:
        return view.ShowSegnoText(SignText::Immagine);
    case 3:
        return view.ShowSegnoText(SignText::Semi);
    case 4:
        return view.ShowLine(choice % 8);
    case 5:
        return view.ShowMutaText(choice % 2 == 0 ? SignText::Sentenza : SignText::Immagine);
    case 6:
        return view.ShowMutaText(static_cast<SignText>(choice % 4 - 1));
    default:
        return view.ShowEntry(signs);
    }
}

void Act(SignViewState& view, const SignViewUpdate& update, const JournalEntry& entry)
{
    RunUpdate(view, update, entry);
    CheckView(view, entry);
}

void ShowEntry(const JournalEntry& entry)
{
    static const JournalCode codes[] = {
        JournalCode(),
        JournalCode("k"),
        JournalCode("Codice segreto \xE0 lungo"),
        JournalCode(std::string(200, '\xA5')),
    };
    QEL_FUZZ_CHECK(EntryCaptionBytes(entry).size() <= kShortStringMax);
    // The code touches the question only: the book's texts need not be looked up again.
    for (const auto& code : codes) {
        const ShortString question = ApplyJournalCode(code, entry.Question);
        QEL_FUZZ_CHECK(question.size() == entry.Question.size());
        QEL_FUZZ_CHECK(ApplyJournalCode(code, question) == entry.Question);
    }
    QEL_FUZZ_CHECK(ApplyJournalCode(codes[0], entry.Question) == entry.Question);

    // Every text the window offers for the entry: the Segno's Sentenza, Immagine and six Semi,
    // the Mutamento's when a line moves.
    const SignPair signs{entry.SignIndex, entry.ChangedIndex, entry.Moving};
    SignViewState view;
    Act(view, view.ShowEntry(signs), entry);
    Act(view, view.ShowSegnoText(SignText::Immagine), entry);
    const SignViewUpdate semi = view.ShowSegnoText(SignText::Semi);
    QEL_FUZZ_CHECK(semi.acted == entry.Moving);
    Act(view, semi, entry);
    for (int position = 1; position < kLineCount; ++position)
        Act(view, view.ShowLine(position), entry);
    QEL_FUZZ_CHECK(view.ShowSign(ShownSign::Mutamento).acted == entry.Moving);
    Act(view, view.ShowMutaText(SignText::Immagine), entry);

    // Then the buttons in the order the question's bytes give: one that acted does nothing
    // when pressed again, and one that did nothing left the view as it was.
    for (const char c : std::string_view(entry.Question)) {
        const auto byte = static_cast<std::uint8_t>(c);
        const ViewSnapshot before = Snapshot(view);
        const SignViewUpdate update = Press(view, byte, signs);
        if (!update.acted)
            QEL_FUZZ_CHECK(Snapshot(view) == before && update.queries.empty());
        Act(view, update, entry);
        const bool repeatable = byte % 8 == 4 || byte % 8 == 7;
        if (update.acted && !repeatable)
            QEL_FUZZ_CHECK(!Press(view, byte, signs).acted);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const BookFile book = ReadTextBookFile(QEL_BOOK);
    if (book.status != BookStatus::Loaded) {
        std::fprintf(stderr, "journal_fuzzer: cannot read the book %s\n", QEL_BOOK);
        std::exit(2);
    }
    g_book = book.book;

    // In memory where the system has a file system there: the file code runs the same, and a
    // sync costs nothing, so the runs go to what the input changes.
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK | X_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    std::string folder = (base / "qel-journal-fuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("journal_fuzzer: mkdtemp");
        std::exit(2);
    }
    g_folder = folder;
    g_journal = g_folder / "QEL.LOG";
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteFile(g_journal, data, size);
    const JournalLoad load = ReadJournalFile(g_journal);

    // Whole records load; a tail shorter than a record is a read error after them.
    const std::size_t whole = size / kJournalEntrySize;
    QEL_FUZZ_CHECK(load.entries.size() == whole);
    QEL_FUZZ_CHECK(load.status == (size % kJournalEntrySize == 0 ? JournalLoadStatus::Loaded
                                                                 : JournalLoadStatus::ReadError));

    const std::span<const std::uint8_t> bytes(data, size);
    for (std::size_t i = 0; i < whole; ++i) {
        const auto record = bytes.subspan(i * kJournalEntrySize).first<kJournalEntrySize>();
        QEL_FUZZ_CHECK(SameEntry(load.entries[i], DecodeJournalEntry(record)));
        CheckEntry(load.entries[i]);
        ShowEntry(load.entries[i]);
    }

    // A deletion of one entry leaves every other record exactly as it was, and the tail that
    // was no record goes with it.
    if (whole > 1) {
        JournalLoad held = load;
        const std::size_t gone[] = {data[0] % whole};
        QEL_FUZZ_CHECK(DeleteJournalEntries(g_journal, held, gone) == JournalWriteStatus::Written);
        QEL_FUZZ_CHECK(held.entries.size() == whole - 1);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(g_journal.c_str(), "rb"),
                                                             &std::fclose);
        QEL_FUZZ_CHECK(file);
        std::string after(size, '\0');
        after.resize(std::fread(after.data(), 1, after.size(), file.get()));
        std::string expected(reinterpret_cast<const char*>(data), whole * kJournalEntrySize);
        expected.erase(gone[0] * kJournalEntrySize, kJournalEntrySize);
        QEL_FUZZ_CHECK(after == expected);
    }
    return 0;
}
