// The journal survives a program killed at any moment of a save or a deletion.
//
// A child process saves entries to QEL.LOG and rewrites it as deletions do, over and over, and
// tells the parent through a pipe how many of its operations have returned. The parent kills it
// with SIGKILL a random delay after a random number of them, then loads the file: it must be
// whole records, and hold exactly what the child had confirmed, or that plus the one operation
// under way when the kill came. The child draws its operations from a seeded generator, so the
// parent replays them to know what the file should hold.
#include "core/journal/JournalFile.h"

#include "../core/JournalFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the child sends in place of a count when an operation reported a failure.
constexpr std::uint32_t kFailed = 0xFFFFFFFF;

// How the child's work is drawn: appends against deletions, and how large the journal grows.
struct Mix {
    int appendPercent;      // the rest rewrites the journal without one to three entries
    int deleteAllPercent;   // of the rewrites, those that delete every entry (and the file)
    std::size_t maxEntries; // above it a rewrite drops about half of the entries
};

// The entry of one serial number: unique, and different in every field a record holds.
JournalEntry EntryNumber(std::uint32_t serial)
{
    static constexpr const char* kSuits[] = {"Cuori", "Quadri", "Fiori", "Picche"};
    JournalEntry entry;
    entry.SavedAt = 730120.5 + serial / 1440.0;
    entry.Question = "Domanda numero " + std::to_string(serial) + "?";
    entry.SignIndex = static_cast<HexagramIndex>(serial % 64);
    entry.ChangedIndex = static_cast<HexagramIndex>((serial * 7) % 64);
    entry.Moving = entry.SignIndex != entry.ChangedIndex;
    for (std::size_t i = 0; i < entry.SuitNames.size(); ++i)
        entry.SuitNames[i] = kSuits[(serial >> (2 * i)) % 4];
    return entry;
}

// The journal as the child's operations leave it, one operation at a time; the child and the
// parent step through the same sequence.
class Worker {
public:
    enum class Op { Append, Rewrite };

    Worker(JournalEntries journal, std::uint32_t seed, std::uint32_t firstSerial, Mix mix)
        : m_journal(std::move(journal)), m_random(seed), m_serial(firstSerial), m_mix(mix)
    {
    }

    const JournalEntries& Entries() const { return m_journal; }

    // Moves the journal to the state after the next operation, and says which one it was; for
    // a rewrite, `gone` holds the positions it deletes.
    Op Step(std::vector<std::size_t>* gone = nullptr)
    {
        const bool append = m_journal.empty() || Below(100) < m_mix.appendPercent;
        if (append && m_journal.size() < m_mix.maxEntries) {
            m_journal.push_back(EntryNumber(m_serial++));
            return Op::Append;
        }
        std::vector<bool> drop(m_journal.size(), false);
        if (m_journal.size() >= m_mix.maxEntries) {
            for (std::size_t i = 0; i < drop.size(); ++i)
                drop[i] = Below(2) == 0;
        } else if (Below(100) < m_mix.deleteAllPercent) {
            drop.assign(drop.size(), true);
        } else {
            // The lines a user selects and deletes: the others keep their order.
            for (int n = 1 + Below(3); n > 0; --n)
                drop[static_cast<std::size_t>(Below(static_cast<int>(drop.size())))] = true;
        }
        JournalEntries kept;
        for (std::size_t i = 0; i < drop.size(); ++i) {
            if (!drop[i])
                kept.push_back(std::move(m_journal[i]));
            else if (gone)
                gone->push_back(i);
        }
        m_journal = std::move(kept);
        return Op::Rewrite;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    JournalEntries m_journal;
    std::mt19937 m_random;
    std::uint32_t m_serial;
    Mix m_mix;
};

bool SameEntry(const JournalEntry& x, const JournalEntry& y)
{
    return EncodeJournalEntry(x) == EncodeJournalEntry(y);
}

bool SameJournal(const JournalEntries& a, const JournalEntries& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameEntry);
}

JournalEntries Decoded(const JournalRecords& records)
{
    return JournalEntries(records.begin(), records.end());
}

std::vector<JournalRecord> Records(const JournalEntries& journal)
{
    std::vector<JournalRecord> out;
    for (const JournalEntry& entry : journal)
        out.push_back(EncodeJournalEntry(entry));
    return out;
}

std::vector<JournalRecord> RecordsOnDisk(const fs::path& log)
{
    std::vector<JournalRecord> out;
    std::FILE* file = std::fopen(log.c_str(), "rb");
    if (!file)
        return out;
    for (JournalRecord r; std::fread(r.data(), 1, r.size(), file) == r.size();)
        out.push_back(r);
    std::fclose(file);
    return out;
}

// Record w of the file, torn where a page of the file ends: the kernel copies a write into the
// page cache a page at a time and a kill can end it between two, so a record that straddles
// two pages may hold the front of its new bytes and the back of its old ones.
bool TornAtAPage(const JournalRecord& file, const JournalRecord& next, const JournalRecord& old,
                 std::size_t w)
{
    constexpr std::size_t kPage = 4096;
    const std::size_t split = kPage - w * kJournalEntrySize % kPage;
    return split < kJournalEntrySize && std::equal(file.begin(), file.begin() + split, next.begin()) &&
           std::equal(file.begin() + split, file.end(), old.begin() + split);
}

// Whether the file's bytes after its last whole record are the front of this record.
bool EndsInFrontOf(const fs::path& log, const JournalRecord& record)
{
    std::error_code error;
    const auto size = fs::file_size(log, error);
    const std::size_t front = error ? 0 : size % kJournalEntrySize;
    if (front == 0)
        return false;
    JournalRecord tail{};
    std::FILE* file = std::fopen(log.c_str(), "rb");
    if (!file)
        return false;
    const bool read = std::fseek(file, static_cast<long>(size - front), SEEK_SET) == 0 &&
                      std::fread(tail.data(), 1, front, file) == front;
    std::fclose(file);
    return read && std::equal(tail.begin(), tail.begin() + front, record.begin());
}

// What a deletion in place leaves when it is cut off: the first w records kept already moved
// down, and from there on the records as they were. The kept records are all there, at worst
// some twice, and some deleted ones with them; record w may be torn where a page ends.
bool InPlaceMidway(const fs::path& log, const JournalEntries& beforeEntries,
                   const JournalEntries& afterEntries)
{
    const std::vector<JournalRecord> file = RecordsOnDisk(log), before = Records(beforeEntries),
                                     after = Records(afterEntries);
    if (file.size() != before.size())
        return false;
    for (std::size_t w = 0; w <= after.size(); ++w) {
        const auto at = static_cast<std::ptrdiff_t>(w);
        if (w > 0 && file[w - 1] != after[w - 1])
            return false;
        if (std::equal(before.begin() + at, before.end(), file.begin() + at))
            return true;
        if (w < after.size() && TornAtAPage(file[w], after[w], before[w], w) &&
            std::equal(before.begin() + at + 1, before.end(), file.begin() + at + 1))
            return true;
    }
    return false;
}

void WriteJournal(const fs::path& log, const JournalEntries& journal)
{
    std::FILE* file = std::fopen(log.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (const JournalEntry& entry : journal) {
        const JournalRecord record = EncodeJournalEntry(entry);
        ASSERT_EQ(std::fwrite(record.data(), 1, record.size(), file), record.size());
    }
    ASSERT_EQ(std::fclose(file), 0);
}

// Works on the journal until it is killed; never returns.
[[noreturn]] void RunChild(const fs::path& log, Worker worker, int report, bool asOrdinaryUser)
{
    // Should the test itself die, no orphan goes on writing.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    constexpr uid_t kNobody = 65534;
    if (asOrdinaryUser && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(2);
    // As the journal window does: what it loaded, then each save and deletion against it.
    JournalLoad held = ReadJournalFile(log);
    for (std::uint32_t done = 1;; ++done) {
        std::vector<std::size_t> gone;
        const Worker::Op op = worker.Step(&gone);
        JournalWriteStatus status = JournalWriteStatus::Written;
        if (op == Worker::Op::Append) {
            status = AppendJournalEntry(log, worker.Entries().back(), &held.stamp);
            if (status == JournalWriteStatus::Written)
                held.entries.Append(EncodeJournalEntry(worker.Entries().back()));
        } else {
            status = DeleteJournalEntries(log, held, gone);
        }
        const std::uint32_t message = status == JournalWriteStatus::Written ? done : kFailed;
        if (::write(report, &message, sizeof message) != sizeof message || message == kFailed)
            ::_exit(1);
    }
}

// The counts the child sends, read as they come.
class Reports {
public:
    explicit Reports(int fd) : m_fd(fd) {}

    std::uint32_t Last() const { return m_last; }
    bool Failed() const { return m_failed; }

    // Waits until the child has confirmed `count` operations; false when it failed or went quiet.
    bool WaitFor(std::uint32_t count)
    {
        while (m_last < count && !m_failed) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10'000) <= 0 || !ReadSome())
                return false;
        }
        return !m_failed;
    }

    // Everything the child sent before it died.
    void ReadToEnd()
    {
        while (ReadSome()) {
        }
    }

private:
    bool ReadSome()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        for (ssize_t i = 0; i < n; ++i) {
            reinterpret_cast<char*>(&m_message)[m_have++] = buffer[i];
            if (m_have == sizeof m_message) {
                m_failed = m_failed || m_message == kFailed;
                if (!m_failed)
                    m_last = m_message;
                m_have = 0;
            }
        }
        return n > 0;
    }

    int m_fd;
    std::uint32_t m_last = 0;
    std::uint32_t m_message = 0;
    std::size_t m_have = 0;
    bool m_failed = false;
};

// The crash test's folder; the in-place test closes it to the child.
class Folder : public JournalFolder {
public:
    Folder() : JournalFolder("qel-crash") {}
    std::size_t Files() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(Path()), fs::directory_iterator()));
    }
};

struct Tally {
    std::uint64_t confirmed = 0; // operations the children confirmed, over all rounds
    int inFlightDone = 0;        // kills after an operation had finished but before it was confirmed
    int duringRewrite = 0;       // kills while a rewrite was under way or about to start
    int midway = 0;              // kills that left a rewrite in place half done
    int tornSaves = 0;           // kills that left the front of a record being saved
};

// Kills a worker `rounds` times, each round starting from what the file held after the last.
// Each kill comes once the child has confirmed up to `mostAhead` operations, after a delay of
// up to `longestDelay`: wherever the kill falls in an operation, and however fast the disk is.
// With `inPlace` the child works as an ordinary user in a folder it may not write, so that
// every deletion rewrites the journal in place.
Tally KillRepeatedly(const Folder& folder, JournalEntries start, Mix mix, int rounds, int mostAhead,
                     std::chrono::microseconds longestDelay, bool inPlace = false)
{
    const fs::path log = folder.Log();
    std::random_device device;
    std::mt19937 random(device());
    std::uniform_int_distribution<int> ahead(0, mostAhead);
    // Log-uniform from 5 µs up: as many kills at the very start of a call as deep inside it.
    std::uniform_real_distribution<double> logDelay(std::log(5.0),
                                                    std::log(static_cast<double>(longestDelay.count())));
    Tally tally;
    JournalEntries current = std::move(start);
    std::uint32_t serial = 1;

    for (int round = 0; round < rounds; ++round) {
        const std::uint32_t seed = random();
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        const Worker worker(current, seed, serial, mix);

        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            RunChild(log, worker, pipeFds[1], inPlace);
        }
        ::close(pipeFds[1]);
        Reports reports(pipeFds[0]);
        const bool going = reports.WaitFor(static_cast<std::uint32_t>(ahead(random)));
        if (going)
            std::this_thread::sleep_for(std::chrono::microseconds(std::lround(std::exp(logDelay(random)))));
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        reports.ReadToEnd();
        ::close(pipeFds[0]);
        if (!going || !WIFSIGNALED(status) || reports.Failed()) {
            ADD_FAILURE() << "the child failed an operation, or stopped, before it was killed";
            return tally;
        }
        const std::uint32_t confirmed = reports.Last();

        // The states after the confirmed operations and after the one that may have finished.
        Worker replay = worker;
        for (std::uint32_t i = 0; i < confirmed; ++i)
            replay.Step();
        const JournalEntries kept = replay.Entries();
        const Worker::Op cut = replay.Step();
        const JournalEntries next = replay.Entries();

        std::error_code error;
        // A save killed while the kernel copied its record across a page of the file leaves the
        // record's front up to that page's end: never confirmed, it loads as the read error of
        // a file that ends in part of a record, and the next save writes over it.
        bool tornSave = false;
        if (fs::exists(log, error)) {
            const auto size = fs::file_size(log, error);
            tornSave = cut == Worker::Op::Append && size % 4096 == 0 &&
                       size / kJournalEntrySize == kept.size() && next.size() == kept.size() + 1 &&
                       EndsInFrontOf(log, EncodeJournalEntry(next.back()));
            if (!tornSave) {
                EXPECT_EQ(size % kJournalEntrySize, 0u) << "QEL.LOG is " << size << " bytes";
            }
        }
        const JournalLoad load = ReadJournalFile(log);
        if (tornSave) {
            EXPECT_EQ(load.status, JournalLoadStatus::ReadError);
        } else {
            EXPECT_NE(load.status, JournalLoadStatus::ReadError);
        }
        const bool isKept = SameJournal(Decoded(load.entries), kept);
        const bool isNext = SameJournal(Decoded(load.entries), next);
        const bool isMidway =
            !isKept && !isNext && inPlace && cut == Worker::Op::Rewrite && InPlaceMidway(log, kept, next);
        // What a cut-off rewrite left beside the journal went with the load.
        EXPECT_LE(folder.Files(), 1u);
        if (!isKept && !isNext && !isMidway) {
            ADD_FAILURE() << "after " << confirmed << " confirmed operations QEL.LOG holds "
                          << load.entries.size() << " entries; expected " << kept.size() << " or "
                          << next.size();
            return tally;
        }
        tally.confirmed += confirmed;
        tally.inFlightDone += isNext && !isKept;
        tally.tornSaves += tornSave;
        tally.midway += isMidway;
        tally.duringRewrite += cut == Worker::Op::Rewrite;
        current = Decoded(load.entries);
        // Entries of later rounds get numbers of their own.
        serial += 1'000'000;
    }

    return tally;
}

void Report(const char* what, const Tally& tally)
{
    std::printf("%s: %llu operations confirmed, %d finished but unconfirmed, %d kills in a rewrite, "
                "%d of them half done in place, %d saves torn at a page\n",
                what, static_cast<unsigned long long>(tally.confirmed), tally.inFlightDone,
                tally.duringRewrite, tally.midway, tally.tornSaves);
}

} // namespace

// Mostly saves, with deletions between them, on a journal of up to a hundred entries.
TEST(JournalCrash, KilledWhileSavingAndDeleting)
{
    const Folder folder;
    const Tally tally = KillRepeatedly(folder, {}, Mix{70, 5, 100}, 300, 6, std::chrono::milliseconds(5));
    Report("saving and deleting", tally);
}

static JournalEntries WriteThousandEntries(const Folder& folder)
{
    JournalEntries large;
    for (std::uint32_t serial = 0; serial < 1000; ++serial)
        large.push_back(EntryNumber(4'000'000'000u + serial));
    WriteJournal(folder.Log(), large);
    return large;
}

// Deletions from a journal of a thousand entries: each one rewrites 130 kB, and most kills come
// while a rewrite is under way.
TEST(JournalCrash, KilledWhileRewritingALargeJournal)
{
    const Folder folder;
    const JournalEntries large = WriteThousandEntries(folder);
    const Tally tally =
        KillRepeatedly(folder, large, Mix{10, 0, 2000}, 100, 1, std::chrono::milliseconds(30));
    Report("rewriting", tally);
}

// The same in a folder the program may not write: every deletion moves the kept records down in
// the file itself, and a kill halfway may leave some twice but never loses one.
TEST(JournalCrash, KilledWhileRewritingInPlace)
{
    const Folder folder;
    const JournalEntries large = WriteThousandEntries(folder);
    fs::permissions(folder.Log(), fs::perms(0666));
    fs::permissions(folder.Path(), fs::perms(0555));
    const Tally tally =
        KillRepeatedly(folder, large, Mix{10, 0, 2000}, 100, 1, std::chrono::milliseconds(30), true);
    Report("rewriting in place", tally);
    EXPECT_GT(tally.midway, 0) << "no kill fell inside a rewrite in place";
}
