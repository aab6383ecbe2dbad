#pragma once

#include "core/journal/Journal.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// path + carriage return + text: every message about the journal file reads so.
QString JournalMessage(const QString& path, const char* text);
// What a window says while another copy of the program holds the journal and it waits.
QString WaitingForTheJournal();

// The program's one journal, as every window shares it: the Journal, and a thread of its own for
// the file work, so that a window never stops while another copy of the program holds QEL.LOG.
// Operations run one at a time in the order asked; each ends back on the windows' thread, where
// the Journal takes in what it did and the caller is told.
class TJournalRunner : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const JournalOutcome&)>;

    // How long another copy may hold the journal before a save or a deletion gives up.
    static constexpr std::chrono::milliseconds kLockWait{10'000};
    // How long it holds it before the windows say that they wait for it.
    static constexpr std::chrono::milliseconds kNoticeDelay{500};

    explicit TJournalRunner(std::filesystem::path path, QObject* parent = nullptr);
    // A save or a deletion under way or asked for is carried out before the runner goes, within
    // the lock's wait: what the user was about to keep is kept. A probe or a load is given up.
    ~TJournalRunner() override;

    const Journal& journal() const { return m_journal; }
    // The journal code lives here for the run.
    void SetCode(JournalCode code) { m_journal.SetCode(std::move(code)); }
    // QEL.LOG's path, as the messages name it.
    QString Path() const;

    // Each is done after those asked before it; `done` runs on this thread unless `context` has
    // gone meanwhile.
    // Start-up's look at the file, which reads none of it (Journal::Probing).
    void Probe(QObject* context = nullptr, Done done = {});
    void Load(QObject* context = nullptr, Done done = {});
    // The entries' first reading, once the main window is painted or the journal window opens,
    // whichever comes first; later calls ask nothing. `done` runs for the one that asks.
    void ReadEntries(QObject* context = nullptr, Done done = {});
    void Save(const JournalEntry& entry, QObject* context = nullptr, Done done = {});
    void Delete(std::vector<std::size_t> lines, QObject* context = nullptr, Done done = {});

    // An operation is under way or waits its turn.
    bool Busy() const { return m_running || !m_queue.empty(); }
    // The one under way has waited for another copy of the program for kNoticeDelay or more.
    bool Waiting() const { return m_waiting; }

    // Tests shorten the wait.
    void SetLockWait(std::chrono::milliseconds limit) { m_lockWait = limit; }
    // Runs the event loop until no operation is left, for at most `limit`; true when none is.
    bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(30));

signals:
    // The entries grew by one at the end, or were read anew.
    void EntriesAppended();
    void EntriesReplaced();
    // "Giornale..." should be enabled, or not: told after every operation once a load has found
    // a file or a save has ended.
    void CommandChanged(bool enabled);
    // Another copy of the program holds the journal and the operation waits for it; false once
    // the operation has ended.
    void WaitingChanged(bool waiting);
    // No operation is left.
    void Idle();

private:
    struct Request {
        JournalOutcome::Operation operation;
        JournalEntry entry;
        std::vector<std::size_t> lines;
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
    };
    // What the thread and this object share while the file work runs.
    struct Running {
        explicit Running(Journal::Task t) : task(std::move(t)) {}
        Journal::Task task;
        std::atomic<std::int64_t> waitingSince{0};
        std::atomic<bool> abandon{false};
    };

    void Ask(Request request);
    Journal::Task TaskFor(const Request& request) const;
    void StartNext();
    void Ended();
    void CheckWaiting();
    JournalLockWait LockWait(Running& running) const;

    Journal m_journal;
    std::deque<Request> m_queue;
    std::optional<Request> m_current;
    std::shared_ptr<Running> m_running;
    std::thread m_thread;
    QTimer m_watch;
    bool m_waiting = false;
    bool m_readAsked = false;
    std::chrono::milliseconds m_lockWait = kLockWait;
};
