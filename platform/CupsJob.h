#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What one conversation with the print system came to.
enum class CupsResult {
    Running,
    Done,      // the job handed over whole, cancelled, looked up, or followed to no failure
    Failed,    // see Error(); a followed job that the server stopped, aborted or cancelled
    Cancelled, // stopped on request: nothing was sent, or the job was cancelled in the queue
};

enum class CupsTaskKind {
    SendJob,   // create a job of the document and hand it over
    CancelJob, // cancel jobId of the destination
    LookUp,    // the destination (the default one when none is named) and its paper
    WatchJob,  // follow jobId for a while after its hand-over
};

// A paper as the print system describes it, in hundredths of a millimetre.
struct CupsPaper {
    std::string keyword; // its name there ("iso_a4_210x297mm"), given back as the job's "media"
    int width = 0;
    int height = 0;
    // The margins the printer keeps blank; -1 when it does not say.
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;

    bool Known() const { return width > 0 && height > 0; }
};

struct CupsJobRequest {
    CupsTaskKind kind = CupsTaskKind::SendJob;
    std::string destination; // a queue, or "queue/instance"; for LookUp empty means the default
    std::string title;       // the job's name in the queue
    std::string pdf;         // the document itself: it is never written to a file
    std::vector<std::pair<std::string, std::string>> options;
    int jobId = 0; // CancelJob, WatchJob
};

// Where a user's own default queue is looked for, as the environment gave it when the task was
// made.
struct CupsUserDefaultPlaces {
    std::string lpdest;
    std::string printer;
    std::string home;
    std::string serverRoot;
};

// One conversation with CUPS on a thread of its own, so that a slow or stopped spooler never
// holds the windows up: handing a document over (create the job, send it, finish it, check that
// the server did not throw it away), cancelling a job, looking a destination up, or following a
// job after its hand-over. Cancel() stops it at any step; a job that already has an id is then
// cancelled in the queue. Every wait is bounded by what Cancel() and GiveUpWithin() allow.
class CupsTask {
public:
    // onEnd runs on the task's own thread once it has ended.
    CupsTask(CupsJobRequest request, std::function<void()> onEnd);
    // Waits for the thread: give it a deadline first when it may be stuck.
    ~CupsTask();

    CupsTask(const CupsTask&) = delete;
    CupsTask& operator=(const CupsTask&) = delete;

    // False when no thread could be started; the task then failed at once.
    bool Started() const { return m_thread.joinable(); }
    bool Ended() const { return m_result.load() != CupsResult::Running; }
    CupsResult Result() const { return m_result.load(); }
    int JobId() const { return m_jobId.load(); }
    std::string Error() const;
    // A wait on the server ran out: it took the connection and did not answer.
    bool Unanswered() const { return m_unanswered.load(); }
    // What a LookUp found; valid once it has ended with Done.
    const std::string& Destination() const { return m_destination; }
    const CupsPaper& Paper() const { return m_paper; }

    // Stops the task. A job being created is waited for up to kCancelWait so that it can be
    // cancelled once the server names it.
    void Cancel();
    // Ends every wait after that long from now (sooner deadlines stay).
    void GiveUpWithin(std::chrono::milliseconds delay);

    static constexpr std::chrono::seconds kCancelWait{10};
    // How long a job is followed after its hand-over: a backend that fails does so within it.
    static constexpr std::chrono::seconds kWatchTime{30};

    // Asked by every wait on the server.
    bool KeepWaiting() const;

private:
    enum class Stage { Preparing, Creating, Sending, Checking, CancellingJob };

    void Run();
    CupsResult Send();
    CupsResult LookUp();
    CupsResult Watch();
    void CancelInQueue(int jobId);
    void Fail(const std::string& what);
    // A failed step: a cancellation, a wait that ran out, or the server's refusal.
    CupsResult Stopped(const std::string& what);
    std::chrono::milliseconds ConnectWait() const;

    static std::int64_t Now();

    CupsJobRequest m_request;
    CupsUserDefaultPlaces m_userDefault;
    std::function<void()> m_onEnd;
    std::atomic<CupsResult> m_result{CupsResult::Running};
    std::atomic<int> m_jobId{0};
    std::atomic<bool> m_cancel{false};
    mutable std::atomic<bool> m_unanswered{false};
    std::atomic<Stage> m_stage{Stage::Preparing};
    std::atomic<std::int64_t> m_giveUpAt;
    // Read by libcups while it connects; written only through std::atomic_ref.
    int m_connectCancel = 0;
    mutable std::mutex m_errorLock;
    std::string m_error;
    // Written by the task's thread before it ends, read only after.
    std::string m_destination;
    CupsPaper m_paper;
    std::thread m_thread;
};
