#pragma once

#include "core/journal/FieldText.h"
#include "core/oracle/Deck.h"
#include "core/oracle/ShortString.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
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

using JournalRecord = std::array<std::uint8_t, kJournalEntrySize>;

// The saved readings in file order, oldest first, kept as the file holds them: 130 bytes each,
// decoded only when one is asked for. The journal in memory is its file's size, a load is a copy
// of the file's bytes, and a deletion writes what it keeps straight from here. Copies share the
// bytes until one of them changes.
class JournalRecords {
public:
    JournalRecords() = default;
    // Whole records only: bytes past the last whole one are dropped.
    explicit JournalRecords(std::vector<std::uint8_t> bytes);

    std::size_t size() const { return m_bytes ? m_bytes->size() / kJournalEntrySize : 0; }
    bool empty() const { return size() == 0; }
    // Decoded; i must be below size().
    JournalEntry operator[](std::size_t i) const;
    JournalEntry back() const { return (*this)[size() - 1]; }
    std::span<const std::uint8_t, kJournalEntrySize> Record(std::size_t i) const;
    std::span<const std::uint8_t> Bytes() const;

    void Append(const JournalRecord& record);
    // The records whose place in `gone` is false, in order; gone has one place per record.
    JournalRecords Kept(const std::vector<bool>& gone) const;

    bool operator==(const JournalRecords& other) const;

    // Decoding as it goes, for range-for.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = JournalEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JournalEntry;

        Iterator(const JournalRecords* records, std::size_t i) : m_records(records), m_i(i) {}
        JournalEntry operator*() const { return (*m_records)[m_i]; }
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        const JournalRecords* m_records;
        std::size_t m_i;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
};

// Decoded entries, in order.
using JournalEntries = std::vector<JournalEntry>;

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

// The file as last seen with the lock held: which file, how long, when last changed. A file
// that still looks so has not been written since by anyone.
struct JournalFileMark {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds, of the inode
    bool operator==(const JournalFileMark&) const = default;
};

// What a load saw of the file: how many whole records, and the file's identity as they were
// read under the lock. A deletion rewrites the file only while it holds exactly what the window
// shows; another copy of the program may have saved or deleted since. A file whose identity is
// still the one seen has not been written since; one whose identity changed is read and compared.
class JournalStamp {
public:
    void Add() { ++m_records; }
    std::uint64_t Records() const { return m_records; }
    void SetRecords(std::uint64_t records) { m_records = records; }
    // A save found records in the file that this stamp never saw: it stands for no file.
    void MarkStale() { m_stale = true; }
    bool Stale() const { return m_stale; }
    // The file as this stamp's records were last read or written, none when unknown.
    const std::optional<JournalFileMark>& Mark() const { return m_mark; }
    void SetMark(std::optional<JournalFileMark> mark) { m_mark = mark; }
    bool operator==(const JournalStamp& other) const
    {
        return !m_stale && !other.m_stale && m_records == other.m_records && m_mark == other.m_mark;
    }

private:
    std::uint64_t m_records = 0;
    bool m_stale = false;
    std::optional<JournalFileMark> m_mark;
};

// How a journal operation waits for another copy of the program that holds the file's lock.
// It may be read and set from other threads while the operation runs.
struct JournalLockWait {
    // Past it the operation gives up: a save or a deletion fails, a load reads without the lock.
    std::chrono::milliseconds limit{10'000};
    // While the lock is found held by another: when that wait began, in nanoseconds of the
    // steady clock; 0 when not waiting. For whoever tells the user.
    std::atomic<std::int64_t>* waitingSince = nullptr;
    // Set by the owner when the result is no longer wanted (the program ends): the wait ends.
    const std::atomic<bool>* abandon = nullptr;
    // Called with the lock held, before the file is read or written. Tests hold the lock there,
    // as a slow disk or a large journal would.
    std::function<void()> locked;
};

enum class JournalLoadStatus { Loaded, NoFile, ReadError };

struct JournalLoad {
    JournalLoadStatus status = JournalLoadStatus::NoFile;
    // The whole records read, also after a read error.
    JournalRecords entries;
    // Of exactly those records.
    JournalStamp stamp;
};

// What start-up needs of the journal, without reading it: whether there is a file, whether it
// can be read (a file of whole records, its first one readable), and whether it holds any.
struct JournalProbe {
    JournalLoadStatus status = JournalLoadStatus::NoFile;
    bool holdsRecords = false;
};
JournalProbe ProbeJournalFile(const std::filesystem::path& path, const JournalLockWait& wait = {});

// Reads QEL.LOG record by record, while no other copy of the program writes it. A tail shorter
// than a record, a failed read, or something there that is not a file is a read error. What a
// rewrite cut off by a crash left beside the journal is removed.
JournalLoad ReadJournalFile(const std::filesystem::path& path, const JournalLockWait& wait = {});

// Changed: the file no longer holds the records the caller read; nothing was written.
enum class JournalWriteStatus { Written, WriteError, Changed };

// Adds the record at the end, creating the file when there is none (mode 0600, and its missing
// folders 0700); only a regular file (or a link to one) is written. Where the end is, is read
// once the lock is held: a save never writes over another copy's. The file stays a whole number
// of records: a damaged tail that no load can read is overwritten, and a write that fails or
// falls short is cut back off.
// With a stamp of what the caller holds, the record is added to it. When the file may hold other
// records than the stamp's (another copy saved or deleted since), the stamp is marked stale;
// given `reread`, the whole file is then read into it under the same lock, the new record with
// the others, and the stamp becomes the file's.
JournalWriteStatus AppendJournalEntry(const std::filesystem::path& path, const JournalEntry& entry,
                                      JournalStamp* held = nullptr, const JournalLockWait& wait = {},
                                      JournalLoad* reread = nullptr);

// Removes the records at the given positions (in any order; positions past the end are
// ignored) while the file holds exactly the records of `held` (those the caller has, `stamp` what
// it saw of the file); otherwise nothing is written and the result is Changed. A file whose
// identity is still the stamp's is known to hold them unread; another is read and compared.
// The records kept stay byte for byte as they were, written from `held` in large writes. With
// none kept the file is deleted (a link's target, not the link). The kept records go to a new
// file beside the old one, with its mode, owner and group, that then takes its place, so that a
// failure leaves the old file as it was. Where no such file can be made (a folder the user may
// not write, a full disk, another user's journal whose owner the new file could not keep) they
// are moved down in place, in an order that at no instant loses one: a kill midway leaves the
// kept records moved so far, then the old file's records from there on, so that some kept ones
// stand twice and some deleted ones are still there. On success `held` and `stamp` are the new
// file's.
JournalWriteStatus DeleteJournalEntries(const std::filesystem::path& path, JournalRecords& held,
                                        JournalStamp& stamp, std::span<const std::size_t> positions,
                                        const JournalLockWait& wait = {});
// The same on what a load gave.
inline JournalWriteStatus DeleteJournalEntries(const std::filesystem::path& path, JournalLoad& held,
                                               std::span<const std::size_t> positions,
                                               const JournalLockWait& wait = {})
{
    return DeleteJournalEntries(path, held.entries, held.stamp, positions, wait);
}

// The name a rewrite gives its new file beside the journal `name`, up to the random part.
std::string RewriteTempPrefix(std::string_view name);
