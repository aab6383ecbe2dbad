#include "core/journal/JournalFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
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

// False with errno set; a write that takes nothing counts as a full disk.
bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// As many bytes as there are up to size; -1 on a failed read.
ssize_t ReadAllAt(int fd, std::uint8_t* data, std::size_t size, off_t offset)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool SyncFile(int fd)
{
    while (::fsync(fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The rename is only durable once the folder itself is on disk; the journal is whole either way.
void SyncFolder(int folder)
{
    ::fsync(folder);
}

// Many records a read or write: one call per record is most of the time a large journal takes.
constexpr std::size_t kBlockRecords = 512;

std::span<const std::uint8_t, kJournalEntrySize> RecordAt(const std::vector<std::uint8_t>& block,
                                                          std::size_t i)
{
    return std::span<const std::uint8_t, kJournalEntrySize>(block.data() + i * kJournalEntrySize,
                                                            kJournalEntrySize);
}

enum class LockResult { Locked, Busy, Unsupported };

// Polls rather than blocks, so that the wait can end on time or when given up.
LockResult LockFile(int fd, int how, const JournalLockWait& wait)
{
    const auto start = chr::steady_clock::now();
    const auto deadline = start + wait.limit;
    auto pause = chr::microseconds(200);
    const auto result = [&wait](LockResult r) {
        if (wait.waitingSince)
            wait.waitingSince->store(0);
        return r;
    };
    for (bool first = true;; first = false) {
        if (::flock(fd, how | LOCK_NB) == 0)
            return result(LockResult::Locked);
        if (errno == EINTR)
            continue;
        // A file system without locks: the journal is used as if no other copy ran.
        if (errno != EWOULDBLOCK)
            return result(LockResult::Unsupported);
        if (first && wait.waitingSince)
            wait.waitingSince->store(std::max<std::int64_t>(
                1, chr::duration_cast<chr::nanoseconds>(start.time_since_epoch()).count()));
        if (chr::steady_clock::now() >= deadline || (wait.abandon && wait.abandon->load()))
            return result(LockResult::Busy);
        std::this_thread::sleep_for(pause);
        pause = std::min<chr::microseconds>(pause * 2, chr::milliseconds(5));
    }
}

JournalFileMark MarkOf(const struct stat& st)
{
    JournalFileMark mark;
    mark.device = st.st_dev;
    mark.inode = st.st_ino;
    mark.size = st.st_size;
    mark.modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    mark.changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    return mark;
}

// Whom the journal may belong to: the user, or root, who can change anything anyway.
bool OwnerTrusted(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// A folder in which no other user can put, replace or remove a name: the user's or root's, and
// writable by nobody else; or sticky and the user's own, where the others' names cannot replace
// the user's. A group that is the user's own is taken as the user's alone.
bool FolderTrusted(const struct stat& st)
{
    if (!OwnerTrusted(st.st_uid))
        return false;
    const bool othersWrite =
        (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid());
    return !othersWrite || ((st.st_mode & S_ISVTX) != 0 && st.st_uid == ::geteuid());
}

enum class PlaceResult { Found, Missing, NotAFile, Refused, Failed };

// Where the journal's file lies: the folder that holds it, open, and its name there.
struct JournalPlace {
    Fd folder{-1};
    fs::path folderPath;
    std::string name;
    // Reached through a link of the user's own: the file lies where the link leads.
    bool linked = false;
};

// Finds the journal's file and opens its folder. The name may lead through links of the user's
// own, each in a folder only the user can change; anything another user could have put on the
// way (a link, a file, a folder open to others) is refused, so that no one can make the journal
// read, write or remove another file. Missing: the file is not there (nor, with no folder open,
// its folder).
PlaceResult Locate(const fs::path& path, JournalPlace& place, int links = 0)
{
    place.folderPath = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    place.name = path.filename().string();
    place.folder = Fd(-1);
    if (place.name.empty() || place.name == "." || place.name == "..")
        return PlaceResult::NotAFile;
    place.folder = Fd(::open(place.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder)
        return errno == ENOENT || errno == ENOTDIR ? PlaceResult::Missing : PlaceResult::Failed;
    struct stat st {};
    if (::fstat(place.folder.get(), &st) != 0)
        return PlaceResult::Failed;
    if (!FolderTrusted(st))
        return PlaceResult::Refused;
    if (::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? PlaceResult::Missing : PlaceResult::Failed;
    if (S_ISLNK(st.st_mode)) {
        if (st.st_uid != ::geteuid() || links >= 8)
            return PlaceResult::Refused;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlinkat(place.folder.get(), place.name.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return PlaceResult::Failed;
        target.resize(static_cast<std::size_t>(n));
        const fs::path next = fs::path(target).is_absolute() ? fs::path(target) : place.folderPath / target;
        const PlaceResult result = Locate(next, place, links + 1);
        place.linked = true;
        return result;
    }
    if (!S_ISREG(st.st_mode))
        return PlaceResult::NotAFile;
    return OwnerTrusted(st.st_uid) ? PlaceResult::Found : PlaceResult::Refused;
}

enum class OpenResult { Opened, Missing, NotAFile, Refused, Failed };

struct OpenJournal {
    OpenResult result = OpenResult::Failed;
    Fd fd{-1};
    // Read once the lock is held: what another copy did while this one waited is in it.
    struct stat st {};
    // False when the lock could not be had and the caller did not insist on it.
    bool locked = false;
};

// Opens the journal's file in its folder, refusing anything that is not a regular file (a FIFO
// would block, a device give bytes without end) or a link put there since it was found, and
// locks it against the other copies of the program. The lock belongs to the file the name led
// to: once it is held, the name must still lead there, for another copy may have replaced the
// file (a deletion's rename) or removed it meanwhile.
OpenJournal OpenLocked(const JournalPlace& place, int flags, int how, bool lockRequired,
                       const JournalLockWait& wait)
{
    OpenJournal out;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // A journal made here is its user's alone, whatever the umask lets through.
        Fd fd(::openat(place.folder.get(), place.name.c_str(),
                       flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (!fd) {
            out.result = errno == ENOENT  ? OpenResult::Missing
                         : errno == ELOOP ? OpenResult::Refused
                                          : OpenResult::Failed;
            return out;
        }
        if (::fstat(fd.get(), &out.st) != 0)
            return out;
        if (!S_ISREG(out.st.st_mode)) {
            out.result = OpenResult::NotAFile;
            return out;
        }
        if (!OwnerTrusted(out.st.st_uid)) {
            out.result = OpenResult::Refused;
            return out;
        }
        const LockResult lock = LockFile(fd.get(), how, wait);
        if (lock == LockResult::Busy && lockRequired)
            return out;
        out.locked = lock == LockResult::Locked;
        // The size and times as they are now that no other copy can change them.
        if (::fstat(fd.get(), &out.st) != 0)
            return out;
        struct stat now {};
        if (!out.locked ||
            (::fstatat(place.folder.get(), place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
             now.st_dev == out.st.st_dev && now.st_ino == out.st.st_ino)) {
            if (out.locked && wait.locked)
                wait.locked();
            out.result = OpenResult::Opened;
            out.fd = std::move(fd);
            return out;
        }
    }
    return out;
}

// Finds the journal and opens it locked; the result says what kept it from being opened.
OpenJournal FindAndOpen(const fs::path& path, JournalPlace& place, int flags, int how, bool lockRequired,
                        const JournalLockWait& wait)
{
    OpenJournal journal;
    switch (Locate(path, place)) {
    case PlaceResult::Found:
        return OpenLocked(place, flags, how, lockRequired, wait);
    case PlaceResult::Missing:
        journal.result = OpenResult::Missing;
        break;
    case PlaceResult::NotAFile:
        journal.result = OpenResult::NotAFile;
        break;
    case PlaceResult::Refused:
        journal.result = OpenResult::Refused;
        break;
    case PlaceResult::Failed:
        break;
    }
    return journal;
}

// The folder and those above it that are missing, each readable by its owner only.
bool MakePrivateFolders(const fs::path& folder)
{
    if (folder.empty() || folder == folder.root_path())
        return false;
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT || !MakePrivateFolders(folder.parent_path()))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// What a rewrite cut off by a crash left. Only called with the journal locked: any other
// copy's rewrite holds the lock for as long as its new file exists.
void RemoveStaleTemps(const JournalPlace& place)
{
    const std::string prefix = RewriteTempPrefix(place.name);
    const int copy = ::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), &::closedir);
    if (!dir) {
        ::close(copy);
        return;
    }
    ::rewinddir(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

// A new file of the user's alone beside the journal, for a rewrite: its name (prefix and six
// random characters) in `name`. Never opened through a link.
Fd MakeTemp(const JournalPlace& place, std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RewriteTempPrefix(place.name);
        for (int i = 0; i < 6; ++i)
            name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
        Fd fd(::openat(place.folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
        if (fd || errno != EEXIST)
            return fd;
    }
    return Fd(-1);
}

// The stamp of the file's whole records, read from the start; empty on a failed read.
std::optional<JournalStamp> StampOf(int fd, std::vector<std::uint8_t>& block)
{
    JournalStamp stamp;
    for (off_t offset = 0;;) {
        const ssize_t got = ReadAllAt(fd, block.data(), block.size(), offset);
        if (got < 0)
            return std::nullopt;
        const std::size_t whole = static_cast<std::size_t>(got) / kJournalEntrySize;
        for (std::size_t i = 0; i < whole; ++i)
            stamp.Add(RecordAt(block, i));
        if (static_cast<std::size_t>(got) < block.size())
            return stamp;
        offset += got;
    }
}

bool NoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

enum class TempResult { Written, Changed, NoTemp, Failed };

// The kept records into a new file beside the journal, checked against `held` on the way,
// which then takes the journal's place.
TempResult RewriteThroughTemp(const OpenJournal& journal, const JournalPlace& place, JournalStamp& held,
                              const std::vector<bool>& gone, std::vector<std::uint8_t>& block)
{
    std::string name;
    Fd temp = MakeTemp(place, name);
    if (!temp)
        return TempResult::NoTemp;
    // Locked before anyone can know it: once it is the journal, another copy waits until this
    // rewrite has seen it whole.
    ::flock(temp.get(), LOCK_EX | LOCK_NB);
    auto discard = [&] {
        temp.Close();
        ::unlinkat(place.folder.get(), name.c_str(), 0);
    };
    auto fail = [&](int error) {
        discard();
        return NoRoom(error) ? TempResult::NoTemp : TempResult::Failed;
    };
    // The new file is the old one to its owner and its readers. A journal of root's would
    // become this user's: it is rewritten in place instead.
    if (::fchmod(temp.get(), journal.st.st_mode & 07777) != 0)
        return fail(errno);
    if (::fchown(temp.get(), journal.st.st_uid, journal.st.st_gid) != 0) {
        discard();
        return TempResult::NoTemp;
    }

    JournalStamp seen;
    JournalStamp written;
    std::vector<std::uint8_t> out;
    out.reserve(block.size());
    off_t readAt = 0;
    off_t writeAt = 0;
    std::size_t position = 0;
    for (;;) {
        const ssize_t got = ReadAllAt(journal.fd.get(), block.data(), block.size(), readAt);
        if (got < 0)
            return fail(errno);
        const std::size_t whole = static_cast<std::size_t>(got) / kJournalEntrySize;
        out.clear();
        for (std::size_t i = 0; i < whole; ++i, ++position) {
            seen.Add(RecordAt(block, i));
            if (position < gone.size() && !gone[position]) {
                written.Add(RecordAt(block, i));
                out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(i * kJournalEntrySize),
                           block.begin() + static_cast<std::ptrdiff_t>((i + 1) * kJournalEntrySize));
            }
        }
        if (!WriteAllAt(temp.get(), out.data(), out.size(), writeAt))
            return fail(errno);
        writeAt += static_cast<off_t>(out.size());
        if (static_cast<std::size_t>(got) < block.size())
            break;
        readAt += got;
    }
    if (!(seen == held)) {
        fail(0);
        return TempResult::Changed;
    }
    if (!SyncFile(temp.get()))
        return fail(errno);
    if (::renameat(place.folder.get(), name.c_str(), place.folder.get(), place.name.c_str()) != 0) {
        const int error = errno;
        discard();
        return error == EACCES || error == EPERM || error == EROFS ? TempResult::NoTemp : TempResult::Failed;
    }
    SyncFolder(place.folder.get());
    held = written;
    struct stat now {};
    if (::fstat(temp.get(), &now) == 0)
        held.SetMark(MarkOf(now));
    return TempResult::Written;
}

// The kept records moved down over the deleted ones, front to back, then the file cut to its
// new length. Every record written goes to a place whose record is deleted or has already been
// copied further down, so a crash midway leaves at worst a kept record twice (and deleted ones
// after it), never loses one. The file's records must already be known to be `held`'s.
bool RewriteInPlace(const OpenJournal& journal, JournalStamp& held, const std::vector<bool>& gone,
                    std::vector<std::uint8_t>& block)
{
    const int fd = journal.fd.get();
    JournalStamp written;
    std::size_t position = 0;
    std::size_t kept = 0;
    for (off_t readAt = 0; position < gone.size();) {
        const ssize_t got = ReadAllAt(fd, block.data(), block.size(), readAt);
        if (got < 0)
            return false;
        const std::size_t whole = static_cast<std::size_t>(got) / kJournalEntrySize;
        for (std::size_t i = 0; i < whole && position < gone.size(); ++i, ++position) {
            if (gone[position])
                continue;
            // One record a write: a write cut short by a kill then tears at most the record
            // in hand, never several.
            if (kept != position && !WriteAllAt(fd, block.data() + i * kJournalEntrySize, kJournalEntrySize,
                                                static_cast<off_t>(kept * kJournalEntrySize)))
                return false;
            written.Add(RecordAt(block, i));
            ++kept;
        }
        if (static_cast<std::size_t>(got) < block.size())
            break;
        readAt += got;
    }
    while (::ftruncate(fd, static_cast<off_t>(kept * kJournalEntrySize)) != 0)
        if (errno != EINTR)
            return false;
    if (!SyncFile(fd))
        return false;
    held = written;
    struct stat now {};
    if (::fstat(fd, &now) == 0)
        held.SetMark(MarkOf(now));
    return true;
}

// Every whole record of the open journal into `load`, from the start, with their stamp and the
// file's mark; a tail shorter than a record or a failed read is a read error.
void ReadRecords(const OpenJournal& journal, JournalLoad& load)
{
    load.status = JournalLoadStatus::Loaded;
    // Room for every record at once: growing the vector as it fills would hold the old and the
    // new copy together, half as much memory again as the journal itself. The size is only a
    // hint (a sparse giant): past about a million records the vector grows as it fills, as far
    // as memory goes.
    constexpr std::size_t kReserveMax = std::size_t{1} << 20;
    if (journal.st.st_size > 0) {
        try {
            load.entries.reserve(
                std::min(static_cast<std::size_t>(journal.st.st_size) / kJournalEntrySize, kReserveMax));
        } catch (const std::exception&) {
        }
    }
    std::vector<std::uint8_t> block;
    try {
        block.resize(kBlockRecords * kJournalEntrySize);
    } catch (const std::bad_alloc&) {
        load.status = JournalLoadStatus::ReadError;
        return;
    }
    for (off_t offset = 0;;) {
        const ssize_t got = ReadAllAt(journal.fd.get(), block.data(), block.size(), offset);
        if (got < 0) {
            load.status = JournalLoadStatus::ReadError;
            break;
        }
        const std::size_t whole = static_cast<std::size_t>(got) / kJournalEntrySize;
        try {
            for (std::size_t i = 0; i < whole; ++i) {
                load.entries.push_back(DecodeJournalEntry(RecordAt(block, i)));
                load.stamp.Add(RecordAt(block, i));
            }
        } catch (const std::bad_alloc&) {
            load.status = JournalLoadStatus::ReadError;
            break;
        }
        if (static_cast<std::size_t>(got) == block.size()) {
            offset += got;
            continue;
        }
        // A short tail; a clean end leaves no bytes over.
        if (static_cast<std::size_t>(got) % kJournalEntrySize != 0)
            load.status = JournalLoadStatus::ReadError;
        break;
    }
    // Only a file read under the lock is known to have been as read; without the lock another
    // copy may have written it meanwhile.
    if (journal.locked && load.status == JournalLoadStatus::Loaded)
        load.stamp.SetMark(MarkOf(journal.st));
}

} // namespace

void JournalStamp::Add(std::span<const std::uint8_t, kJournalEntrySize> record)
{
    // Two independent lanes of 64 bits, each step of each one invertible: records that differ
    // anywhere give different stamps but with a chance of about 2^-128.
    auto mix = [this](std::uint64_t w) {
        m_a = (m_a ^ w) * 0x9E3779B97F4A7C15;
        m_a ^= m_a >> 29;
        m_b = std::rotl((m_b + w) * 0xBF58476D1CE4E5B9, 23);
        m_b ^= m_b >> 31;
    };
    std::size_t i = 0;
    for (; i + 8 <= record.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, record.data() + i, 8);
        mix(w);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, record.data() + i, record.size() - i);
    mix(rest ^ (std::uint64_t{1} << 63));
    ++m_records;
}

std::string RewriteTempPrefix(std::string_view name)
{
    return "." + std::string(name) + ".tmp-";
}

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

JournalLoad ReadJournalFile(const fs::path& path, const JournalLockWait& wait)
{
    JournalLoad load;
    // A reading cannot harm the file: without the lock (another copy holds it too long) the
    // journal is read all the same, and a deletion later finds out whether it changed.
    JournalPlace place;
    OpenJournal journal = FindAndOpen(path, place, O_RDONLY, LOCK_SH, false, wait);
    switch (journal.result) {
    case OpenResult::Opened:
        break;
    case OpenResult::Missing:
        return load;
    case OpenResult::NotAFile:
    case OpenResult::Refused:
    case OpenResult::Failed:
        // What cannot even be looked at is not read, nor a device or a folder, nor what another
        // user could have put in the journal's place.
        load.status = JournalLoadStatus::ReadError;
        return load;
    }
    if (journal.locked)
        RemoveStaleTemps(place);
    ReadRecords(journal, load);
    return load;
}

JournalWriteStatus AppendJournalEntry(const fs::path& path, const JournalEntry& entry, JournalStamp* held,
                                      const JournalLockWait& wait, JournalLoad* reread)
{
    const JournalRecord record = EncodeJournalEntry(entry);
    JournalPlace place;
    PlaceResult found = Locate(path, place);
    // The first save into a data folder that is not there yet makes it, for this user only; no
    // folder is made where a link leads.
    if (found == PlaceResult::Missing && !place.folder && !place.linked &&
        MakePrivateFolders(place.folderPath))
        found = Locate(path, place);
    if (found != PlaceResult::Found && found != PlaceResult::Missing)
        return JournalWriteStatus::WriteError;
    OpenJournal journal = OpenLocked(place, O_RDWR | O_CREAT, LOCK_EX, true, wait);
    if (journal.result != OpenResult::Opened)
        return JournalWriteStatus::WriteError;
    const int fd = journal.fd.get();
    const off_t size = journal.st.st_size;
    // The end of the last whole record: a fragment after it is what an interrupted save left.
    const off_t end = size - size % static_cast<off_t>(kJournalEntrySize);
    // The file as it was before this save, against what the caller last saw of it.
    const JournalFileMark before = MarkOf(journal.st);
    // Once synced the record is on disk: what closing says after that changes nothing.
    if (!WriteAllAt(fd, record.data(), record.size(), end) || !SyncFile(fd)) {
        if (::ftruncate(fd, end) == 0)
            SyncFile(fd);
        return JournalWriteStatus::WriteError;
    }
    if (!held)
        return JournalWriteStatus::Written;
    const bool same = static_cast<std::uint64_t>(end) == held->Records() * kJournalEntrySize &&
                      (held->Records() == 0 ? size == 0 : held->Mark() == before);
    struct stat after {};
    const bool marked = ::fstat(fd, &after) == 0;
    if (same && !held->Stale()) {
        held->Add(record);
        held->SetMark(marked ? std::optional(MarkOf(after)) : std::nullopt);
        return JournalWriteStatus::Written;
    }
    held->MarkStale();
    if (reread) {
        *reread = JournalLoad();
        if (marked)
            journal.st = after;
        ReadRecords(journal, *reread);
        *held = reread->stamp;
    }
    return JournalWriteStatus::Written;
}

JournalWriteStatus DeleteJournalEntries(const fs::path& path, JournalStamp& held,
                                        std::span<const std::size_t> positions, const JournalLockWait& wait)
{
    if (held.Stale())
        return JournalWriteStatus::Changed;
    JournalPlace place;
    const OpenJournal journal = FindAndOpen(path, place, O_RDWR, LOCK_EX, true, wait);
    if (journal.result == OpenResult::Missing)
        return held.Records() == 0 ? JournalWriteStatus::Written : JournalWriteStatus::Changed;
    if (journal.result != OpenResult::Opened)
        return JournalWriteStatus::WriteError;
    if (journal.locked)
        RemoveStaleTemps(place);

    // Another number of records is another journal: no need to read it to know.
    const auto records = static_cast<std::uint64_t>(journal.st.st_size) / kJournalEntrySize;
    if (records != held.Records())
        return JournalWriteStatus::Changed;
    std::vector<bool> gone;
    std::vector<std::uint8_t> block;
    try {
        gone.assign(static_cast<std::size_t>(records), false);
        block.resize(kBlockRecords * kJournalEntrySize);
    } catch (const std::bad_alloc&) {
        return JournalWriteStatus::WriteError;
    }
    std::size_t deleted = 0;
    for (const std::size_t p : positions)
        if (p < gone.size() && !gone[p]) {
            gone[p] = true;
            ++deleted;
        }
    if (deleted == 0)
        return JournalWriteStatus::Written;

    if (deleted < gone.size()) {
        switch (RewriteThroughTemp(journal, place, held, gone, block)) {
        case TempResult::Written:
            return JournalWriteStatus::Written;
        case TempResult::Changed:
            return JournalWriteStatus::Changed;
        case TempResult::Failed:
            return JournalWriteStatus::WriteError;
        case TempResult::NoTemp:
            break;
        }
    }
    const std::optional<JournalStamp> now = StampOf(journal.fd.get(), block);
    if (!now)
        return JournalWriteStatus::WriteError;
    if (!(*now == held))
        return JournalWriteStatus::Changed;
    // The journal itself goes; one that a link leads to is emptied where it lies, so that no
    // deletion ever removes a file elsewhere.
    if (deleted == gone.size() && !place.linked &&
        ::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0) {
        SyncFolder(place.folder.get());
        held = JournalStamp();
        return JournalWriteStatus::Written;
    }
    // A folder the user may not change: the file itself is rewritten, or emptied.
    return RewriteInPlace(journal, held, gone, block) ? JournalWriteStatus::Written
                                                      : JournalWriteStatus::WriteError;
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
