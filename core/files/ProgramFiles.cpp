#include "core/files/ProgramFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

std::string Joined(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    if (!out.empty() && out.back() != '/')
        out.push_back('/');
    return out + std::string(name);
}

} // namespace

ProgramFiles LocateProgramFiles(FileLayout layout, std::string_view programDirectory,
                                std::string_view dataDirectory, const char* home, const char* xdgDataHome)
{
    if (layout == FileLayout::BesideProgram)
        return {Joined(programDirectory, "QEL.TXT"), Joined(programDirectory, "QEL.LOG")};
    // A relative XDG_DATA_HOME would depend on where the program was started from.
    const bool xdgUsable = xdgDataHome && xdgDataHome[0] == '/';
    const std::string data = xdgUsable ? std::string(xdgDataHome) : Joined(home ? home : "", ".local/share");
    return {Joined(dataDirectory, "QEL.TXT"), Joined(data, "qel/QEL.LOG"), true};
}

bool TightenPrivateFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool tight = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (tight && (st.st_mode & 077) != 0)
        tight = ::fchmod(fd, st.st_mode & 07700) == 0;
    ::close(fd);
    return tight;
}

std::string HomeFolder(const char* homeVariable)
{
    // A relative HOME, like a relative XDG_DATA_HOME, would depend on where the program was
    // started from.
    if (homeVariable && homeVariable[0] == '/')
        return homeVariable;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] != '\0')
        return found->pw_dir;
    return "/";
}
