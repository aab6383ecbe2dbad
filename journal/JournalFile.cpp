#include "journal/JournalFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;

constexpr std::size_t kSavedAtOffset = 0;
constexpr std::size_t kQuestionOffset = 8;
constexpr std::size_t kSignIndexOffset = 73;
constexpr std::size_t kChangedIndexOffset = 74;
constexpr std::size_t kMovingOffset = 75;
constexpr std::size_t kSuitNamesOffset = 76;

constexpr std::int64_t kMsPerDay = 86'400'000;
// 1 January 1970 counted with 1 January of year 1 as day 1.
constexpr std::int64_t kUnixEpochDay = 719'163;
// 31 December 9999.
constexpr std::int64_t kLastDay = 3'652'059;

void PutText(JournalRecord& record, std::size_t offset, std::size_t field, std::string_view text)
{
    const std::size_t n = std::min(text.size(), field);
    record[offset] = static_cast<std::uint8_t>(n);
    std::copy_n(text.begin(), n, record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

ShortString GetText(std::span<const std::uint8_t, kJournalEntrySize> record, std::size_t offset,
                    std::size_t field)
{
    const std::size_t n = std::min<std::size_t>(record[offset], field);
    const auto* first = reinterpret_cast<const char*>(record.data() + offset + 1);
    return ShortString(first, n);
}

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFile(int fd)
{
    while (::fsync(fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The rename is only durable once the folder itself is on disk; the journal is whole either way.
void SyncFolder(const fs::path& folder)
{
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
}

} // namespace

JournalRecord EncodeJournalEntry(const JournalEntry& entry)
{
    JournalRecord record{};
    const auto bits = std::bit_cast<std::uint64_t>(entry.SavedAt);
    for (std::size_t i = 0; i < 8; ++i)
        record[kSavedAtOffset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    PutText(record, kQuestionOffset, kQuestionMax, entry.Question);
    record[kSignIndexOffset] = entry.SignIndex;
    record[kChangedIndexOffset] = entry.ChangedIndex;
    record[kMovingOffset] = entry.Moving ? 1 : 0;
    for (std::size_t i = 0; i < kLineCount; ++i)
        PutText(record, kSuitNamesOffset + i * (kSuitNameMax + 1), kSuitNameMax, entry.SuitNames[i]);
    return record;
}

JournalEntry DecodeJournalEntry(std::span<const std::uint8_t, kJournalEntrySize> record)
{
    JournalEntry entry;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        bits |= std::uint64_t{record[kSavedAtOffset + i]} << (8 * i);
    entry.SavedAt = std::bit_cast<double>(bits);
    entry.Question = GetText(record, kQuestionOffset, kQuestionMax);
    entry.SignIndex = record[kSignIndexOffset];
    entry.ChangedIndex = record[kChangedIndexOffset];
    entry.Moving = record[kMovingOffset] != 0;
    for (std::size_t i = 0; i < kLineCount; ++i)
        entry.SuitNames[i] = GetText(record, kSuitNamesOffset + i * (kSuitNameMax + 1), kSuitNameMax);
    return entry;
}

JournalEntry MakeJournalEntry(const Reading& reading, std::string_view scrambledQuestion, double savedAt)
{
    JournalEntry entry;
    entry.SavedAt = savedAt;
    entry.Question = ShortString(scrambledQuestion.substr(0, kQuestionMax));
    entry.SignIndex = reading.signIndex;
    entry.ChangedIndex = reading.changedIndex;
    entry.Moving = reading.moving;
    for (std::size_t i = 0; i < kLineCount; ++i)
        entry.SuitNames[i] = reading.suitNames[i].substr(0, kSuitNameMax);
    return entry;
}

double SavedAtFromCivil(const CivilDateTime& when)
{
    const chr::year_month_day date{chr::year{when.year}, chr::month{static_cast<unsigned>(when.month)},
                                   chr::day{static_cast<unsigned>(when.day)}};
    const std::int64_t day = chr::sys_days{date}.time_since_epoch().count() + kUnixEpochDay;
    const std::int64_t ms =
        ((std::int64_t{when.hour} * 60 + when.minute) * 60 + when.second) * 1000 + when.millisecond;
    return static_cast<double>(day) + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

std::optional<CivilDateTime> CivilFromSavedAt(double savedAt)
{
    if (!std::isfinite(savedAt) || savedAt < 1.0 || savedAt >= static_cast<double>(kLastDay + 1))
        return std::nullopt;
    const double whole = std::floor(savedAt);
    std::int64_t day = static_cast<std::int64_t>(whole);
    std::int64_t ms = std::llround((savedAt - whole) * static_cast<double>(kMsPerDay));
    // A fraction a hair below 1 rounds to the next midnight.
    if (ms >= kMsPerDay) {
        ++day;
        ms -= kMsPerDay;
        if (day > kLastDay)
            return std::nullopt;
    }
    const chr::year_month_day date{chr::sys_days{chr::days{day - kUnixEpochDay}}};
    CivilDateTime out;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.hour = static_cast<int>(ms / 3'600'000);
    out.minute = static_cast<int>(ms / 60'000 % 60);
    out.second = static_cast<int>(ms / 1000 % 60);
    out.millisecond = static_cast<int>(ms % 1000);
    return out;
}

JournalLoad ReadJournalFile(const fs::path& path)
{
    JournalLoad load;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return load;
    // What cannot even be looked at is not read, nor a device or a folder: they could give
    // bytes without end, or none at all.
    if (!fs::is_regular_file(status)) {
        load.status = JournalLoadStatus::ReadError;
        return load;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        load.status = JournalLoadStatus::ReadError;
        return load;
    }
    load.status = JournalLoadStatus::Loaded;
    // Room for every record at once: growing the vector as it fills would hold the old and the
    // new copy together, half as much memory again as the journal itself. The size is only a
    // hint (the file may change while it is read, or be a sparse giant): past about a million
    // records the vector grows as it fills, as far as memory goes.
    constexpr std::size_t kReserveMax = std::size_t{1} << 20;
    if (struct stat st{}; ::fstat(::fileno(file.get()), &st) == 0 && st.st_size > 0) {
        try {
            load.entries.reserve(
                std::min(static_cast<std::size_t>(st.st_size) / kJournalEntrySize, kReserveMax));
        } catch (const std::exception&) {
        }
    }
    // Many records a read: one read call per record is most of the time a large journal takes.
    constexpr std::size_t kBlockRecords = 512;
    std::vector<std::uint8_t> block;
    try {
        block.resize(kBlockRecords * kJournalEntrySize);
    } catch (const std::bad_alloc&) {
        load.status = JournalLoadStatus::ReadError;
        return load;
    }
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
        const std::size_t whole = got / kJournalEntrySize;
        try {
            for (std::size_t i = 0; i < whole; ++i)
                load.entries.push_back(DecodeJournalEntry(std::span<const std::uint8_t, kJournalEntrySize>(
                    block.data() + i * kJournalEntrySize, kJournalEntrySize)));
        } catch (const std::bad_alloc&) {
            load.status = JournalLoadStatus::ReadError;
            break;
        }
        if (got == block.size())
            continue;
        // A short tail or a failed read; a clean end leaves no bytes over.
        if (got % kJournalEntrySize != 0 || std::ferror(file.get()))
            load.status = JournalLoadStatus::ReadError;
        break;
    }
    return load;
}

JournalWriteStatus AppendJournalEntry(const fs::path& path, const JournalEntry& entry)
{
    const JournalRecord record = EncodeJournalEntry(entry);
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!fd)
        return JournalWriteStatus::WriteError;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return JournalWriteStatus::WriteError;
    const bool regular = S_ISREG(st.st_mode);
    // The end of the last whole record: a fragment after it is what an interrupted save left.
    const off_t end = regular ? st.st_size - st.st_size % static_cast<off_t>(kJournalEntrySize) : 0;
    if (regular && ::lseek(fd.get(), end, SEEK_SET) != end)
        return JournalWriteStatus::WriteError;
    // Once synced the record is on disk: what closing says after that changes nothing.
    if (WriteAll(fd.get(), record.data(), record.size()) && SyncFile(fd.get()))
        return JournalWriteStatus::Written;
    if (regular && ::ftruncate(fd.get(), end) == 0)
        SyncFile(fd.get());
    return JournalWriteStatus::WriteError;
}

JournalWriteStatus RewriteJournalFile(const fs::path& path, const Journal& journal)
{
    std::error_code error;
    if (journal.empty()) {
        fs::remove(path, error);
        return JournalWriteStatus::Written;
    }

    // A link to the journal keeps pointing at it: the new file goes where the old one lies.
    fs::path target = path;
    if (fs::is_symlink(path, error) && fs::is_regular_file(path, error)) {
        fs::path resolved = fs::canonical(path, error);
        if (!error)
            target = std::move(resolved);
    }
    fs::path temp = target;
    temp += ".new";

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A journal made read-only is not replaced behind its owner's back.
    if (hadOld && ::access(target.c_str(), W_OK) != 0)
        return JournalWriteStatus::WriteError;

    // What a crash left behind of an earlier rewrite is of no use.
    ::unlink(temp.c_str());
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd)
        return JournalWriteStatus::WriteError;
    bool ok = !hadOld || ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    // Many records a write: one write call per record is most of the time a large journal takes.
    constexpr std::size_t kBlockRecords = 512;
    std::vector<std::uint8_t> block;
    try {
        block.reserve(kBlockRecords * kJournalEntrySize);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    for (std::size_t i = 0; ok && i < journal.size(); ++i) {
        const JournalRecord record = EncodeJournalEntry(journal[i]);
        block.insert(block.end(), record.begin(), record.end());
        if (block.size() == kBlockRecords * kJournalEntrySize || i + 1 == journal.size()) {
            ok = WriteAll(fd.get(), block.data(), block.size());
            block.clear();
        }
    }
    ok = ok && SyncFile(fd.get());
    fd.Close();
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return JournalWriteStatus::WriteError;
    }
    SyncFolder(target.parent_path());
    return JournalWriteStatus::Written;
}

ShortString EntryCaptionBytes(const JournalEntry& entry)
{
    char date[64] = "data sconosciuta ";
    if (const auto when = CivilFromSavedAt(entry.SavedAt))
        std::snprintf(date, sizeof date, "%02d-%02d-%04d alle %02d:%02d ", when->day, when->month, when->year,
                      when->hour, when->minute);
    ShortString line = date;
    for (std::size_t i = 0; i < entry.SuitNames.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += entry.SuitNames[i];
    }
    return ToShortString(line);
}
