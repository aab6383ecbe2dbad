// Arbitrary bytes as QEL.LOG: the file is loaded as the program loads it, and every entry is
// shown as the journal window shows it, with the shipped book, under a few journal codes.
#include "FuzzCheck.h"
#include "JournalView.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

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

void ShowEntry(const JournalEntry& entry)
{
    static const JournalCode codes[] = {
        JournalCode(),
        JournalCode("k"),
        JournalCode("Codice segreto \xE0 lungo"),
        JournalCode(std::string(200, '\xA5')),
    };
    const JournalEntryView view = ViewJournalEntry(g_book, entry, codes[0]);
    QEL_FUZZ_CHECK(view.listLine.size() <= kShortStringMax);
    QEL_FUZZ_CHECK(view.question == entry.Question);
    for (const auto& text : view.texts)
        QEL_FUZZ_CHECK(text.size() <= kShortStringMax);
    // The code touches the question only: the book's texts need not be looked up again.
    for (const auto& code : codes) {
        const ShortString question = ApplyJournalCode(code, entry.Question);
        QEL_FUZZ_CHECK(question.size() == entry.Question.size());
        QEL_FUZZ_CHECK(ApplyJournalCode(code, question) == entry.Question);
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

    std::string folder = (fs::temp_directory_path() / "qel-journal-fuzz-XXXXXX").string();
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
        JournalStamp stamp = load.stamp;
        const std::size_t gone[] = {data[0] % whole};
        QEL_FUZZ_CHECK(DeleteJournalEntries(g_journal, stamp, gone) == JournalWriteStatus::Written);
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
