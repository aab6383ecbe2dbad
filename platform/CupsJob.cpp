#include "platform/CupsJob.h"

#include <cups/cups.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <pthread.h>
#include <unistd.h>

namespace {

// How often a wait on the server looks whether it should go on.
constexpr double kPollSeconds = 0.2;
constexpr int kConnectMilliseconds = 30000;
// Taking a job back is worth a short wait, even on the way out of the program.
constexpr std::chrono::seconds kCancelInQueueWait{2};

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct IppFree {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The queue of a destination that may name one of its instances ("queue/instance").
std::string QueueOf(const std::string& destination)
{
    return destination.substr(0, destination.find('/'));
}

std::string LastError(const char* step)
{
    const char* text = cupsLastErrorString();
    return std::string(step) + ": " + (text ? text : "?");
}

// Create-Job on the given connection alone: cupsCreateJob first looks the destination up, on
// connections of libcups's own whose waits nothing can cut short.
int CreateJob(http_t* http, const std::string& queue, const std::string& title, int optionCount,
              cups_option_t* options)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    const std::string resource = "/printers/" + queue;
    const std::unique_ptr<ipp_t, IppFree> response(cupsDoRequest(http, request, resource.c_str()));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return 0;
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? ippGetInteger(id, 0) : 0;
}

int KeepWaitingCallback(http_t* /*http*/, void* handover)
{
    return static_cast<const CupsHandover*>(handover)->KeepWaiting() ? 1 : 0;
}

} // namespace

CupsHandover::CupsHandover(CupsJobRequest request, std::function<void()> onEnd)
    : m_request(std::move(request)), m_onEnd(std::move(onEnd)), m_giveUpAt(INT64_MAX)
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        Fail(std::string("no thread: ") + error.what());
        if (!m_request.document.empty())
            ::unlink(m_request.document.c_str());
        m_result = HandoverResult::Failed;
    }
}

CupsHandover::~CupsHandover()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::string CupsHandover::Error() const
{
    std::lock_guard lock(m_errorLock);
    return m_error;
}

void CupsHandover::Cancel()
{
    m_cancel = true;
    std::atomic_ref<int>(m_connectCancel).store(1);
    GiveUpWithin(kCancelWait);
}

void CupsHandover::GiveUpWithin(std::chrono::milliseconds delay)
{
    const std::int64_t at = Now() + std::chrono::duration_cast<std::chrono::nanoseconds>(delay).count();
    std::int64_t current = m_giveUpAt.load();
    while (at < current && !m_giveUpAt.compare_exchange_weak(current, at)) {
    }
    if (delay.count() <= 0)
        std::atomic_ref<int>(m_connectCancel).store(1);
}

std::int64_t CupsHandover::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CupsHandover::KeepWaiting() const
{
    if (Now() >= m_giveUpAt.load())
        return false;
    if (!m_cancel.load())
        return true;
    // A job the server is creating gets its id, so that it can be cancelled rather than left
    // behind; every other step stops at once.
    const Stage stage = m_stage.load();
    return stage == Stage::Creating || stage == Stage::CancellingJob;
}

void CupsHandover::Fail(const std::string& what)
{
    std::lock_guard lock(m_errorLock);
    if (m_error.empty())
        m_error = what;
}

void CupsHandover::Run()
{
    // A server that drops the connection must give an error, not end the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    HandoverResult result = HandoverResult::Cancelled;
    if (m_request.cancelJob > 0) {
        CancelInQueue(m_request.cancelJob);
    } else {
        result = Send();
        // A job that will not print whole is not left waiting in the queue.
        if (result != HandoverResult::HandedOver && m_jobId.load() > 0)
            CancelInQueue(m_jobId.load());
        ::unlink(m_request.document.c_str());
    }
    m_result = result;
    if (m_onEnd)
        m_onEnd();
}

HandoverResult CupsHandover::Send()
{
    const auto stopped = [this](const std::string& what) {
        if (m_cancel.load())
            return HandoverResult::Cancelled;
        Fail(what);
        return HandoverResult::Failed;
    };
    const std::string queue = QueueOf(m_request.destination);

    Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           kConnectMilliseconds, &m_connectCancel));
    if (!http)
        return stopped(std::string("cannot reach the print server ") + cupsServer());
    httpSetTimeout(http.get(), kPollSeconds, &KeepWaitingCallback, this);

    // Only what this job asks for: looking the destination up first (for the user's own
    // defaults) makes libcups open connections of its own, whose waits nothing can cut short.
    int optionCount = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : m_request.options)
        optionCount = cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);
    if (m_cancel.load()) {
        cupsFreeOptions(optionCount, options);
        return HandoverResult::Cancelled;
    }
    m_stage = Stage::Creating;
    const int jobId = CreateJob(http.get(), queue, m_request.title, optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return stopped(LastError("create job"));
    m_jobId = jobId;
    m_stage = Stage::Sending;
    if (m_cancel.load())
        return HandoverResult::Cancelled;

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_request.document.c_str(), "rb"));
    if (!file)
        return stopped("cannot read the document");
    if (cupsStartDocument(http.get(), queue.c_str(), jobId, m_request.title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return stopped(LastError("start document"));
    char buffer[65536];
    for (;;) {
        if (m_cancel.load())
            return HandoverResult::Cancelled;
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
        if (read == 0) {
            if (std::ferror(file.get()))
                return stopped("cannot read the document");
            break;
        }
        if (cupsWriteRequestData(http.get(), buffer, read) != HTTP_STATUS_CONTINUE)
            return stopped(LastError("send document"));
    }
    if (cupsFinishDocument(http.get(), queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return stopped(LastError("finish document"));

    // A server that took the document and threw the job away at once printed nothing.
    m_stage = Stage::Checking;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    const std::unique_ptr<ipp_t, IppFree> response(cupsDoRequest(http.get(), request, "/"));
    if (response) {
        ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
        const int value = state ? ippGetInteger(state, 0) : 0;
        if (value == IPP_JSTATE_ABORTED || value == IPP_JSTATE_CANCELED)
            return stopped("the server ended the job at once");
    }
    if (m_cancel.load())
        return HandoverResult::Cancelled;
    return HandoverResult::HandedOver;
}

void CupsHandover::CancelInQueue(int jobId)
{
    // The job's own connection may be in the middle of a request: a fresh one, with a short
    // time of its own, so that a job given up on the way out of the program is still taken back.
    m_stage = Stage::CancellingJob;
    m_giveUpAt = Now() + std::chrono::duration_cast<std::chrono::nanoseconds>(kCancelInQueueWait).count();
    const int waitMs = static_cast<int>(std::chrono::milliseconds(kCancelInQueueWait).count());
    Http http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs, nullptr));
    if (!http)
        return;
    httpSetTimeout(http.get(), kPollSeconds, &KeepWaitingCallback, this);
    cupsCancelJob2(http.get(), QueueOf(m_request.destination).c_str(), jobId, 0);
}
