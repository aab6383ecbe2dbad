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

// What handing one document to the print system came to.
enum class HandoverResult {
    Running,
    HandedOver, // the queue has the whole job
    Failed,     // nothing to print came of it; see Error()
    Cancelled,  // stopped on request: nothing was sent, or the job was cancelled in the queue
};

struct CupsJobRequest {
    std::string destination; // a queue, or "queue/instance"
    std::string title;       // the job's name in the queue
    std::string pdf;         // the document itself: it is never written to a file
    std::vector<std::pair<std::string, std::string>> options;
    // Set instead of a document: only cancel this job of the destination.
    int cancelJob = 0;
};

// One job handed to CUPS on a thread of its own, so that a slow or stopped spooler never holds
// the windows up: it creates the job, sends the document, finishes it and checks that the
// server did not throw it away. Cancel() stops it at any step; a job that already has an id is
// then cancelled in the queue. Every wait is bounded by what Cancel() and GiveUpWithin() allow.
class CupsHandover {
public:
    // onEnd runs on the handover's own thread once it has ended.
    CupsHandover(CupsJobRequest request, std::function<void()> onEnd);
    // Waits for the thread: give it a deadline first when it may be stuck.
    ~CupsHandover();

    CupsHandover(const CupsHandover&) = delete;
    CupsHandover& operator=(const CupsHandover&) = delete;

    // False when no thread could be started; the handover then failed at once.
    bool Started() const { return m_thread.joinable(); }
    bool Ended() const { return m_result.load() != HandoverResult::Running; }
    HandoverResult Result() const { return m_result.load(); }
    int JobId() const { return m_jobId.load(); }
    std::string Error() const;

    // Stops the handover. A job being created is waited for up to kCancelWait so that it can be
    // cancelled once the server names it.
    void Cancel();
    // Ends every wait after that long from now (sooner deadlines stay).
    void GiveUpWithin(std::chrono::milliseconds delay);

    static constexpr std::chrono::seconds kCancelWait{10};

    // Asked by every wait on the server.
    bool KeepWaiting() const;

private:
    enum class Stage { Preparing, Creating, Sending, Checking, CancellingJob };

    void Run();
    HandoverResult Send();
    void CancelInQueue(int jobId);
    void Fail(const std::string& what);

    static std::int64_t Now();

    CupsJobRequest m_request;
    std::function<void()> m_onEnd;
    std::atomic<HandoverResult> m_result{HandoverResult::Running};
    std::atomic<int> m_jobId{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<Stage> m_stage{Stage::Preparing};
    std::atomic<std::int64_t> m_giveUpAt;
    // Read by libcups while it connects; written only through std::atomic_ref.
    int m_connectCancel = 0;
    mutable std::mutex m_errorLock;
    std::string m_error;
    std::thread m_thread;
};
