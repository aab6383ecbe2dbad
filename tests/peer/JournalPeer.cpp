// A second copy of the program's journal work, for tests of two copies sharing one QEL.LOG: it
// saves and deletes as the journal window does (load, then each operation against what it
// loaded), and says on its output what each operation came to.
//
//   qel_journal_peer LOG save QUESTION...     one reading a question, in order
//   qel_journal_peer LOG saves PREFIX COUNT [MS]
//                                             COUNT readings PREFIX0, PREFIX1, ..., MS
//                                             milliseconds apart, as a person saves them
//   qel_journal_peer LOG delete POSITION      the entry at that position of the file
//   qel_journal_peer LOG deletes PREFIX COUNT COUNT times the first entry whose question starts
//                                             with PREFIX, loading again whenever refused
//
// Each operation that ends prints one line: "saved Q", "deleted Q", "changed" or "error".
#include "core/journal/JournalFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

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

void Save(const std::filesystem::path& log, JournalStamp& stamp, const std::string& question, int serial)
{
    if (AppendJournalEntry(log, Reading(question, serial), &stamp) == JournalWriteStatus::Written)
        Say("saved", question);
    else
        Say("error");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::filesystem::path log = argv[1];
    const std::string_view command = argv[2];
    JournalLoad load = ReadJournalFile(log);
    if (command == "save") {
        for (int i = 3; i < argc; ++i)
            Save(log, load.stamp, argv[i], i);
    } else if (command == "saves" && (argc == 5 || argc == 6)) {
        const int count = std::atoi(argv[4]);
        const auto pause = std::chrono::milliseconds(argc == 6 ? std::atoi(argv[5]) : 0);
        for (int i = 0; i < count; ++i) {
            Save(log, load.stamp, argv[3] + std::to_string(i), i);
            std::this_thread::sleep_for(pause);
        }
    } else if (command == "delete") {
        const std::size_t position[] = {std::strtoul(argv[3], nullptr, 10)};
        const std::string question =
            position[0] < load.entries.size() ? std::string(load.entries[position[0]].Question.view()) : "";
        switch (DeleteJournalEntries(log, load.stamp, position)) {
        case JournalWriteStatus::Written:
            Say("deleted", question);
            break;
        case JournalWriteStatus::Changed:
            Say("changed");
            break;
        case JournalWriteStatus::WriteError:
            Say("error");
            break;
        }
    } else if (command == "deletes" && argc == 5) {
        const std::string_view prefix = argv[3];
        for (int done = 0, tries = 0; done < std::atoi(argv[4]) && tries < 100000; ++tries) {
            std::size_t at = 0;
            while (at < load.entries.size() &&
                   !std::string_view(load.entries[at].Question).starts_with(prefix))
                ++at;
            if (at == load.entries.size())
                break;
            const std::size_t position[] = {at};
            const std::string question(load.entries[at].Question.view());
            const JournalWriteStatus status = DeleteJournalEntries(log, load.stamp, position);
            if (status == JournalWriteStatus::Written) {
                Say("deleted", question);
                ++done;
            } else {
                Say(status == JournalWriteStatus::Changed ? "changed" : "error");
            }
            load = ReadJournalFile(log);
        }
    } else {
        return 2;
    }
    return 0;
}
