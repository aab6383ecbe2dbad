#include "core/journal/JournalFile.h"

#include "JournalFaults.h"
#include "JournalFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// "00 11 ff" -> the three bytes.
std::string Hex(std::string_view text)
{
    std::string out;
    // Takes two digits at a time: in "2A 0B" it reads 2A at index 0, skips the space at 2 and
    // reads 0B at 3. Spaces may stand only between pairs, and a lone last digit is dropped.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        // Steps over the second digit; the loop's own step moves past the first.
        ++i;
    }
    return out;
}

std::string Zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// 730120.5, 1 January 2000 at 12:00, as its eight bytes, lowest first.
const std::string kNoon2000 = Hex("00 00 00 00 11 48 26 41");

// Worked out by hand, field by field: saved at noon on 1 January 2000, "Andrà bene?" in
// Windows-1252, Segno 42, Mutamento 11, moving, the suits Cuori Quadri Fiori Picche Quadri Cuori.
// clang-format off
const std::string kRecordA = kNoon2000 + "\x0B" "Andr\xE0 bene?" + Zeros(53) + Hex("2A 0B 01") +
                             "\x05" "Cuori" + Zeros(3) + "\x06" "Quadri" + Zeros(2) + "\x05" "Fiori" + Zeros(3) +
                             "\x06" "Picche" + Zeros(2) + "\x06" "Quadri" + Zeros(2) + "\x05" "Cuori" + Zeros(3);

// Saved at 0:00 on 2 January 2000 (730121.0), an empty question, Segno 0 without moving lines,
// every suit Picche; the bytes after the texts hold leftovers, as older writers left them.
const std::string kRecordB = Hex("00 00 00 00 12 48 26 41") + "\x00"s + std::string(64, '\xCC') + Hex("00 00 00") +
                             "\x06" "Picche" "\xCC\xCC" "\x06" "Picche" "\xCC\xCC" "\x06" "Picche" "\xCC\xCC" +
                             "\x06" "Picche" "\xCC\xCC" "\x06" "Picche" "\xCC\xCC" "\x06" "Picche" "\xCC\xCC";

// A third one: the question's bytes run through every value, 0 included.
const std::string kRecordC = kNoon2000 + "\x04" "\x00\xFF\x0D\x1A"s + Zeros(60) + Hex("3F 00 01") +
                             "\x05" "Fiori" + Zeros(3) + "\x05" "Fiori" + Zeros(3) + "\x05" "Fiori" + Zeros(3) +
                             "\x05" "Fiori" + Zeros(3) + "\x05" "Fiori" + Zeros(3) + "\x05" "Fiori" + Zeros(3);
// clang-format on

JournalEntry EntryA()
{
    JournalEntry e;
    e.SavedAt = 730120.5;
    e.Question = "Andr\xE0 bene?";
    e.SignIndex = 42;
    e.ChangedIndex = 11;
    e.Moving = true;
    e.SuitNames = {"Cuori", "Quadri", "Fiori", "Picche", "Quadri", "Cuori"};
    return e;
}

JournalEntry Decode(const std::string& bytes, std::size_t at = 0)
{
    JournalRecord r;
    // Copies one full record, so bytes must hold at least that many from at onwards.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), r.size(), reinterpret_cast<char*>(r.data()));
    return DecodeJournalEntry(r);
}

std::string Bytes(const JournalRecord& r)
{
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

void ExpectSameEntry(const JournalEntry& a, const JournalEntry& b)
{
    // Comparing the bits demands the very same double: 0.0 and -0.0 differ here, while a NaN would
    // match itself.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.SavedAt), std::bit_cast<std::uint64_t>(b.SavedAt));
    EXPECT_EQ(a.Question, b.Question);
    EXPECT_EQ(a.SignIndex, b.SignIndex);
    EXPECT_EQ(a.ChangedIndex, b.ChangedIndex);
    EXPECT_EQ(a.Moving, b.Moving);
    EXPECT_EQ(a.SuitNames, b.SuitNames);
}

std::string ReadAll(const fs::path& path)
{
    // A missing file reads as an empty string, so callers that care about the difference test for
    // existence separately.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    // The temporary stream truncates what was there and closes at the end of this statement, so
    // the bytes are in the file before the next call opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using Folder = JournalFolder;

// Runs the write in a child process that may let files grow only to limit bytes, as a full
// quota does; true when the write reported its failure.
bool FailsUnderFileSizeLimit(rlim_t limit, const std::function<JournalWriteStatus()>& write)
{
    // The child shares no memory with the test from here on; only its exit code comes back: 0 for
    // a reported WriteError, 1 for any other status, 2 when the limit could not be set. It leaves
    // by _exit, so the test program's exit handlers and buffered output do not run twice.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write at the limit fails with an error code where it would
        // otherwise end the process. A write that starts below the limit is cut short there, and
        // the next one fails.
        const rlimit lim{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(2);
        ::_exit(write() == JournalWriteStatus::WriteError ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the check in a child process as the user `uid` (when the tests run as root), with the
// group of the same number. True when the check held.
bool HoldsAs(uid_t uid, const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become user " << uid;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same as a user to whom permissions apply (nobody, when the tests run as root); the folder
// becomes that user's.
bool HoldsForAnOrdinaryUser(const fs::path& folder, const std::function<bool()>& check)
{
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && ::chown(folder.c_str(), kNobody, kNobody) != 0) {
        ADD_FAILURE() << "could not give the folder to an ordinary user";
        return false;
    }
    return HoldsAs(kNobody, check);
}

} // namespace

TEST(JournalRecord, HandWorkedBytesBothWays)
{
    // The fields add up to 8 bytes for SavedAt, 1 + 64 for the question, 3 for the two indexes and
    // Moving, and 6 * (1 + 8) for the suits: 130. The question's length is at offset 8, its text
    // at 9, Moving at 75 and the first suit at 76.
    ASSERT_EQ(kRecordA.size(), kJournalEntrySize);
    ASSERT_EQ(kRecordB.size(), kJournalEntrySize);
    ASSERT_EQ(kRecordC.size(), kJournalEntrySize);

    EXPECT_EQ(Bytes(EncodeJournalEntry(EntryA())), kRecordA);
    ExpectSameEntry(Decode(kRecordA), EntryA());

    // Readers ignore what follows the texts; a writer puts zero bytes there.
    const JournalEntry b = Decode(kRecordB);
    EXPECT_EQ(b.SavedAt, 730121.0);
    EXPECT_EQ(b.Question, "");
    EXPECT_FALSE(b.Moving);
    EXPECT_EQ(b.SuitNames[5], "Picche");
    std::string cleanB = kRecordB;
    // No field of this record contains the byte 0xCC, so the replacement touches nothing but the
    // leftovers.
    std::replace(cleanB.begin(), cleanB.end(), '\xCC', '\0');
    EXPECT_EQ(Bytes(EncodeJournalEntry(b)), cleanB);

    const JournalEntry c = Decode(kRecordC);
    // The length byte 4 decides where the text ends, so the 0 at its start does not cut it. 0x0D
    // and 0x1A would suffer if the bytes were treated as text.
    EXPECT_EQ(c.Question, "\x00\xFF\x0D\x1A"s);
    EXPECT_EQ(Bytes(EncodeJournalEntry(c)), kRecordC);
}

TEST(JournalRecord, EntryOfAReadingCutsTheQuestionTo64)
{
    Reading reading;
    reading.signIndex = 42;
    reading.changedIndex = 11;
    reading.moving = true;
    reading.suitNames = {"Cuori", "Quadri", "Fiori", "Picche", "Quadri", "Cuori"};

    const std::string seventy = std::string(60, 'q') + "0123456789";
    const JournalEntry long_ = MakeJournalEntry(reading, seventy, 730120.5);
    EXPECT_EQ(long_.Question, std::string(60, 'q') + "0123");
    const std::string bytes = Bytes(EncodeJournalEntry(long_));
    // 65 bytes from offset 8 are the length byte and the whole field. 0x40 is 64, the length after
    // the cut, not the 70 characters passed in.
    EXPECT_EQ(bytes.substr(8, 65), "\x40"s + std::string(60, 'q') + "0123");

    const JournalEntry empty = MakeJournalEntry(reading, "", 730120.5);
    EXPECT_EQ(Bytes(EncodeJournalEntry(empty)).substr(8, 65), Zeros(65));

    ExpectSameEntry(MakeJournalEntry(reading, "Andr\xE0 bene?", 730120.5), EntryA());
}

TEST(JournalRecord, LengthBytesAboveTheirFieldReadTheWholeField)
{
    std::string bytes = kRecordA;
    bytes[8] = '\xC8';  // 200 for a 64-character field
    bytes[76] = '\x09'; // 9 for an 8-character suit
    bytes[85] = '\xFF'; // 255
    bytes[75] = '\x02'; // a Moving byte other than 1 still means moving lines
    const JournalEntry e = Decode(bytes);
    // The question has 11 characters, but a length of 200 is held to 64, so the 53 padding zeros
    // come back as part of the text. Nothing is read from the fields behind it.
    EXPECT_EQ(e.Question, bytes.substr(9, 64));
    EXPECT_EQ(e.SuitNames[0], "Cuori\0\0\0"s);
    EXPECT_EQ(e.SuitNames[1], "Quadri\0\0"s);
    // This suit's length byte was left at 5, which shows that the bad lengths before it do not
    // shift later fields.
    EXPECT_EQ(e.SuitNames[2], "Fiori");
    EXPECT_TRUE(e.Moving);
}

TEST(JournalDate, CivilDateTimeAndSavedAt)
{
    struct Case {
        CivilDateTime when;
        double savedAt;
    };
    const Case cases[] = {
        {{2000, 1, 1, 12, 0, 0, 0}, 730120.5},
        {{1, 1, 1, 0, 0, 0, 0}, 1.0},
        // Day 0 of the later count from 30 December 1899.
        {{1899, 12, 30, 0, 0, 0, 0}, 693594.0},
        {{2000, 3, 1, 0, 0, 0, 0}, 730180.0},
        {{1900, 3, 1, 6, 0, 0, 0}, 693655.25}, // 1900 is no leap year
        {{9999, 12, 31, 0, 0, 0, 0}, 3652059.0},
    };
    // Day 1.0 is midnight on 1 January of year 1, and the fraction is the part of the day: 6:00
    // adds 0.25. From 30 December 1899 to 1 March 1900 are 2 + 31 + 28 = 61 days, so 693594
    // becomes 693655. These fractions are exact in binary, so plain equality holds.
    for (const Case& c : cases) {
        EXPECT_EQ(SavedAtFromCivil(c.when), c.savedAt) << c.savedAt;
        EXPECT_EQ(CivilFromSavedAt(c.savedAt), c.when) << c.savedAt;
    }

    // Times that binary fractions cannot hold come back to the millisecond.
    const CivilDateTime roundTrips[] = {
        {1998, 3, 5, 14, 7, 0, 0},
        {2024, 2, 29, 23, 59, 59, 999},
        {9999, 12, 31, 23, 59, 59, 999},
        {1, 1, 1, 0, 0, 0, 1},
    };
    // Near the year 9999 neighbouring doubles lie about 40 microseconds apart, still well below a
    // millisecond, so rounding to the nearest one restores each time.
    for (const CivilDateTime& when : roundTrips)
        EXPECT_EQ(CivilFromSavedAt(SavedAtFromCivil(when)), when) << when.year;
    // 14:07 is minute 14 * 60 + 7 = 847 of the day's 1440. The tolerance of 1e-9 days is less than
    // a tenth of a millisecond.
    EXPECT_NEAR(SavedAtFromCivil({1998, 3, 5, 14, 7, 0, 0}), 729453.0 + 847.0 / 1440.0, 1e-9);

    // A hair below midnight is midnight of the next day.
    EXPECT_EQ(CivilFromSavedAt(std::nextafter(730121.0, 0.0)), (CivilDateTime{2000, 1, 2, 0, 0, 0, 0}));
}

TEST(JournalDate, NoDateOutsideTheCalendar)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Valid values run from 1.0 up to the end of 31 December 9999, which is day 3652059. The
    // neighbour just below 3652060.0 lies inside that range but rounds up to midnight of the year
    // 10000, so the limit has to hold after rounding as well. The all-ones pattern is another NaN.
    const double unknown[] = {std::numeric_limits<double>::quiet_NaN(),
                              inf,
                              -inf,
                              0.0,
                              0.999,
                              -730120.5,
                              3652060.0,
                              1e300,
                              std::nextafter(3652060.0, 0.0),
                              std::bit_cast<double>(~0ull)};
    for (double value : unknown)
        EXPECT_FALSE(CivilFromSavedAt(value).has_value()) << value;
}

TEST(JournalLoad, WholeRecordsThenAStatus)
{
    struct Case {
        const char* what;
        std::string bytes;
        JournalLoadStatus status;
        std::size_t entries;
    };
    const Case cases[] = {
        {"empty file", "", JournalLoadStatus::Loaded, 0},
        {"one record", kRecordA, JournalLoadStatus::Loaded, 1},
        {"three records", kRecordA + kRecordB + kRecordC, JournalLoadStatus::Loaded, 3},
        {"2.5 records", kRecordA + kRecordB + kRecordC.substr(0, 65), JournalLoadStatus::ReadError, 2},
        {"a byte short", kRecordA.substr(0, 129), JournalLoadStatus::ReadError, 0},
    };
    for (const Case& c : cases) {
        Folder folder;
        WriteAll(folder.Log(), c.bytes);
        const JournalLoad load = ReadJournalFile(folder.Log());
        EXPECT_EQ(load.status, c.status) << c.what;
        // A ReadError does not empty the result: 2.5 records still give the two whole ones. The
        // size is asserted because the lines below index into the entries.
        ASSERT_EQ(load.entries.size(), c.entries) << c.what;
        if (c.entries >= 2) {
            ExpectSameEntry(load.entries[0], EntryA());
            ExpectSameEntry(load.entries[1], Decode(kRecordB));
        }
    }
}

TEST(JournalLoad, NoFileAndThingsThatAreNoFile)
{
    Folder folder;
    JournalLoad load = ReadJournalFile(folder.Log());
    EXPECT_EQ(load.status, JournalLoadStatus::NoFile);
    EXPECT_TRUE(load.entries.empty());

    fs::create_directory(folder.Log());
    EXPECT_EQ(ReadJournalFile(folder.Log()).status, JournalLoadStatus::ReadError);
    // The name has to be free again, or creating the link would throw.
    fs::remove(folder.Log());

    // A device would give records without end.
    fs::create_symlink("/dev/zero", folder.Log());
    load = ReadJournalFile(folder.Log());
    EXPECT_EQ(load.status, JournalLoadStatus::ReadError);
    EXPECT_TRUE(load.entries.empty());
}

TEST(JournalAppend, EachSaveAddsOneRecordAndLeavesTheEarlierAlone)
{
    Folder folder;
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::Written);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordA) << "the first save creates the file";

    // A record written by an older version, leftovers after its texts included, stays as it was.
    WriteAll(folder.Log(), kRecordB);
    // The append must not decode and write back what is already there: that would turn the 0xCC
    // leftovers of kRecordB into zeros, and the comparison below would fail.
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::Written);
    ASSERT_EQ(AppendJournalEntry(folder.Log(), Decode(kRecordC)), JournalWriteStatus::Written);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordB + kRecordA + kRecordC);
}

TEST(JournalAppend, ADamagedTailIsOverwrittenByTheNewRecord)
{
    Folder folder;
    WriteAll(folder.Log(), kRecordB + kRecordC.substr(0, 57));
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::Written);
    // The file was 130 + 57 = 187 bytes long. The new record starts at the last whole boundary,
    // 130, and ends at 260, so it covers the fragment completely.
    EXPECT_EQ(ReadAll(folder.Log()), kRecordB + kRecordA);
    EXPECT_EQ(ReadJournalFile(folder.Log()).status, JournalLoadStatus::Loaded);
}

TEST(JournalAppendFaults, AWriteCutShortIsCutBackToWholeRecords)
{
    struct Case {
        const char* what;
        std::string before;
        rlim_t limit;
        std::string after;
    };
    const Case cases[] = {
        {"room for 50 more bytes", kRecordB, 130 + 50, kRecordB},
        {"no room at all", kRecordB, 130, kRecordB},
        {"a fragment, then room for 100", kRecordB + kRecordC.substr(0, 40), 130 + 100, kRecordB},
        {"the first save", "", 60, ""},
    };
    for (const Case& c : cases) {
        Folder folder;
        // With nothing before, no file is made, so the append has to create it under the limit.
        if (!c.before.empty())
            WriteAll(folder.Log(), c.before);
        EXPECT_TRUE(FailsUnderFileSizeLimit(c.limit, [&] {
            return AppendJournalEntry(folder.Log(), EntryA());
        })) << c.what;
        // With a limit of 180, 50 bytes of the new record fit after the first 130 and must be
        // removed again. In the fragment case the old 40 bytes go too, leaving 130. For the first
        // save this accepts an empty file as well as none.
        EXPECT_EQ(ReadAll(folder.Log()), c.after) << c.what;
    }
}

TEST(JournalAppendFaults, FullDiskFolderInTheWayAndReadOnlyFolder)
{
    {
        Folder folder;
        fs::create_symlink("/dev/full", folder.Log());
        // /dev/full can be opened, but each write to it fails as on a full disk.
        EXPECT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::WriteError);
        EXPECT_EQ(fs::read_symlink(folder.Log()), "/dev/full");
    }
    {
        Folder folder;
        fs::create_directory(folder.Log());
        EXPECT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::WriteError);
        EXPECT_TRUE(fs::is_directory(folder.Log()));
    }
    {
        Folder folder;
        ReadOnlyFolder readOnly(folder.Path());
        // The skip ends the whole test, so this block comes last, after the two that need no
        // special rights.
        if (!readOnly.Set())
            GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        EXPECT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::WriteError);
        EXPECT_FALSE(fs::exists(folder.Log()));
    }
}

// A record as no writer of this program makes it: length bytes above their fields, and a
// Moving byte that is neither 0 nor 1. It reads as whole fields, and must come back unchanged.
const std::string kRecordOverlong = kNoon2000 + "\xC8" + std::string(64, 'q') + Hex("05 06 07") + "\x63" +
                                    std::string(8, 'x') + "\x09Picche\xEE\xEE" + Zeros(36);

// What a load gave is what the file holds now, records and identity.
bool SameAsFile(const JournalLoad& held, const fs::path& path)
{
    const JournalLoad now = ReadJournalFile(path);
    return held.entries == now.entries && held.stamp == now.stamp;
}

JournalWriteStatus Delete(const fs::path& path, std::vector<std::size_t> positions)
{
    JournalLoad held = ReadJournalFile(path);
    return DeleteJournalEntries(path, held, positions);
}

// Another copy of the program changes the journal as the program does: a save grows it, a
// deletion writes a new file in its place. Either gives the file another identity, whatever
// the clock's grain.
void ChangeAsAnotherCopy(const fs::path& path, const std::string& bytes)
{
    const fs::path next = path.string() + ".other";
    WriteAll(next, bytes);
    fs::rename(next, path);
}

TEST(JournalDelete, KeepsTheOtherRecordsByteForByteOrDeletesTheFile)
{
    ASSERT_EQ(kRecordOverlong.size(), kJournalEntrySize);
    Folder folder;
    WriteAll(folder.Log(), kRecordA + kRecordB + kRecordC + kRecordOverlong);
    fs::permissions(folder.Log(), fs::perms(0640));
    JournalLoad held = ReadJournalFile(folder.Log());
    ASSERT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{2, 0, 7}),
              JournalWriteStatus::Written);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordB + kRecordOverlong) << "leftovers and long length bytes kept";
    EXPECT_EQ(fs::status(folder.Log()).permissions(), fs::perms(0640));
    EXPECT_TRUE(folder.Others().empty());
    EXPECT_TRUE(SameAsFile(held, folder.Log())) << "the records and stamp given back are the new file's";

    // Nothing chosen: nothing written.
    EXPECT_EQ(DeleteJournalEntries(folder.Log(), held, {}), JournalWriteStatus::Written);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordB + kRecordOverlong);

    ASSERT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0, 1}),
              JournalWriteStatus::Written);
    EXPECT_FALSE(fs::exists(folder.Log()));
    EXPECT_TRUE(held.entries.empty());
    EXPECT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0}),
              JournalWriteStatus::Written)
        << "nothing to delete";
}

// Another copy of the program works on the same file between this one's load and deletion.
TEST(JournalDelete, AFileThatChangedSinceItWasReadIsLeftAsItIs)
{
    const std::string three = kRecordA + kRecordB + kRecordC;
    std::string padding = three;
    padding[130 + 70] = '\xCD'; // a byte no reader looks at
    struct Case {
        const char* what;
        std::string after; // the file as the other copy leaves it; empty: no file
    };
    const Case cases[] = {
        {"a reading saved", three + kRecordA},
        {"a reading saved and one deleted: the same size", kRecordB + kRecordC + kRecordA},
        {"one deleted", kRecordA + kRecordC},
        {"a byte changed after a text", padding},
        {"the file deleted", ""},
    };
    for (const Case& c : cases) {
        Folder folder;
        WriteAll(folder.Log(), three);
        JournalLoad held = ReadJournalFile(folder.Log());
        if (c.after.empty())
            fs::remove(folder.Log());
        else
            ChangeAsAnotherCopy(folder.Log(), c.after);
        EXPECT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{1}),
                  JournalWriteStatus::Changed)
            << c.what;
        EXPECT_EQ(ReadAll(folder.Log()), c.after) << c.what;
        EXPECT_TRUE(folder.Others().empty()) << c.what;
    }

    // A save that finds records it had not read leaves the stamp standing for no file at all.
    Folder folder;
    WriteAll(folder.Log(), three);
    JournalLoad held = ReadJournalFile(folder.Log());
    WriteAll(folder.Log(), three + kRecordC);
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA(), &held.stamp), JournalWriteStatus::Written);
    EXPECT_TRUE(held.stamp.Stale());
    EXPECT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0}),
              JournalWriteStatus::Changed);
    EXPECT_EQ(ReadAll(folder.Log()), three + kRecordC + kRecordA);
    // One that finds just what it read adds its record to the stamp, which then still matches.
    held = ReadJournalFile(folder.Log());
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA(), &held.stamp), JournalWriteStatus::Written);
    EXPECT_TRUE(held.stamp == ReadJournalFile(folder.Log()).stamp);
}

// A file whose identity changed though its records did not (touched, or rewritten the same)
// is read and compared, and the deletion goes ahead.
TEST(JournalDelete, AFileTouchedButUnchangedIsReadAndTheDeletionGoesAhead)
{
    const std::string three = kRecordA + kRecordB + kRecordC;
    Folder folder;
    WriteAll(folder.Log(), three);
    JournalLoad held = ReadJournalFile(folder.Log());
    ChangeAsAnotherCopy(folder.Log(), three);
    ASSERT_NE(held.stamp.Mark(), ReadJournalFile(folder.Log()).stamp.Mark()) << "a new identity";
    ASSERT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{1}),
              JournalWriteStatus::Written);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordA + kRecordC);
    EXPECT_TRUE(SameAsFile(held, folder.Log()));
}

// Large journals are read and written many records at a time: no record may be lost, doubled
// or moved where one block ends and the next begins, nor at a tail after the last whole block.
TEST(JournalDelete, LargeJournalsKeepEveryRecordAcrossBlocks)
{
    for (const std::size_t count : {511u, 512u, 513u, 1024u, 1300u}) {
        std::vector<std::string> records;
        for (std::size_t i = 0; i < count; ++i) {
            JournalEntry e = EntryA();
            e.SavedAt += static_cast<double>(i);
            e.SignIndex = static_cast<HexagramIndex>(i % 64);
            e.Question = "n. " + std::to_string(i);
            records.push_back(Bytes(EncodeJournalEntry(e)));
        }
        std::string all;
        for (const auto& r : records)
            all += r;
        Folder folder;
        WriteAll(folder.Log(), all);
        JournalLoad load = ReadJournalFile(folder.Log());
        EXPECT_EQ(load.status, JournalLoadStatus::Loaded) << count;
        ASSERT_EQ(load.entries.size(), count);
        for (const std::size_t i : {std::size_t{0}, count / 2, count - 1})
            ExpectSameEntry(load.entries[i], Decode(records[i]));

        const std::vector<std::size_t> gone{0, 510, 511, count - 1};
        ASSERT_EQ(DeleteJournalEntries(folder.Log(), load, gone), JournalWriteStatus::Written) << count;
        std::string expected;
        for (std::size_t i = 0; i < count; ++i)
            if (std::find(gone.begin(), gone.end(), i) == gone.end())
                expected += records[i];
        EXPECT_EQ(ReadAll(folder.Log()), expected) << count;

        WriteAll(folder.Log(), all + kRecordB.substr(0, 77));
        load = ReadJournalFile(folder.Log());
        EXPECT_EQ(load.status, JournalLoadStatus::ReadError) << count;
        ASSERT_EQ(load.entries.size(), count) << "the whole records before the tail";
        ExpectSameEntry(load.entries.back(), Decode(records.back()));
    }
}

TEST(JournalDelete, AJournalReachedByALinkIsChangedWhereItLies)
{
    Folder folder;
    const fs::path real = folder.Path() / "kept" / "journal.log";
    fs::create_directory(real.parent_path());
    WriteAll(real, kRecordA + kRecordB);
    fs::create_symlink(real, folder.Log());
    ASSERT_EQ(Delete(folder.Log(), {1}), JournalWriteStatus::Written);
    EXPECT_TRUE(fs::is_symlink(folder.Log()));
    EXPECT_EQ(ReadAll(real), kRecordA);

    // The last entry deleted: the file the link leads to is emptied where it lies, never
    // removed, and no "deleted" entry stays behind in it; the next save goes there again.
    ASSERT_EQ(Delete(folder.Log(), {0}), JournalWriteStatus::Written);
    EXPECT_TRUE(fs::is_symlink(folder.Log()));
    EXPECT_EQ(ReadAll(real), "");
    const JournalLoad empty = ReadJournalFile(folder.Log());
    EXPECT_EQ(empty.status, JournalLoadStatus::Loaded);
    EXPECT_TRUE(empty.entries.empty());
    ASSERT_EQ(AppendJournalEntry(folder.Log(), Decode(kRecordC)), JournalWriteStatus::Written);
    EXPECT_EQ(ReadAll(real), kRecordC);
    EXPECT_TRUE(fs::is_symlink(folder.Log()));
}

TEST(JournalDeleteFaults, AFailureLeavesTheOldFileWhole)
{
    const std::string old = kRecordA + kRecordB + kRecordC + kRecordA;
    {
        // The new file can grow to 300 bytes only: the third record is cut short.
        Folder folder;
        WriteAll(folder.Log(), old);
        EXPECT_TRUE(FailsUnderFileSizeLimit(300, [&] { return Delete(folder.Log(), {1}); }));
        EXPECT_EQ(ReadAll(folder.Log()), old);
        EXPECT_TRUE(folder.Others().empty()) << "the half-written file is gone";
    }
    {
        // Something that is no file stands where the journal goes.
        Folder folder;
        fs::create_directory(folder.Log());
        JournalLoad held;
        held.entries.Append(EncodeJournalEntry(EntryA()));
        held.stamp.Add();
        EXPECT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0}),
                  JournalWriteStatus::WriteError);
        EXPECT_TRUE(fs::is_directory(folder.Log()));
        EXPECT_TRUE(folder.Others().empty());
    }
}

// A FIFO, or a device, where the journal should be: nothing waits for a reader that never
// comes, nothing is read without end.
TEST(JournalFaults, NoFileOfRecordsIsNeitherReadNorWritten)
{
    Folder folder;
    ASSERT_EQ(::mkfifo(folder.Log().c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::WriteError);
    EXPECT_EQ(ReadJournalFile(folder.Log()).status, JournalLoadStatus::ReadError);
    JournalLoad held;
    held.entries.Append(EncodeJournalEntry(EntryA()));
    held.stamp.Add();
    EXPECT_EQ(DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0}),
              JournalWriteStatus::WriteError);
    // With a reader at the other end the FIFO opens, and is refused all the same.
    const int reader = ::open(folder.Log().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::WriteError);
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into it";
    ::close(reader);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "nothing blocked";
    EXPECT_EQ(fs::status(folder.Log()).type(), fs::file_type::fifo);
}

// A writable journal in a folder the user may not write: no new file can go beside it, so a
// deletion rewrites the file itself.
TEST(JournalDelete, InAFolderTheUserMayNotWriteTheFileIsRewrittenInPlace)
{
    const std::string old = kRecordA + kRecordB + kRecordC + kRecordOverlong + kRecordA;
    Folder folder;
    WriteAll(folder.Log(), old + kRecordC.substr(0, 20));
    fs::permissions(folder.Log(), fs::perms(0666));
    fs::permissions(folder.Path(), fs::perms(0555));
    EXPECT_TRUE(HoldsForAnOrdinaryUser(folder.Path(), [&] {
        JournalLoad held = ReadJournalFile(folder.Log());
        if (DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0, 2}) !=
            JournalWriteStatus::Written)
            return false;
        if (ReadAll(folder.Log()) != kRecordB + kRecordOverlong + kRecordA || !SameAsFile(held, folder.Log()))
            return false;
        // Refused as anywhere else when the file changed (here it grew, in place).
        WriteAll(folder.Log(), kRecordB + kRecordOverlong + kRecordA + kRecordC);
        if (DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0}) !=
            JournalWriteStatus::Changed)
            return false;
        // Every entry deleted: the file cannot go, and is emptied instead.
        held = ReadJournalFile(folder.Log());
        return DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0, 1, 2, 3}) ==
                   JournalWriteStatus::Written &&
               fs::file_size(folder.Log()) == 0 &&
               ReadJournalFile(folder.Log()).status == JournalLoadStatus::Loaded;
    }));
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_TRUE(folder.Others().empty());
}

TEST(JournalDelete, WhatACutOffRewriteLeftIsRemovedAndNeverRead)
{
    Folder folder;
    WriteAll(folder.Log(), kRecordA + kRecordB);
    const std::string stale = RewriteTempPrefix("QEL.LOG") + "a1B2c3";
    WriteAll(folder.Path() / stale, kRecordC);
    // Not of the program's making: a user's files stay.
    WriteAll(folder.Path() / "QEL.LOG.new", kRecordC);
    WriteAll(folder.Path() / (RewriteTempPrefix("QEL.LOG") + "mine.txt"), kRecordC);

    const JournalLoad load = ReadJournalFile(folder.Log());
    ASSERT_EQ(load.entries.size(), 2u) << "the new file is not read as the journal";
    std::vector<std::string> others = folder.Others();
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{RewriteTempPrefix("QEL.LOG") + "mine.txt", "QEL.LOG.new"}));

    WriteAll(folder.Path() / stale, kRecordC);
    ASSERT_EQ(Delete(folder.Log(), {0}), JournalWriteStatus::Written);
    EXPECT_FALSE(fs::exists(folder.Path() / stale)) << "a rewrite removes one too";
    EXPECT_EQ(ReadAll(folder.Log()), kRecordB);
}

// The process has file open and sleeps between two tries of its lock: it tried and was refused.
bool WaitsForTheLockOf(pid_t process, const fs::path& file)
{
    const fs::path proc = fs::path("/proc") / std::to_string(process);
    std::ifstream call(proc / "syscall");
    long number = -1;
    if (!(call >> number) || (number != SYS_nanosleep && number != SYS_clock_nanosleep))
        return false;
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator(proc / "fd", error))
        if (fs::read_symlink(fd.path(), error) == file)
            return true;
    return false;
}

// The other copy of the program holds the journal for a moment: this one waits its turn.
TEST(JournalLock, ASaveWaitsForAnotherCopysDeletionToEnd)
{
    Folder folder;
    WriteAll(folder.Log(), kRecordA);
    const int fd = ::open(folder.Log().c_str(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The lock belongs to the open file, which the child shares until it lets go of it.
        ::close(fd);
        ::_exit(AppendJournalEntry(folder.Log(), EntryA()) == JournalWriteStatus::Written ? 0 : 1);
    }
    // Seen once between two of its tries: it tries again at once, so it is not asked twice.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool waiting = false;
    while (!(waiting = WaitsForTheLockOf(child, fs::canonical(folder.Log()))) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(waiting) << "the save never tried the lock";
    EXPECT_EQ(ReadAll(folder.Log()), kRecordA) << "nothing written while the lock is held";
    // The holder replaces the file, as a deletion does, and lets go: the waiting save must
    // land in the new file, not in the old one that no name leads to any more.
    WriteAll(folder.Path() / "next", kRecordB);
    fs::rename(folder.Path() / "next", folder.Log());
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordB + kRecordA);
}

TEST(JournalPermissions, AJournalOutOfTheUsersReachIsLeftAlone)
{
    const std::string old = kRecordA + kRecordB;
    {
        // The folder is the user's, the file read-only: a rename could replace it, but must not.
        Folder folder;
        WriteAll(folder.Log(), old);
        fs::permissions(folder.Log(), fs::perms(0444));
        EXPECT_TRUE(HoldsForAnOrdinaryUser(folder.Path(), [&] {
            return Delete(folder.Log(), {0}) == JournalWriteStatus::WriteError &&
                   AppendJournalEntry(folder.Log(), EntryA()) == JournalWriteStatus::WriteError &&
                   ReadJournalFile(folder.Log()).entries.size() == 2;
        }));
        EXPECT_EQ(ReadAll(folder.Log()), old);
        EXPECT_TRUE(folder.Others().empty());
    }
    {
        // A folder closed to the user hides a journal; it is no missing one.
        Folder folder;
        WriteAll(folder.Log(), old);
        fs::permissions(folder.Path(), fs::perms::none);
        EXPECT_TRUE(HoldsForAnOrdinaryUser(folder.Path(), [&] {
            const JournalLoad load = ReadJournalFile(folder.Log());
            return load.status == JournalLoadStatus::ReadError && load.entries.empty();
        }));
        fs::permissions(folder.Path(), fs::perms::owner_all);
    }
}

// Two users of one machine: the victim (nobody) keeps a journal; the attacker (another user
// with no rights over it) plants something in its place beforehand. Each planting is refused
// for every operation, the victim's own file stays as it was, and nothing is left behind.
TEST(JournalPlanted, NothingAnotherUserPutInTheJournalsPlaceIsReadWrittenOrRemoved)
{
    if (::geteuid() != 0)
        GTEST_FAIL() << "needs root, to act as two other users";
    constexpr uid_t kVictim = 65534;
    constexpr uid_t kAttacker = 65533;
    const std::string secret = "export PATH=$HOME/bin:$PATH\n";
    struct Case {
        const char* what;
        fs::perms folderMode;
        uid_t folderOwner;
        // Plants in the folder, as the attacker would.
        std::function<void(const Folder&, const fs::path& secretFile)> plant;
    };
    const auto linkToSecret = [](const Folder& f, const fs::path& target) {
        fs::create_symlink(target, f.Log());
        ASSERT_EQ(::lchown(f.Log().c_str(), kAttacker, kAttacker), 0);
    };
    const Case cases[] = {
        {"the victim's folder left open to all, a link to the victim's file", fs::perms(0777), kVictim,
         linkToSecret},
        {"a sticky folder open to all, the attacker's link in it", fs::perms(01777), kVictim, linkToSecret},
        {"a shared folder of the attacker's, a journal open to all in it", fs::perms(0777), kAttacker,
         [](const Folder& f, const fs::path&) {
             WriteAll(f.Log(), kRecordA);
             ASSERT_EQ(::chown(f.Log().c_str(), kAttacker, kAttacker), 0);
             fs::permissions(f.Log(), fs::perms(0666));
         }},
        {"the victim's own folder, a journal of the attacker's in it", fs::perms(0700), kVictim,
         [](const Folder& f, const fs::path&) {
             WriteAll(f.Log(), kRecordA);
             ASSERT_EQ(::chown(f.Log().c_str(), kAttacker, kAttacker), 0);
             fs::permissions(f.Log(), fs::perms(0666));
         }},
        {"the victim's own folder, a link of the attacker's in it", fs::perms(0700), kVictim, linkToSecret},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder home;
        const fs::path secretFile = home.Path() / ".profile";
        WriteAll(secretFile, secret);
        ASSERT_EQ(::chown(home.Path().c_str(), kVictim, kVictim), 0);
        ASSERT_EQ(::chown(secretFile.c_str(), kVictim, kVictim), 0);
        Folder folder;
        c.plant(folder, secretFile);
        ASSERT_EQ(::chown(folder.Path().c_str(), c.folderOwner, c.folderOwner), 0);
        fs::permissions(folder.Path(), c.folderMode);
        const std::string planted = fs::is_symlink(folder.Log()) ? std::string() : ReadAll(folder.Log());
        EXPECT_TRUE(HoldsAs(kVictim, [&] {
            JournalLoad held;
            held.entries.Append(EncodeJournalEntry(EntryA()));
            held.stamp.Add();
            return ReadJournalFile(folder.Log()).status == JournalLoadStatus::ReadError &&
                   AppendJournalEntry(folder.Log(), EntryA()) == JournalWriteStatus::WriteError &&
                   DeleteJournalEntries(folder.Log(), held, std::vector<std::size_t>{0}) ==
                       JournalWriteStatus::WriteError;
        }));
        EXPECT_EQ(ReadAll(secretFile), secret);
        if (!planted.empty()) {
            EXPECT_EQ(ReadAll(folder.Log()), planted) << "the victim's reading went into the attacker's file";
        }
        EXPECT_TRUE(folder.Others().empty());
    }
}

// What the user made for themselves still works: a link of the user's own, in a folder only the
// user can change, to a journal in another such folder.
TEST(JournalPlanted, TheUsersOwnLinkInTheirOwnFolderIsFollowed)
{
    constexpr uid_t kUser = 65534;
    Folder folder;
    const fs::path kept = folder.Path() / "altrove";
    fs::create_directory(kept);
    WriteAll(kept / "giornale", kRecordA);
    fs::create_symlink(kept / "giornale", folder.Log());
    for (const fs::path& p : {folder.Path(), kept, kept / "giornale"})
        ASSERT_EQ(::chown(p.c_str(), kUser, kUser), 0);
    ASSERT_EQ(::lchown(folder.Log().c_str(), kUser, kUser), 0);
    EXPECT_TRUE(HoldsAs(kUser, [&] {
        return ReadJournalFile(folder.Log()).entries.size() == 1 &&
               AppendJournalEntry(folder.Log(), Decode(kRecordB)) == JournalWriteStatus::Written &&
               Delete(folder.Log(), {0}) == JournalWriteStatus::Written;
    }));
    EXPECT_EQ(ReadAll(kept / "giornale"), Bytes(EncodeJournalEntry(Decode(kRecordB))));
    EXPECT_TRUE(fs::is_symlink(folder.Log()));
}

// A journal of root's in the user's own folder: a deletion by the user keeps it root's. A new
// file cannot be given to root, so the file is rewritten in place.
TEST(JournalPermissions, RootsJournalInTheUsersFolderKeepsItsOwnerThroughADeletion)
{
    if (::geteuid() != 0)
        GTEST_FAIL() << "needs root, to be the journal's owner and then another user";
    Folder folder;
    WriteAll(folder.Log(), kRecordA + kRecordB + kRecordC);
    fs::permissions(folder.Log(), fs::perms(0666));
    struct stat before {};
    ASSERT_EQ(::stat(folder.Log().c_str(), &before), 0);
    EXPECT_TRUE(HoldsForAnOrdinaryUser(
        folder.Path(), [&] { return Delete(folder.Log(), {1}) == JournalWriteStatus::Written; }));
    struct stat after {};
    ASSERT_EQ(::stat(folder.Log().c_str(), &after), 0);
    EXPECT_EQ(ReadAll(folder.Log()), kRecordA + kRecordC);
    EXPECT_EQ(after.st_uid, 0u) << "the journal was handed to the user who deleted from it";
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
    EXPECT_TRUE(folder.Others().empty());
}

// Sets the umask for one scope: the journal's modes must not follow a loose one.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

fs::perms ModeOf(const fs::path& path)
{
    return fs::status(path).permissions();
}

TEST(JournalPermissions, ANewJournalIsTheUsersAloneAnOldOneKeepsItsMode)
{
    const Umask loose(0);
    Folder folder;
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::Written);
    EXPECT_EQ(ModeOf(folder.Log()), fs::perms(0600));
    ASSERT_EQ(AppendJournalEntry(folder.Log(), Decode(kRecordC)), JournalWriteStatus::Written);
    ASSERT_EQ(Delete(folder.Log(), {0}), JournalWriteStatus::Written);
    EXPECT_EQ(ModeOf(folder.Log()), fs::perms(0600)) << "the rewrite's new file took the old one's mode";

    // A mode the user chose, or one a journal written before had, stays through saves and
    // deletions.
    fs::permissions(folder.Log(), fs::perms(0644));
    ASSERT_EQ(AppendJournalEntry(folder.Log(), EntryA()), JournalWriteStatus::Written);
    EXPECT_EQ(ModeOf(folder.Log()), fs::perms(0644));
    ASSERT_EQ(Delete(folder.Log(), {0}), JournalWriteStatus::Written);
    EXPECT_EQ(ModeOf(folder.Log()), fs::perms(0644));
    EXPECT_EQ(ReadAll(folder.Log()), kRecordA);
}

TEST(JournalPermissions, TheFirstSaveMakesTheMissingFoldersForTheUserAlone)
{
    const Umask loose(0);
    Folder folder;
    const fs::path data = folder.Path() / "home" / ".local" / "share";
    const fs::path log = data / "qel" / "QEL.LOG";

    // Reading, or deleting from a journal that is not there, makes nothing.
    EXPECT_EQ(ReadJournalFile(log).status, JournalLoadStatus::NoFile);
    JournalLoad none;
    EXPECT_EQ(DeleteJournalEntries(log, none, std::vector<std::size_t>{0}), JournalWriteStatus::Written);
    EXPECT_FALSE(fs::exists(folder.Path() / "home"));

    fs::create_directories(data);
    fs::permissions(data, fs::perms(0755));
    ASSERT_EQ(AppendJournalEntry(log, EntryA()), JournalWriteStatus::Written);
    EXPECT_EQ(ModeOf(data / "qel"), fs::perms(0700));
    EXPECT_EQ(ModeOf(log), fs::perms(0600));
    EXPECT_EQ(ModeOf(data), fs::perms(0755)) << "a folder that was there is left as it was";

    // Every missing folder up the path is made, each private.
    const fs::path deeper = folder.Path() / "xdg" / "data" / "qel" / "QEL.LOG";
    ASSERT_EQ(AppendJournalEntry(deeper, Decode(kRecordC)), JournalWriteStatus::Written);
    for (const fs::path& made : {folder.Path() / "xdg", folder.Path() / "xdg" / "data", deeper.parent_path()})
        EXPECT_EQ(ModeOf(made), fs::perms(0700)) << made;
    EXPECT_EQ(ReadAll(deeper), kRecordC);
}
