#pragma once

#include "journal/FieldText.h"
#include "oracle/Deck.h"
#include "oracle/ShortString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::size_t kJournalEntrySize = 130;
inline constexpr std::size_t kQuestionMax = 64;
inline constexpr std::size_t kSuitNameMax = 8;

// One saved reading, as QEL.LOG holds it in 130 bytes.
struct JournalEntry {
    // Days from 1 January of year 1 (day 1); the fraction is the time of day.
    double SavedAt = 0;
    // Scrambled with the journal code: any byte values, at most 64 of them.
    FieldText<kQuestionMax> Question;
    HexagramIndex SignIndex = 0;
    HexagramIndex ChangedIndex = 0;
    bool Moving = false;
    // In line order, the first the line of the first card turned; at most 8 characters each.
    std::array<FieldText<kSuitNameMax>, kLineCount> SuitNames;
};

// Held in place, about the size of its record: the journal in memory is about its file's size.
static_assert(sizeof(JournalEntry) <= 144);

// The saved readings in file order, oldest first.
using Journal = std::vector<JournalEntry>;

using JournalRecord = std::array<std::uint8_t, kJournalEntrySize>;

// Field by field, numbers little-endian, zero bytes after each text; texts longer than their
// field are cut to it.
JournalRecord EncodeJournalEntry(const JournalEntry& entry);
// A length byte larger than its field reads as the whole field.
JournalEntry DecodeJournalEntry(std::span<const std::uint8_t, kJournalEntrySize> record);

// The entry for a finished reading: the question (already scrambled) cut to 64 characters,
// the suit names to 8.
JournalEntry MakeJournalEntry(const Reading& reading, std::string_view scrambledQuestion, double savedAt);

// A local date and time in the proleptic Gregorian calendar.
struct CivilDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const CivilDateTime&) const = default;
};

// 1 January 2000 at 12:00 is 730120.5. Expects a valid date from year 1 to 9999.
double SavedAtFromCivil(const CivilDateTime& when);
// Empty when the value is not a finite date from 1 January 1 to 31 December 9999: such a
// date shows as unknown.
std::optional<CivilDateTime> CivilFromSavedAt(double savedAt);

// The entry's line in the journal window: "dd-mm-yyyy alle hh:mm " and the suit names, or
// "data sconosciuta " where the stored time is no date. Windows-1252 bytes.
ShortString EntryCaptionBytes(const JournalEntry& entry);

enum class JournalLoadStatus { Loaded, NoFile, ReadError };

struct JournalLoad {
    JournalLoadStatus status = JournalLoadStatus::NoFile;
    // The whole records read, also after a read error.
    Journal entries;
};

// Reads QEL.LOG record by record. A tail shorter than a record, a failed read, or something
// there that is not a file is a read error.
JournalLoad ReadJournalFile(const std::filesystem::path& path);

enum class JournalWriteStatus { Written, WriteError };

// Adds the record at the end, creating the file when there is none. The file stays a whole
// number of records: a damaged tail that no load can read is overwritten, and a write that
// fails or falls short is cut back off.
JournalWriteStatus AppendJournalEntry(const std::filesystem::path& path, const JournalEntry& entry);

// Replaces the file with the journal's records, or deletes it when the journal is empty (a
// failed deletion is not reported). The records go to a new file in the same folder that then
// takes the old one's place, so that a failure leaves the old file as it was.
JournalWriteStatus RewriteJournalFile(const std::filesystem::path& path, const Journal& journal);
