/*
 * Measures a program's start from the outside: it spawns the child with its standard output on a
 * pipe, waits for one line under a deadline, takes the time, then kills and reaps the child. A run
 * without a usable line becomes an error carrying the end of the child's log. The argument list
 * must hold at least the program path.
 */
#include "bench/ChildRun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Tail(const std::filesystem::path& log)
{
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    constexpr std::size_t kKeep = 2000;
    return all.size() > kKeep ? all.substr(all.size() - kKeep) : all;
}

// Reads standard output up to the first line end; empty on timeout or when the child ended.
std::string ReadLine(int fd, Clock::time_point deadline)
{
    std::string line;
    char buffer[256];
    for (;;) {
        // Worked out again on each pass, so partial reads and interrupted calls share one
        // deadline; less than a whole millisecond left counts as a timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return {};
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the writing end is closed; a last line without its line end is dropped.
        if (n <= 0)
            return {};
        line.append(buffer, static_cast<std::size_t>(n));
        if (const auto end = line.find('\n'); end != std::string::npos)
            return line.substr(0, end);
    }
}

} // namespace

PaintedChild RunUntilPainted(const std::vector<std::string>& arguments, const std::filesystem::path& errorLog,
                             std::chrono::milliseconds timeout)
{
    PaintedChild result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy on descriptor 1 loses the close-on-exec flag, so it alone outlives the exec, while
    // both original pipe ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns its error number instead of setting errno. The parent's writing end is
    // closed by now, otherwise a child that died early would never give an end of file.
    if (spawned != 0) {
        ::close(out[0]);
        result.error = arguments[0] + ": " + std::strerror(spawned);
        return result;
    }
    const std::string line = ReadLine(out[0], start + timeout);
    // Taken before the kill and the wait, so that neither counts in the figure.
    const Clock::time_point painted = Clock::now();
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(out[0]);

    long kb = -1;
    // An empty line fails here too, which covers both timeout and early exit; "painted 51200"
    // gives 51200. The child is already reaped, so its log has stopped growing.
    if (std::sscanf(line.c_str(), "painted %ld", &kb) != 1) {
        result.error = arguments[0] + " never reported its first paint\n" + Tail(errorLog);
        return result;
    }
    result.ok = true;
    result.seconds = std::chrono::duration<double>(painted - start).count();
    result.peakKb = kb;
    return result;
}
