#pragma once

#include "core/journal/JournalCode.h"
#include "core/journal/JournalFile.h"
#include "core/oracle/Deck.h"
#include "core/oracle/ShortString.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// How one of the journal's operations ended, for the windows to tell in their own words.
struct JournalOutcome {
    enum class Operation { Probe, Load, Save, Delete };
    // Of the load, or of the reading of the file that followed a save or a deletion.
    JournalLoadStatus load = JournalLoadStatus::Loaded;
    // Of the save or the deletion.
    JournalWriteStatus write = JournalWriteStatus::Written;
    // The entries are the file's again, read anew: a list of them is to be filled again.
    bool reloaded = false;
};

// The journal of saved readings: the entries as read from QEL.LOG, what they were read from,
// the journal code of this run, and the operations on them. The windows show it and ask it to
// act; they keep none of it themselves.
//
// Each operation's file work can run away from the journal's own thread, since waiting for
// another copy of the program may take seconds: a task made from the journal holds copies of
// what the work needs, runs on any thread, and is then finished on the journal's thread, which
// takes in what it did. One task at a time: the next is made once the one before is finished.
class Journal {
public:
    explicit Journal(std::filesystem::path path);

    // QEL.LOG, beside the program or in the user's data folder.
    const std::filesystem::path& Path() const { return m_path; }
    // In file order, oldest first: entry i is line i of the journal window's list.
    const JournalRecords& Entries() const { return m_entries; }

    // Empty at every start; never written anywhere.
    const JournalCode& Code() const { return m_code; }
    void SetCode(JournalCode code) { m_code = std::move(code); }
    // An entry's question as the code in force gives it back.
    ShortString Question(const JournalEntry& entry) const;
    // What a save of the reading writes: the question scrambled with the code in force.
    JournalEntry EntryFor(const Reading& reading, std::string_view question, double savedAt) const;

    // Whether "Giornale..." should be enabled: set by a load that found a file and by every
    // save, none before either.
    std::optional<bool> Command() const { return m_command; }

    class Task {
    public:
        // The file work, waiting for the lock as `wait` says. Touches nothing but the task.
        void Run(const JournalLockWait& wait = {});

    private:
        friend class Journal;
        explicit Task(JournalOutcome::Operation operation) : m_operation(operation) {}

        JournalOutcome::Operation m_operation;
        std::filesystem::path m_path;
        JournalStamp m_stamp;
        JournalRecords m_records; // a deletion's: shared with the journal's, not copied
        JournalProbe m_probe;
        JournalEntry m_entry;
        std::vector<std::size_t> m_lines;
        JournalLoad m_load;
        JournalWriteStatus m_write = JournalWriteStatus::Written;
        bool m_reread = false;
    };

    // Looks at the file without reading it: whether there is one, whether it can be read, and
    // so whether "Giornale..." is to be enabled. The entries stay as they are.
    Task Probing() const;
    // Reads the file, to replace the entries with what it holds.
    Task Loading() const;
    // Adds the entry at the end of the file; the entries gain it, or are read anew with it
    // when another copy of the program changed the file since.
    Task Saving(const JournalEntry& entry) const;
    // Removes the entries at these lines from the file while it holds exactly the entries, or
    // deletes it when none is left; the entries are then the kept ones. When the deletion did
    // not happen, or every entry went, the file is read anew.
    Task Deleting(std::vector<std::size_t> lines) const;
    // Takes in what the task did.
    JournalOutcome Finish(Task&& task);

    // Made, run and finished at once, on the calling thread.
    JournalOutcome Probe(const JournalLockWait& wait = {});
    JournalOutcome Load(const JournalLockWait& wait = {});
    JournalOutcome Save(const JournalEntry& entry, const JournalLockWait& wait = {});
    JournalOutcome Delete(std::vector<std::size_t> lines, const JournalLockWait& wait = {});

private:
    JournalOutcome TakeLoad(JournalLoad&& load, JournalOutcome outcome);

    std::filesystem::path m_path;
    JournalRecords m_entries;
    JournalStamp m_stamp;
    JournalCode m_code;
    std::optional<bool> m_command;
};
