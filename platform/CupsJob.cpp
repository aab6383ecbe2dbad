#include "platform/CupsJob.h"

#include <cups/cups.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <type_traits>

#include <dlfcn.h>

#include <pthread.h>
#include <unistd.h>

namespace {

// libcups and the libraries it stands on are loaded at the first print job, not at start-up:
// most runs print nothing, and a program that links them pays for all of them before its
// first window shows.
struct CupsLibrary {
    bool loaded = false;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::httpAssembleURIf) httpAssembleURIf = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::cupsUser) cupsUser = nullptr;
    decltype(&::cupsEncodeOptions2) cupsEncodeOptions2 = nullptr;
    decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippGetInteger) ippGetInteger = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
};

CupsLibrary LoadCups()
{
    CupsLibrary lib;
    void* handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return lib;
    bool all = true;
    const auto Load = [handle, &all](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        all = all && function;
    };
    Load(lib.httpClose, "httpClose");
    Load(lib.ippDelete, "ippDelete");
    Load(lib.cupsLastErrorString, "cupsLastErrorString");
    Load(lib.httpAssembleURIf, "httpAssembleURIf");
    Load(lib.ippPort, "ippPort");
    Load(lib.ippNewRequest, "ippNewRequest");
    Load(lib.ippAddString, "ippAddString");
    Load(lib.cupsUser, "cupsUser");
    Load(lib.cupsEncodeOptions2, "cupsEncodeOptions2");
    Load(lib.cupsDoRequest, "cupsDoRequest");
    Load(lib.cupsLastError, "cupsLastError");
    Load(lib.ippFindAttribute, "ippFindAttribute");
    Load(lib.ippGetInteger, "ippGetInteger");
    Load(lib.httpConnect2, "httpConnect2");
    Load(lib.cupsServer, "cupsServer");
    Load(lib.cupsEncryption, "cupsEncryption");
    Load(lib.httpSetTimeout, "httpSetTimeout");
    Load(lib.cupsAddOption, "cupsAddOption");
    Load(lib.cupsFreeOptions, "cupsFreeOptions");
    Load(lib.cupsStartDocument, "cupsStartDocument");
    Load(lib.cupsWriteRequestData, "cupsWriteRequestData");
    Load(lib.cupsFinishDocument, "cupsFinishDocument");
    Load(lib.cupsCancelJob2, "cupsCancelJob2");
    // Kept for the rest of the run: its functions may be running on a job's thread.
    lib.loaded = all;
    return lib;
}

const CupsLibrary& Cups()
{
    static const CupsLibrary lib = LoadCups();
    return lib;
}

// How often a wait on the server looks whether it should go on.
constexpr double kPollSeconds = 0.2;
constexpr int kConnectMilliseconds = 30000;
// How often the end of a handover looks at its deadline.
constexpr std::chrono::milliseconds kDeadlinePoll{10};
// Taking a job back is worth a short wait, even on the way out of the program.
constexpr std::chrono::seconds kCancelInQueueWait{2};

struct HttpCloser {
    // Only a loaded library made one; the test is for the analyser, which cannot see that.
    void operator()(http_t* http) const
    {
        if (Cups().httpClose)
            Cups().httpClose(http);
    }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct IppFree {
    void operator()(ipp_t* ipp) const
    {
        if (Cups().ippDelete)
            Cups().ippDelete(ipp);
    }
};

// The queue of a destination that may name one of its instances ("queue/instance").
std::string QueueOf(const std::string& destination)
{
    return destination.substr(0, destination.find('/'));
}

std::string LastError(const char* step)
{
    const char* text = Cups().cupsLastErrorString();
    return std::string(step) + ": " + (text ? text : "?");
}

// Create-Job on the given connection alone: cupsCreateJob first looks the destination up, on
// connections of libcups's own whose waits nothing can cut short.
int CreateJob(http_t* http, const std::string& queue, const std::string& title, int optionCount,
              cups_option_t* options)
{
    char uri[HTTP_MAX_URI];
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                            Cups().ippPort(), "/printers/%s", queue.c_str());
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CREATE_JOB);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    Cups().cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    Cups().cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    const std::string resource = "/printers/" + queue;
    const std::unique_ptr<ipp_t, IppFree> response(Cups().cupsDoRequest(http, request, resource.c_str()));
    if (!response || Cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return 0;
    ipp_attribute_t* id = Cups().ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? Cups().ippGetInteger(id, 0) : 0;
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
        m_result = HandoverResult::Failed;
    }
}

CupsHandover::~CupsHandover()
{
    if (!m_thread.joinable())
        return;
    // Opening the connection has a timeout of its own, which no deadline shortens: once the
    // deadline has passed the opening is called off, as Cancel() calls it off.
    while (!Ended() && Now() < m_giveUpAt.load())
        std::this_thread::sleep_for(kDeadlinePoll);
    if (!Ended())
        std::atomic_ref<int>(m_connectCancel).store(1);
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
    if (!Cups().loaded) {
        Fail("cannot load libcups");
        result = HandoverResult::Failed;
    } else if (m_request.cancelJob > 0) {
        CancelInQueue(m_request.cancelJob);
    } else {
        result = Send();
        // A job that will not print whole is not left waiting in the queue.
        if (result != HandoverResult::HandedOver && m_jobId.load() > 0)
            CancelInQueue(m_jobId.load());
    }
    // The question on it goes with the handover.
    std::string().swap(m_request.pdf);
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

    Http http(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                  Cups().cupsEncryption(), 1, kConnectMilliseconds, &m_connectCancel));
    if (!http)
        return stopped(std::string("cannot reach the print server ") + Cups().cupsServer());
    Cups().httpSetTimeout(http.get(), kPollSeconds, &KeepWaitingCallback, this);

    // Only what this job asks for: looking the destination up first (for the user's own
    // defaults) makes libcups open connections of its own, whose waits nothing can cut short.
    int optionCount = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : m_request.options)
        optionCount = Cups().cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);
    if (m_cancel.load()) {
        Cups().cupsFreeOptions(optionCount, options);
        return HandoverResult::Cancelled;
    }
    m_stage = Stage::Creating;
    const int jobId = CreateJob(http.get(), queue, m_request.title, optionCount, options);
    Cups().cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return stopped(LastError("create job"));
    m_jobId = jobId;
    m_stage = Stage::Sending;
    if (m_cancel.load())
        return HandoverResult::Cancelled;

    if (Cups().cupsStartDocument(http.get(), queue.c_str(), jobId, m_request.title.c_str(), CUPS_FORMAT_PDF,
                                 1) != HTTP_STATUS_CONTINUE)
        return stopped(LastError("start document"));
    // In pieces, so that a cancellation is seen between them.
    constexpr std::size_t kPiece = 65536;
    for (std::size_t at = 0; at < m_request.pdf.size(); at += kPiece) {
        if (m_cancel.load())
            return HandoverResult::Cancelled;
        const std::size_t size = std::min(kPiece, m_request.pdf.size() - at);
        if (Cups().cupsWriteRequestData(http.get(), m_request.pdf.data() + at, size) != HTTP_STATUS_CONTINUE)
            return stopped(LastError("send document"));
    }
    if (Cups().cupsFinishDocument(http.get(), queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return stopped(LastError("finish document"));

    // A server that took the document and threw the job away at once printed nothing.
    m_stage = Stage::Checking;
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                            jobId);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                        "job-state");
    const std::unique_ptr<ipp_t, IppFree> response(Cups().cupsDoRequest(http.get(), request, "/"));
    if (response) {
        ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
        const int value = state ? Cups().ippGetInteger(state, 0) : 0;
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
    Http http(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                  Cups().cupsEncryption(), 1, waitMs, nullptr));
    if (!http)
        return;
    Cups().httpSetTimeout(http.get(), kPollSeconds, &KeepWaitingCallback, this);
    Cups().cupsCancelJob2(http.get(), QueueOf(m_request.destination).c_str(), jobId, 0);
}
