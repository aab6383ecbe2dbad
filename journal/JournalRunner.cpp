/*
 * Queues journal operations and carries them out one at a time, each on a thread started for it. A
 * request goes from Ask into the queue; StartNext turns it into a task and hands it to the thread,
 * and Ended, back on this object's thread, joins that thread, lets the journal take in the result,
 * sends the signals and starts the next. The journal itself is touched only on this object's
 * thread; the worker gets at the task and two atomics, which a timer polls to notice a long wait.
 */
#include "journal/JournalRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <utility>

QString JournalMessage(const QString& path, const char* text)
{
    return path + QLatin1Char('\r') + QString::fromUtf8(text);
}

QString WaitingForTheJournal()
{
    return QStringLiteral("Il giornale è in uso da un'altra copia di Qel: attendo...");
}

TJournalRunner::TJournalRunner(std::filesystem::path path, QObject* parent)
    : QObject(parent), m_journal(std::move(path))
{
    m_watch.setInterval(50);
    connect(&m_watch, &QTimer::timeout, this, &TJournalRunner::CheckWaiting);
}

namespace {

// Only reads: given up when the program ends.
bool OnlyReads(JournalOutcome::Operation operation)
{
    return operation == JournalOutcome::Operation::Probe || operation == JournalOutcome::Operation::Load;
}

} // namespace

TJournalRunner::~TJournalRunner()
{
    // Must come before the join: a read still waiting for the lock would otherwise hold up the
    // destructor. A save or deletion is left to run its course.
    if (m_running && m_current && OnlyReads(m_current->operation))
        m_running->abandon = true;
    if (m_thread.joinable())
        m_thread.join();
    // The one under way is taken in, so that those after it build on it.
    if (m_running)
        m_journal.Finish(std::move(m_running->task));
    // Nobody is left to tell: the saves and deletions asked for are done all the same.
    for (const Request& request : m_queue) {
        if (OnlyReads(request.operation))
            continue;
        // Built inside the loop, after the previous Finish, and run on this thread, since no event
        // loop need be running any more.
        Running running(TaskFor(request));
        running.task.Run(LockWait(running));
        m_journal.Finish(std::move(running.task));
    }
}

QString TJournalRunner::Path() const
{
    return QFile::decodeName(m_journal.Path().c_str());
}

void TJournalRunner::Probe(QObject* context, Done done)
{
    Ask({JournalOutcome::Operation::Probe, {}, {}, context, context != nullptr, std::move(done)});
}

void TJournalRunner::Load(QObject* context, Done done)
{
    Ask({JournalOutcome::Operation::Load, {}, {}, context, context != nullptr, std::move(done)});
}

void TJournalRunner::ReadEntries(QObject* context, Done done)
{
    // The flag is set on asking, not on success, so a second call does nothing even while the
    // first reading is still queued.
    if (std::exchange(m_readAsked, true))
        return;
    Load(context, std::move(done));
}

void TJournalRunner::Save(const JournalEntry& entry, QObject* context, Done done)
{
    Ask({JournalOutcome::Operation::Save, entry, {}, context, context != nullptr, std::move(done)});
}

void TJournalRunner::Delete(std::vector<std::size_t> lines, QObject* context, Done done)
{
    Ask({JournalOutcome::Operation::Delete,
         {},
         std::move(lines),
         context,
         context != nullptr,
         std::move(done)});
}

void TJournalRunner::Ask(Request request)
{
    m_queue.push_back(std::move(request));
    StartNext();
}

JournalLockWait TJournalRunner::LockWait(Running& running) const
{
    JournalLockWait wait;
    wait.limit = m_lockWait;
    wait.waitingSince = &running.waitingSince;
    wait.abandon = &running.abandon;
    return wait;
}

Journal::Task TJournalRunner::TaskFor(const Request& request) const
{
    // Made when its turn comes, from the journal as the operations before it left it.
    switch (request.operation) {
    case JournalOutcome::Operation::Save:
        return m_journal.Saving(request.entry);
    case JournalOutcome::Operation::Delete:
        return m_journal.Deleting(request.lines);
    case JournalOutcome::Operation::Probe:
        return m_journal.Probing();
    case JournalOutcome::Operation::Load:
        break;
    }
    return m_journal.Loading();
}

void TJournalRunner::StartNext()
{
    if (m_running || m_queue.empty())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = std::make_shared<Running>(TaskFor(*m_current));
    const JournalLockWait wait = LockWait(*m_running);
    // The thread's own share keeps the atomics alive, as the wait holds bare pointers to them.
    std::shared_ptr<Running> running = m_running;
    m_thread = std::thread([this, running, wait] {
        running->task.Run(wait);
        // Queued to this object: should it be gone first, its destructor joined this thread and
        // the call is dropped with it.
        QMetaObject::invokeMethod(this, &TJournalRunner::Ended, Qt::QueuedConnection);
    });
    m_watch.start();
}

void TJournalRunner::CheckWaiting()
{
    if (!m_running || m_waiting)
        return;
    const std::int64_t since = m_running->waitingSince.load();
    // Zero means that the task is not waiting for the lock. With a check every 50 ms, a wait is
    // announced some 500 to 550 ms after it began.
    if (since == 0)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    if (std::chrono::nanoseconds(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - since) <
        kNoticeDelay)
        return;
    m_waiting = true;
    emit WaitingChanged(true);
}

void TJournalRunner::Ended()
{
    // Joined first: the task may then be read here, and StartNext may assign a new thread, which
    // would terminate the program if the old one were still joinable.
    if (m_thread.joinable())
        m_thread.join();
    m_watch.stop();
    // Emptied before any signal or callback, so that one of them may ask for a new operation and
    // have it started from there.
    std::shared_ptr<Running> running = std::move(m_running);
    Request request = std::move(*m_current);
    m_current.reset();
    const std::size_t before = m_journal.Entries().size();
    const JournalOutcome outcome = m_journal.Finish(std::move(running->task));
    if (m_waiting) {
        m_waiting = false;
        emit WaitingChanged(false);
    }
    // A reload counts as a replacement even if the number of entries is unchanged.
    if (outcome.reloaded)
        emit EntriesReplaced();
    else if (m_journal.Entries().size() != before)
        emit EntriesAppended();
    if (const std::optional<bool> command = m_journal.Command())
        emit CommandChanged(*command);
    // A null context alone is ambiguous: hasContext tells one that was destroyed from one never
    // given.
    if (request.done && (!request.hasContext || request.context))
        request.done(outcome);
    StartNext();
    if (!Busy())
        emit Idle();
}

bool TJournalRunner::WaitUntilIdle(std::chrono::milliseconds limit)
{
    if (!Busy())
        return true;
    QEventLoop loop;
    connect(this, &TJournalRunner::Idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again because the time limit ends the loop just as Idle does.
    return !Busy();
}
