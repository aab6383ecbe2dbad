#include "core/journal/Journal.h"

#include <utility>

Journal::Journal(std::filesystem::path path) : m_path(std::move(path)) {}

ShortString Journal::Question(const JournalEntry& entry) const
{
    return ApplyJournalCode(m_code, entry.Question);
}

JournalEntry Journal::EntryFor(const Reading& reading, std::string_view question, double savedAt) const
{
    return MakeJournalEntry(reading, ApplyJournalCode(m_code, question), savedAt);
}

void Journal::Task::Run(const JournalLockWait& wait)
{
    switch (m_operation) {
    case JournalOutcome::Operation::Probe:
        m_probe = ProbeJournalFile(m_path, wait);
        break;
    case JournalOutcome::Operation::Load:
        m_load = ReadJournalFile(m_path, wait);
        break;
    case JournalOutcome::Operation::Save:
        m_write = AppendJournalEntry(m_path, m_entry, &m_stamp, wait, &m_load);
        // A load left untouched means the file was as the entries have it.
        m_reread = m_write == JournalWriteStatus::Written && m_load.status != JournalLoadStatus::NoFile;
        break;
    case JournalOutcome::Operation::Delete:
        m_write = DeleteJournalEntries(m_path, m_records, m_stamp, m_lines, wait);
        if (m_write == JournalWriteStatus::Written && !m_records.empty()) {
            // What was kept is what the file now holds: nothing to read.
            m_load.status = JournalLoadStatus::Loaded;
            m_load.entries = std::move(m_records);
            m_load.stamp = m_stamp;
        } else {
            // Refused, failed, or the file gone with the last entry: the file tells.
            m_load = ReadJournalFile(m_path, wait);
        }
        m_records = JournalRecords();
        break;
    }
}

Journal::Task Journal::Probing() const
{
    Task task(JournalOutcome::Operation::Probe);
    task.m_path = m_path;
    return task;
}

Journal::Task Journal::Loading() const
{
    Task task(JournalOutcome::Operation::Load);
    task.m_path = m_path;
    return task;
}

Journal::Task Journal::Saving(const JournalEntry& entry) const
{
    Task task(JournalOutcome::Operation::Save);
    task.m_path = m_path;
    task.m_stamp = m_stamp;
    task.m_entry = entry;
    return task;
}

Journal::Task Journal::Deleting(std::vector<std::size_t> lines) const
{
    Task task(JournalOutcome::Operation::Delete);
    task.m_path = m_path;
    task.m_stamp = m_stamp;
    task.m_records = m_entries;
    task.m_lines = std::move(lines);
    return task;
}

JournalOutcome Journal::TakeLoad(JournalLoad&& load, JournalOutcome outcome)
{
    outcome.load = load.status;
    outcome.reloaded = true;
    m_entries = std::move(load.entries);
    m_stamp = load.stamp;
    // Without a file the journal command keeps its state.
    if (load.status != JournalLoadStatus::NoFile)
        m_command = !m_entries.empty();
    return outcome;
}

JournalOutcome Journal::Finish(Task&& task)
{
    JournalOutcome outcome;
    switch (task.m_operation) {
    case JournalOutcome::Operation::Probe:
        outcome.load = task.m_probe.status;
        if (task.m_probe.status != JournalLoadStatus::NoFile)
            m_command = task.m_probe.holdsRecords;
        return outcome;
    case JournalOutcome::Operation::Load:
        return TakeLoad(std::move(task.m_load), outcome);
    case JournalOutcome::Operation::Save:
        outcome.write = task.m_write;
        if (task.m_write == JournalWriteStatus::Written) {
            if (task.m_reread) {
                // Another copy saved or deleted since the entries were read: they show the file
                // as it is now, the new reading with the others.
                outcome = TakeLoad(std::move(task.m_load), outcome);
            } else {
                m_entries.Append(EncodeJournalEntry(task.m_entry));
                m_stamp = task.m_stamp;
            }
        }
        // A failed save leaves the entries as the file holds them: the reading is still on
        // screen, to be saved once the cause is mended.
        m_command = !m_entries.empty();
        return outcome;
    case JournalOutcome::Operation::Delete:
        outcome.write = task.m_write;
        // After a failure or a refusal the entries come back from the file too.
        return TakeLoad(std::move(task.m_load), outcome);
    }
    return outcome;
}

JournalOutcome Journal::Probe(const JournalLockWait& wait)
{
    Task task = Probing();
    task.Run(wait);
    return Finish(std::move(task));
}

JournalOutcome Journal::Load(const JournalLockWait& wait)
{
    Task task = Loading();
    task.Run(wait);
    return Finish(std::move(task));
}

JournalOutcome Journal::Save(const JournalEntry& entry, const JournalLockWait& wait)
{
    Task task = Saving(entry);
    task.Run(wait);
    return Finish(std::move(task));
}

JournalOutcome Journal::Delete(std::vector<std::size_t> lines, const JournalLockWait& wait)
{
    Task task = Deleting(std::move(lines));
    task.Run(wait);
    return Finish(std::move(task));
}
