#pragma once

#include "core/journal/FieldText.h"
#include "core/oracle/Deck.h"
#include "core/oracle/ShortString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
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

// What a load saw of the file: how many whole records, and a digest of their bytes. A deletion
// rewrites the file only while it holds exactly what the window shows; another copy of the
// program may have saved or deleted since.
class JournalStamp {
public:
    void Add(std::span<const std::uint8_t, kJournalEntrySize> record);
    std::uint64_t Records() const { return m_records; }
    // A save found records in the file that this stamp never saw: it stands for no file.
    void MarkStale() { m_stale = true; }
    bool Stale() const { return m_stale; }
    bool operator==(const JournalStamp& other) const
    {
        return !m_stale && !other.m_stale && m_records == other.m_records && m_a == other.m_a &&
               m_b == other.m_b;
    }

private:
    std::uint64_t m_records = 0;
    std::uint64_t m_a = 0x243F6A8885A308D3;
    std::uint64_t m_b = 0x13198A2E03707344;
    bool m_stale = false;
};

enum class JournalLoadStatus { Loaded, NoFile, ReadError };

struct JournalLoad {
    JournalLoadStatus status = JournalLoadStatus::NoFile;
    // The whole records read, also after a read error.
    Journal entries;
    // Of exactly those records.
    JournalStamp stamp;
};

// Reads QEL.LOG record by record, while no other copy of the program writes it. A tail shorter
// than a record, a failed read, or something there that is not a file is a read error. What a
// rewrite cut off by a crash left beside the journal is removed.
JournalLoad ReadJournalFile(const std::filesystem::path& path);

// Changed: the file no longer holds the records the caller read; nothing was written.
enum class JournalWriteStatus { Written, WriteError, Changed };

// Adds the record at the end, creating the file when there is none (mode 0600, and its missing
// folders 0700); only a regular file (or a link to one) is written. The file stays a whole number of records:
// a damaged tail that no load can read is overwritten, and a write that fails or falls short is cut back off.
// With a stamp of what the caller holds, the record is added to it; when the file held other records than the
// stamp's, the stamp is marked stale instead, and the caller should load again.
JournalWriteStatus AppendJournalEntry(const std::filesystem::path& path, const JournalEntry& entry,
                                      JournalStamp* held = nullptr);

// Removes the records at the given positions (in any order; positions past the end are
// ignored) while the file holds exactly the records of `held`; otherwise nothing is written and
// the result is Changed. The records kept stay byte for byte as they were. With none kept the
// file is deleted (a link's target, not the link). The kept records go to a new file beside the
// old one, with its mode and owner, that then takes its place, so that a failure leaves the old file as it
// was; where no new file can be made (a folder the user may not write, a full disk) they are moved down in
// place, in an order that at no instant loses one. On success `held` is the new file's stamp.
JournalWriteStatus DeleteJournalEntries(const std::filesystem::path& path, JournalStamp& held,
                                        std::span<const std::size_t> positions);

// The name a rewrite gives its new file beside the journal `name`, up to the random part.
std::string RewriteTempPrefix(std::string_view name);
