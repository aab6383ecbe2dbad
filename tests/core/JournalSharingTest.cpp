// Copies of the program sharing one QEL.LOG, each a process of its own (qel_journal_peer): saves
// that wait behind a copy holding the journal, and copies saving as fast as they can. Whatever
// the order the lock gives them, every save a copy was told is done is in the file once, whole,
// and nothing else is.
#include "core/journal/Journal.h"

#include "JournalFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One copy of the program at work, its output read line by line.
class Peer {
public:
    explicit Peer(std::vector<std::string> args)
    {
        int out[2];
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            std::vector<char*> argv{const_cast<char*>(QEL_JOURNAL_PEER)};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = ::fdopen(out[0], "r");
    }
    ~Peer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The next line it says; empty once it has ended.
    std::string Line()
    {
        char buffer[256];
        if (!m_out || !std::fgets(buffer, sizeof buffer, m_out))
            return {};
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        m_lines.push_back(line);
        return line;
    }
    // Every line up to its end, and whether it ended well.
    bool Finish()
    {
        while (!Line().empty()) {
        }
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The questions of the lines that begin with the word.
    std::vector<std::string> Said(const std::string& word) const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_lines)
            if (line.rfind(word + " ", 0) == 0)
                out.push_back(line.substr(word.size() + 1));
        return out;
    }

private:
    pid_t m_pid = -1;
    std::FILE* m_out = nullptr;
    std::vector<std::string> m_lines;
};

using Folder = JournalFolder;

JournalEntry Entry(const std::string& question)
{
    JournalEntry entry;
    entry.SavedAt = 739000.25;
    entry.Question = question;
    entry.SignIndex = 7;
    entry.ChangedIndex = 7;
    entry.SuitNames = {"Quadri", "Picche", "Quadri", "Picche", "Quadri", "Picche"};
    return entry;
}

void WriteJournal(const fs::path& log, int count)
{
    std::ofstream out(log, std::ios::binary);
    for (int i = 0; i < count; ++i) {
        const JournalRecord r = EncodeJournalEntry(Entry("vecchia " + std::to_string(i)));
        out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
}

// The questions of the file's records, in order; the file must be whole records.
std::vector<std::string> QuestionsIn(const fs::path& log)
{
    const JournalLoad load = ReadJournalFile(log);
    EXPECT_EQ(load.status, JournalLoadStatus::Loaded) << "the file is not whole records";
    std::vector<std::string> out;
    for (const JournalEntry& e : load.entries) {
        EXPECT_TRUE(e.SuitNames[0] == "Quadri" || e.SuitNames[0] == "Cuori" || e.SuitNames[0] == "Fiori" ||
                    e.SuitNames[0] == "Picche")
            << "a record no copy wrote: \"" << std::string(e.Question.view()) << '"';
        out.emplace_back(e.Question.view());
    }
    return out;
}

std::map<std::string, int> Counted(const std::vector<std::string>& questions)
{
    std::map<std::string, int> out;
    for (const std::string& q : questions)
        ++out[q];
    return out;
}

} // namespace

// A copy holds the journal, in each way the program holds it; three saves wait behind it. Each
// lands after what the holder did, none over another.
TEST(JournalSharing, SavesWaitingBehindAHolderLandOnceEach)
{
    struct Holder {
        const char* what;
        std::vector<std::string> args; // after the log
        bool ordinaryUser;             // in a folder that user may not write: the deletion is in place
        int kept;                      // of the 20 old entries
        std::vector<std::string> added;
    };
    const Holder holders[] = {
        {"a copy loading under the shared lock", {"load"}, false, 20, {}},
        {"a copy saving", {"save", "del detentore"}, false, 20, {"del detentore"}},
        {"a copy deleting by renaming a rewrite over the file", {"delete", "3"}, false, 19, {}},
        {"a copy deleting by moving the records down in place", {"delete", "3"}, true, 19, {}},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        Folder folder;
        WriteJournal(folder.Log(), 20);
        if (h.ordinaryUser) {
            fs::permissions(folder.Log(), fs::perms(0666));
            fs::permissions(folder.Path(), fs::perms(0755));
        }
        std::vector<std::string> args{"--hold", "400"};
        if (h.ordinaryUser)
            args.push_back("--nobody");
        args.push_back(folder.Log().string());
        args.insert(args.end(), h.args.begin(), h.args.end());
        Peer holder(args);
        ASSERT_EQ(holder.Line(), "locked") << "the holder never took the journal";

        std::vector<std::unique_ptr<Peer>> savers;
        for (int s = 0; s < 3; ++s)
            savers.push_back(std::make_unique<Peer>(
                std::vector<std::string>{folder.Log().string(), "save", "in coda " + std::to_string(s) + "a",
                                         "in coda " + std::to_string(s) + "b"}));
        std::vector<std::string> expected;
        for (int i = 0; i < 20; ++i)
            if (h.kept == 20 || i != 3)
                expected.push_back("vecchia " + std::to_string(i));
        ASSERT_TRUE(holder.Finish());
        if (!h.added.empty()) {
            EXPECT_EQ(holder.Said("saved"), h.added);
        }
        expected.insert(expected.end(), h.added.begin(), h.added.end());
        if (h.kept < 20) {
            EXPECT_EQ(holder.Said("deleted"), std::vector<std::string>{"vecchia 3"});
        }
        for (auto& saver : savers) {
            ASSERT_TRUE(saver->Finish());
            const std::vector<std::string> saved = saver->Said("saved");
            EXPECT_EQ(saved.size(), 2u) << "a save behind the holder failed";
            expected.insert(expected.end(), saved.begin(), saved.end());
        }
        const std::vector<std::string> file = QuestionsIn(folder.Log());
        EXPECT_EQ(Counted(file), Counted(expected));
        // What was there first keeps its place; the holder's work comes before the saves.
        const std::size_t before = static_cast<std::size_t>(h.kept) + h.added.size();
        ASSERT_GE(file.size(), before);
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(before),
                               file.begin()));
    }
}

// Four copies saving 300 readings each as fast as they can.
TEST(JournalSharing, FourCopiesSavingAtOnceLoseNothing)
{
    Folder folder;
    std::vector<std::unique_ptr<Peer>> copies;
    for (int c = 0; c < 4; ++c)
        copies.push_back(std::make_unique<Peer>(std::vector<std::string>{
            folder.Log().string(), "saves", "copia " + std::to_string(c) + " n.", "300"}));
    std::vector<std::string> saved;
    for (auto& copy : copies) {
        ASSERT_TRUE(copy->Finish());
        const std::vector<std::string> own = copy->Said("saved");
        EXPECT_EQ(own.size(), 300u);
        saved.insert(saved.end(), own.begin(), own.end());
    }
    const std::vector<std::string> file = QuestionsIn(folder.Log());
    EXPECT_EQ(file.size(), 1200u);
    EXPECT_EQ(Counted(file), Counted(saved));
}
