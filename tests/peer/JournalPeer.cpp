// A second copy of the program's journal, for tests of copies sharing one QEL.LOG: it loads the
// journal, then saves and deletes through it as the windows do (each operation against what it
// holds), and says on its output what each operation came to.
//
//   qel_journal_peer [OPTIONS] LOG load               only the load
//   qel_journal_peer [OPTIONS] LOG save QUESTION...   one reading a question, in order
//   qel_journal_peer [OPTIONS] LOG saves PREFIX COUNT [MS]
//                                             COUNT readings PREFIX0, PREFIX1, ..., MS
//                                             milliseconds apart, as a person saves them
//   qel_journal_peer [OPTIONS] LOG delete POSITION      the entry at that position of the file
//   qel_journal_peer [OPTIONS] LOG deletes PREFIX COUNT COUNT times the first entry whose
//                                             question starts with PREFIX
//
// Options: --hold MS keeps each lock of the command MS milliseconds before the file work, as a
// slow disk would, and says "locked" as it takes it (the load before a save or deletion is not
// held); --nobody works as the user nobody (when started as root).
//
// Each operation that ends prints one line: "loaded N", "saved Q", "deleted Q", "changed" or
// "error".
#include "core/journal/Journal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace {

JournalEntry Reading(const std::string& question, int serial)
{
    static constexpr const char* kSuits[] = {"Cuori", "Quadri", "Fiori", "Picche"};
    JournalEntry entry;
    entry.SavedAt = 739000.5 + serial / 86400.0;
    entry.Question = question.substr(0, kQuestionMax);
    entry.SignIndex = static_cast<HexagramIndex>(serial % 64);
    entry.ChangedIndex = entry.SignIndex;
    for (std::size_t i = 0; i < entry.SuitNames.size(); ++i)
        entry.SuitNames[i] = kSuits[(serial + i) % 4];
    return entry;
}

void Say(const char* what, const std::string& question = {})
{
    std::printf("%s%s%s\n", what, question.empty() ? "" : " ", question.c_str());
    std::fflush(stdout);
}

void Save(Journal& journal, const JournalLockWait& wait, const std::string& question, int serial)
{
    const JournalOutcome outcome = journal.Save(Reading(question, serial), wait);
    Say(outcome.write == JournalWriteStatus::Written ? "saved" : "error", question);
}

// True when the deletion went through.
bool Delete(Journal& journal, const JournalLockWait& wait, std::size_t position)
{
    const std::string question =
        position < journal.Entries().size() ? std::string(journal.Entries()[position].Question.view()) : "";
    switch (journal.Delete({position}, wait).write) {
    case JournalWriteStatus::Written:
        Say("deleted", question);
        return true;
    case JournalWriteStatus::Changed:
        Say("changed");
        return false;
    case JournalWriteStatus::WriteError:
        Say("error");
        return false;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    JournalLockWait wait;
    for (; arg < argc && std::string_view(argv[arg]).starts_with("--"); ++arg) {
        const std::string_view option = argv[arg];
        if (option == "--hold" && arg + 1 < argc) {
            const auto hold = std::chrono::milliseconds(std::atoi(argv[++arg]));
            wait.locked = [hold] {
                Say("locked");
                std::this_thread::sleep_for(hold);
            };
        } else if (option == "--nobody") {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                return 3;
        } else {
            return 2;
        }
    }
    if (argc - arg < 2)
        return 2;
    Journal journal(argv[arg]);
    const std::string_view command = argv[arg + 1];
    char** rest = argv + arg + 2;
    const int count = argc - arg - 2;
    // The hold is the command's: a save or deletion behind a load of its own would otherwise
    // hold the journal twice, and let others in between.
    JournalLockWait firstLoad;
    if (command == "load")
        firstLoad = wait;
    const JournalOutcome loaded = journal.Load(firstLoad);
    if (command == "load") {
        Say(loaded.load == JournalLoadStatus::ReadError ? "error" : "loaded",
            std::to_string(journal.Entries().size()));
    } else if (command == "save") {
        for (int i = 0; i < count; ++i)
            Save(journal, wait, rest[i], i);
    } else if (command == "saves" && (count == 2 || count == 3)) {
        const int saves = std::atoi(rest[1]);
        const auto pause = std::chrono::milliseconds(count == 3 ? std::atoi(rest[2]) : 0);
        for (int i = 0; i < saves; ++i) {
            Save(journal, wait, rest[0] + std::to_string(i), i);
            std::this_thread::sleep_for(pause);
        }
    } else if (command == "delete" && count == 1) {
        Delete(journal, wait, std::strtoul(rest[0], nullptr, 10));
    } else if (command == "deletes" && count == 2) {
        const std::string_view prefix = rest[0];
        for (int done = 0, tries = 0; done < std::atoi(rest[1]) && tries < 100000; ++tries) {
            std::size_t at = 0;
            const JournalRecords& entries = journal.Entries();
            while (at < entries.size() && !std::string_view(entries[at].Question).starts_with(prefix))
                ++at;
            if (at == entries.size())
                break;
            // A refused deletion has read the journal again: the next try is against the file.
            if (Delete(journal, wait, at))
                ++done;
        }
    } else {
        return 2;
    }
    return 0;
}
