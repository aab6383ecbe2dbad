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
    return {first, n};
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

enum class LockResult { Locked, Busy, Unsupported };

// A lock held by another copy is asked for again after a pause that doubles from the first to
// the longest: a save takes a few milliseconds, and the waiting copy should see it end soon.
constexpr chr::microseconds kFirstLockPause{200};
constexpr chr::microseconds kLongestLockPause{5000};
// How often the file may be replaced under the name (another copy's deletion renames a new one
// in) between an opening and its lock before the opening gives up.
constexpr int kOpenAttempts = 1000;
// Fresh temporary names tried before a rewrite gives up on the folder.
constexpr int kTempNameAttempts = 100;

// Polls rather than blocks, so that the wait can end on time or when given up.
LockResult LockFile(int fd, int how, const JournalLockWait& wait)
{
    const auto start = chr::steady_clock::now();
    const auto deadline = start + wait.limit;
    auto pause = kFirstLockPause;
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
        pause = std::min<chr::microseconds>(pause * 2, kLongestLockPause);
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
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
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
    // The stream is this call's own: no other thread reads it.
    while (const dirent* entry = ::readdir(dir.get())) { // NOLINT(concurrency-mt-unsafe)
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
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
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

// Every byte of the open file from the start, into bytes; false on a failed read.
bool ReadWhole(int fd, off_t sizeHint, std::vector<std::uint8_t>& bytes)
{
    // The size the file had, read into room made for exactly that: growing as it fills would
    // hold two copies at a time, and double the room. The size is only a hint (the file may grow
    // meanwhile, or be a sparse giant that memory cannot hold): what follows it is read on.
    bytes.clear();
    std::size_t want = 0;
    try {
        if (sizeHint > 0) {
            bytes.resize(static_cast<std::size_t>(sizeHint));
            want = bytes.size();
        }
    } catch (const std::exception&) {
        bytes.clear();
    }
    const ssize_t first = want > 0 ? ReadAllAt(fd, bytes.data(), want, 0) : 0;
    if (first < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(first));
    if (static_cast<std::size_t>(first) < want)
        return true;
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::uint8_t more[4096];
    for (off_t offset = first;;) {
        const ssize_t got = ReadAllAt(fd, more, sizeof more, offset);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        try {
            if (bytes.capacity() - bytes.size() < static_cast<std::size_t>(got))
                bytes.reserve(bytes.size() + std::max(kChunk, bytes.size() / 8));
            bytes.insert(bytes.end(), more, more + got);
        } catch (const std::bad_alloc&) {
            return false;
        }
        offset += got;
    }
}

bool NoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

enum class TempResult { Written, NoTemp, Failed };

// The kept records into a new file beside the journal, which then takes its place. The journal
// must already be known to hold `held`.
TempResult RewriteThroughTemp(const OpenJournal& journal, const JournalPlace& place,
                              const JournalRecords& kept, JournalStamp& stamp)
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
    const std::span<const std::uint8_t> bytes = kept.Bytes();
    if (!WriteAllAt(temp.get(), bytes.data(), bytes.size(), 0))
        return fail(errno);
    if (!SyncFile(temp.get()))
        return fail(errno);
    if (::renameat(place.folder.get(), name.c_str(), place.folder.get(), place.name.c_str()) != 0) {
        const int error = errno;
        discard();
        return error == EACCES || error == EPERM || error == EROFS ? TempResult::NoTemp : TempResult::Failed;
    }
    SyncFolder(place.folder.get());
    stamp = JournalStamp();
    stamp.SetRecords(kept.size());
    struct stat now {};
    if (::fstat(temp.get(), &now) == 0)
        stamp.SetMark(MarkOf(now));
    return TempResult::Written;
}

// The kept records moved down over the deleted ones, front to back, then the file cut to its
// new length. Every record written goes to a place whose record is deleted or has already been
// copied further down, so a crash midway leaves at worst a kept record twice (and deleted ones
// after it), never loses one. The file's records must already be known to be `held`'s.
bool RewriteInPlace(const OpenJournal& journal, const JournalRecords& held, const std::vector<bool>& gone,
                    JournalStamp& stamp)
{
    const int fd = journal.fd.get();
    std::size_t kept = 0;
    for (std::size_t position = 0; position < gone.size(); ++position) {
        if (gone[position])
            continue;
        // One record a write: a write cut short by a kill then tears at most the record in
        // hand, never several.
        if (kept != position && !WriteAllAt(fd, held.Record(position).data(), kJournalEntrySize,
                                            static_cast<off_t>(kept * kJournalEntrySize)))
            return false;
        ++kept;
    }
    while (::ftruncate(fd, static_cast<off_t>(kept * kJournalEntrySize)) != 0)
        if (errno != EINTR)
            return false;
    if (!SyncFile(fd))
        return false;
    stamp = JournalStamp();
    stamp.SetRecords(kept);
    struct stat now {};
    if (::fstat(fd, &now) == 0)
        stamp.SetMark(MarkOf(now));
    return true;
}

// Every whole record of the open journal into `load`, from the start, as the file holds them,
// with the file's mark; a tail shorter than a record or a failed read is a read error.
void ReadRecords(const OpenJournal& journal, JournalLoad& load)
{
    std::vector<std::uint8_t> bytes;
    const bool read = ReadWhole(journal.fd.get(), journal.st.st_size, bytes);
    load.status = read && bytes.size() % kJournalEntrySize == 0 ? JournalLoadStatus::Loaded
                                                                : JournalLoadStatus::ReadError;
    load.entries = JournalRecords(std::move(bytes));
    load.stamp = JournalStamp();
    load.stamp.SetRecords(load.entries.size());
    // Only a file read under the lock is known to have been as read; without the lock another
    // copy may have written it meanwhile.
    if (journal.locked && load.status == JournalLoadStatus::Loaded)
        load.stamp.SetMark(MarkOf(journal.st));
}

// A reading cannot harm the file: without the lock (another copy holds it too long) the journal
// is read all the same, and a deletion later finds out whether it changed.
OpenJournal OpenToRead(const fs::path& path, JournalPlace& place, const JournalLockWait& wait)
{
    return FindAndOpen(path, place, O_RDONLY, LOCK_SH, false, wait);
}

// What a reading comes to when the journal did not open: no file, or one that is not read (what
// cannot even be looked at, a device or a folder, or what another user could have put in the
// journal's place); empty when it is open.
std::optional<JournalLoadStatus> UnreadStatus(const OpenJournal& journal)
{
    switch (journal.result) {
    case OpenResult::Opened:
        return std::nullopt;
    case OpenResult::Missing:
        return JournalLoadStatus::NoFile;
    case OpenResult::NotAFile:
    case OpenResult::Refused:
    case OpenResult::Failed:
        break;
    }
    return JournalLoadStatus::ReadError;
}

} // namespace

JournalRecords::JournalRecords(std::vector<std::uint8_t> bytes)
{
    bytes.resize(bytes.size() - bytes.size() % kJournalEntrySize);
    m_bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

JournalEntry JournalRecords::operator[](std::size_t i) const
{
    return DecodeJournalEntry(Record(i));
}

std::span<const std::uint8_t, kJournalEntrySize> JournalRecords::Record(std::size_t i) const
{
    return std::span<const std::uint8_t, kJournalEntrySize>(m_bytes->data() + i * kJournalEntrySize,
                                                            kJournalEntrySize);
}

std::span<const std::uint8_t> JournalRecords::Bytes() const
{
    return m_bytes ? std::span<const std::uint8_t>(*m_bytes) : std::span<const std::uint8_t>();
}

void JournalRecords::Append(const JournalRecord& record)
{
    // Shared with a copy (a deletion under way holds one): this one gets bytes of its own.
    if (!m_bytes)
        m_bytes = std::make_shared<std::vector<std::uint8_t>>();
    else if (m_bytes.use_count() > 1)
        m_bytes = std::make_shared<std::vector<std::uint8_t>>(*m_bytes);
    m_bytes->insert(m_bytes->end(), record.begin(), record.end());
}

JournalRecords JournalRecords::Kept(const std::vector<bool>& gone) const
{
    std::vector<std::uint8_t> kept;
    std::size_t count = 0;
    for (std::size_t i = 0; i < size(); ++i)
        count += i < gone.size() && gone[i] ? 0 : 1;
    kept.reserve(count * kJournalEntrySize);
    // Runs of kept records at a time.
    const std::uint8_t* const base = m_bytes ? m_bytes->data() : nullptr;
    for (std::size_t i = 0; i < size();) {
        if (i < gone.size() && gone[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < size() && !(end < gone.size() && gone[end]))
            ++end;
        kept.insert(kept.end(), base + i * kJournalEntrySize, base + end * kJournalEntrySize);
        i = end;
    }
    return JournalRecords(std::move(kept));
}

bool JournalRecords::operator==(const JournalRecords& other) const
{
    const std::span<const std::uint8_t> a = Bytes();
    const std::span<const std::uint8_t> b = other.Bytes();
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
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
    auto day = static_cast<std::int64_t>(whole);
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
    JournalPlace place;
    OpenJournal journal = OpenToRead(path, place, wait);
    if (const std::optional<JournalLoadStatus> unread = UnreadStatus(journal)) {
        load.status = *unread;
        return load;
    }
    if (journal.locked)
        RemoveStaleTemps(place);
    ReadRecords(journal, load);
    return load;
}

JournalProbe ProbeJournalFile(const fs::path& path, const JournalLockWait& wait)
{
    JournalProbe probe;
    JournalPlace place;
    const OpenJournal journal = OpenToRead(path, place, wait);
    if (const std::optional<JournalLoadStatus> unread = UnreadStatus(journal)) {
        probe.status = *unread;
        return probe;
    }
    const auto size = static_cast<std::uint64_t>(journal.st.st_size);
    probe.holdsRecords = size >= kJournalEntrySize;
    JournalRecord first{};
    const bool firstRead = !probe.holdsRecords || ReadAllAt(journal.fd.get(), first.data(), first.size(),
                                                            0) == static_cast<ssize_t>(first.size());
    probe.status =
        firstRead && size % kJournalEntrySize == 0 ? JournalLoadStatus::Loaded : JournalLoadStatus::ReadError;
    return probe;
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
        held->Add();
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

JournalWriteStatus DeleteJournalEntries(const fs::path& path, JournalRecords& held, JournalStamp& stamp,
                                        std::span<const std::size_t> positions, const JournalLockWait& wait)
{
    if (stamp.Stale())
        return JournalWriteStatus::Changed;
    JournalPlace place;
    const OpenJournal journal = FindAndOpen(path, place, O_RDWR, LOCK_EX, true, wait);
    if (journal.result == OpenResult::Missing)
        return held.empty() ? JournalWriteStatus::Written : JournalWriteStatus::Changed;
    if (journal.result != OpenResult::Opened)
        return JournalWriteStatus::WriteError;
    if (journal.locked)
        RemoveStaleTemps(place);

    // Another number of records is another journal: no need to read it to know.
    const auto records = static_cast<std::uint64_t>(journal.st.st_size) / kJournalEntrySize;
    if (records != held.size())
        return JournalWriteStatus::Changed;
    // A file whose identity is still the one this copy saw under the lock has not been written
    // since; any other is read, and its whole records compared with what the caller holds (a
    // damaged tail goes with the rewrite).
    if (!(stamp.Mark() && *stamp.Mark() == MarkOf(journal.st))) {
        std::vector<std::uint8_t> now;
        if (!ReadWhole(journal.fd.get(), journal.st.st_size, now))
            return JournalWriteStatus::WriteError;
        if (!(JournalRecords(std::move(now)) == held))
            return JournalWriteStatus::Changed;
    }
    std::vector<bool> gone;
    try {
        gone.assign(held.size(), false);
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
        JournalRecords kept;
        try {
            kept = held.Kept(gone);
        } catch (const std::bad_alloc&) {
            return JournalWriteStatus::WriteError;
        }
        switch (RewriteThroughTemp(journal, place, kept, stamp)) {
        case TempResult::Written:
            held = std::move(kept);
            return JournalWriteStatus::Written;
        case TempResult::Failed:
            return JournalWriteStatus::WriteError;
        case TempResult::NoTemp:
            break;
        }
    }
    // The journal itself goes; one that a link leads to is emptied where it lies, so that no
    // deletion ever removes a file elsewhere.
    if (deleted == gone.size() && !place.linked &&
        ::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0) {
        SyncFolder(place.folder.get());
        held = JournalRecords();
        stamp = JournalStamp();
        return JournalWriteStatus::Written;
    }
    // A folder the user may not change: the file itself is rewritten, or emptied.
    if (!RewriteInPlace(journal, held, gone, stamp))
        return JournalWriteStatus::WriteError;
    held = held.Kept(gone);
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
