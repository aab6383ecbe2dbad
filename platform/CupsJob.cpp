#include "platform/CupsJob.h"

#include <cups/cups.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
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
    decltype(&::ippAddStrings) ippAddStrings = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::ippGetCollection) ippGetCollection = nullptr;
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
    Load(lib.ippAddStrings, "ippAddStrings");
    Load(lib.ippGetString, "ippGetString");
    Load(lib.ippGetCollection, "ippGetCollection");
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
constexpr std::chrono::milliseconds kConnectWait{30000};
// How often the end of a task looks at its deadline.
constexpr std::chrono::milliseconds kDeadlinePoll{10};
// Taking a job back is worth a short wait, even on the way out of the program.
constexpr std::chrono::seconds kCancelInQueueWait{2};
// How often a followed job is asked after.
constexpr std::chrono::milliseconds kWatchPoll{500};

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
using Ipp = std::unique_ptr<ipp_t, IppFree>;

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

std::string PrinterUri(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                            Cups().ippPort(), "/printers/%s", queue.c_str());
    return uri;
}

ipp_t* NewRequest(ipp_op_t operation)
{
    ipp_t* request = Cups().ippNewRequest(operation);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    return request;
}

void AskFor(ipp_t* request, std::initializer_list<const char*> attributes)
{
    const std::vector<const char*> names(attributes);
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                         static_cast<int>(names.size()), nullptr, names.data());
}

// Only answers the server gave without an error count.
Ipp Ask(http_t* http, ipp_t* request, const std::string& resource)
{
    Ipp response(Cups().cupsDoRequest(http, request, resource.c_str()));
    if (response && Cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        response.reset();
    return response;
}

int IntegerOf(ipp_t* ipp, const char* name, ipp_tag_t tag = IPP_TAG_INTEGER)
{
    ipp_attribute_t* attribute = ipp ? Cups().ippFindAttribute(ipp, name, tag) : nullptr;
    return attribute ? Cups().ippGetInteger(attribute, 0) : -1;
}

std::string StringOf(ipp_t* ipp, const char* name, ipp_tag_t tag)
{
    ipp_attribute_t* attribute = ipp ? Cups().ippFindAttribute(ipp, name, tag) : nullptr;
    const char* text = attribute ? Cups().ippGetString(attribute, 0, nullptr) : nullptr;
    return text ? text : std::string();
}

ipp_t* CollectionOf(ipp_t* ipp, const char* name)
{
    ipp_attribute_t* attribute = ipp ? Cups().ippFindAttribute(ipp, name, IPP_TAG_BEGIN_COLLECTION) : nullptr;
    return attribute ? Cups().ippGetCollection(attribute, 0) : nullptr;
}

// Create-Job on the given connection alone: cupsCreateJob first looks the destination up, on
// connections of libcups's own whose waits nothing can cut short.
int CreateJob(http_t* http, const std::string& queue, const std::string& title, int optionCount,
              cups_option_t* options)
{
    ipp_t* request = NewRequest(IPP_OP_CREATE_JOB);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        PrinterUri(queue).c_str());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    Cups().cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    Cups().cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    const Ipp response = Ask(http, request, "/printers/" + queue);
    const int id = IntegerOf(response.get(), "job-id");
    return id > 0 ? id : 0;
}

// The job's state, 0 when the server did not say.
int JobState(http_t* http, int jobId)
{
    char uri[HTTP_MAX_URI];
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                            jobId);
    ipp_t* request = NewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    AskFor(request, {"job-state"});
    const Ipp response = Ask(http, request, "/");
    return std::max(IntegerOf(response.get(), "job-state", IPP_TAG_ENUM), 0);
}

// The default a user set for themselves, as every CUPS program takes it: the environment,
// then their own lpoptions, then the machine's; empty when none is set.
std::string UserDefault(const CupsUserDefaultPlaces& places)
{
    for (const std::string& value : {places.lpdest, places.printer})
        // "lp" is the old default that shells set; CUPS ignores it too.
        if (!value.empty() && value != "lp")
            return value;
    std::vector<std::string> files;
    if (!places.home.empty())
        files.push_back(places.home + "/.cups/lpoptions");
    files.push_back((places.serverRoot.empty() ? std::string("/etc/cups") : places.serverRoot) +
                    "/lpoptions");
    for (const std::string& path : files) {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            // "Default queue[/instance] option=value ..."
            if (line.rfind("Default ", 0) != 0)
                continue;
            const std::size_t start = line.find_first_not_of(' ', 8);
            if (start == std::string::npos)
                continue;
            return line.substr(start, line.find(' ', start) - start);
        }
    }
    return {};
}

// The size a paper's name carries at its end ("na_letter_8.5x11in", "iso_a4_210x297mm").
CupsPaper PaperOfKeyword(const std::string& keyword)
{
    CupsPaper paper;
    paper.keyword = keyword;
    const std::size_t last = keyword.rfind('_');
    if (last == std::string::npos || keyword.size() < last + 4)
        return paper;
    const std::string_view size = std::string_view(keyword).substr(last + 1);
    const std::string_view unit = size.substr(size.size() - 2);
    const double scale = unit == "in" ? 2540.0 : unit == "mm" ? 100.0 : 0.0;
    const std::size_t cross = size.find('x');
    if (scale == 0 || cross == std::string_view::npos)
        return paper;
    // Not strtod: the user's locale may write its decimals with a comma.
    double width = 0;
    double height = 0;
    const char* const begin = size.data();
    const auto w = std::from_chars(begin, begin + cross, width);
    const auto h = std::from_chars(begin + cross + 1, begin + size.size() - 2, height);
    if (w.ec != std::errc() || h.ec != std::errc() || !(width > 0 && width < 10000) ||
        !(height > 0 && height < 10000))
        return paper;
    paper.width = static_cast<int>(std::lround(width * scale));
    paper.height = static_cast<int>(std::lround(height * scale));
    return paper;
}

int KeepWaitingCallback(http_t* /*http*/, void* task)
{
    return static_cast<const CupsTask*>(task)->KeepWaiting() ? 1 : 0;
}

// A connection of the task's own, whose every wait asks KeepWaiting: libcups's own connections
// wait as long as they like.
http_t* Connect(const CupsTask& task, int* cancel, std::chrono::milliseconds within)
{
    http_t* http = Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                       Cups().cupsEncryption(), 1, static_cast<int>(within.count()), cancel);
    if (http)
        Cups().httpSetTimeout(http, kPollSeconds, &KeepWaitingCallback, const_cast<CupsTask*>(&task));
    return http;
}

} // namespace

CupsTask::CupsTask(CupsJobRequest request, std::function<void()> onEnd)
    : m_request(std::move(request)), m_onEnd(std::move(onEnd)), m_giveUpAt(INT64_MAX)
{
    if (m_request.kind == CupsTaskKind::WatchJob)
        GiveUpWithin(kWatchTime);
    // Read here, on the caller's thread: the environment is no thread's to read while another
    // may change it.
    if (m_request.kind == CupsTaskKind::LookUp && m_request.destination.empty()) {
        const auto variable = [](const char* name) {
            const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): see above
            return std::string(value ? value : "");
        };
        m_userDefault = {variable("LPDEST"), variable("PRINTER"), variable("HOME"),
                         variable("CUPS_SERVERROOT")};
    }
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        Fail(std::string("no thread: ") + error.what());
        m_result = CupsResult::Failed;
    }
}

CupsTask::~CupsTask()
{
    if (!m_thread.joinable())
        return;
    // Opening the connection has a timeout of its own: once the deadline has passed the opening
    // is called off, as Cancel() calls it off.
    while (!Ended() && Now() < m_giveUpAt.load())
        std::this_thread::sleep_for(kDeadlinePoll);
    if (!Ended())
        std::atomic_ref<int>(m_connectCancel).store(1);
    m_thread.join();
}

std::string CupsTask::Error() const
{
    std::lock_guard lock(m_errorLock);
    return m_error;
}

void CupsTask::Cancel()
{
    m_cancel = true;
    std::atomic_ref<int>(m_connectCancel).store(1);
    GiveUpWithin(kCancelWait);
}

void CupsTask::GiveUpWithin(std::chrono::milliseconds delay)
{
    const std::int64_t at = Now() + std::chrono::duration_cast<std::chrono::nanoseconds>(delay).count();
    std::int64_t current = m_giveUpAt.load();
    while (at < current && !m_giveUpAt.compare_exchange_weak(current, at)) {
    }
    if (delay.count() <= 0)
        std::atomic_ref<int>(m_connectCancel).store(1);
}

std::int64_t CupsTask::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CupsTask::KeepWaiting() const
{
    if (Now() >= m_giveUpAt.load()) {
        if (!m_cancel.load())
            m_unanswered = true;
        return false;
    }
    if (!m_cancel.load())
        return true;
    // A job the server is creating gets its id, so that it can be cancelled rather than left
    // behind; every other step stops at once.
    const Stage stage = m_stage.load();
    return stage == Stage::Creating || stage == Stage::CancellingJob;
}

void CupsTask::Fail(const std::string& what)
{
    std::lock_guard lock(m_errorLock);
    if (m_error.empty())
        m_error = what;
}

std::chrono::milliseconds CupsTask::ConnectWait() const
{
    // Opening a connection waits no longer than the deadline allows.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(m_giveUpAt.load() - Now()));
    return std::clamp(left, std::chrono::milliseconds(1), kConnectWait);
}

CupsResult CupsTask::Stopped(const std::string& what)
{
    if (m_cancel.load())
        return CupsResult::Cancelled;
    Fail(what);
    return CupsResult::Failed;
}

void CupsTask::Run()
{
    // A server that drops the connection must give an error, not end the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    CupsResult result = CupsResult::Cancelled;
    if (!Cups().loaded) {
        Fail("cannot load libcups");
        result = CupsResult::Failed;
    } else {
        switch (m_request.kind) {
        case CupsTaskKind::SendJob:
            result = Send();
            // A job that will not print whole is not left waiting in the queue.
            if (result != CupsResult::Done && m_jobId.load() > 0)
                CancelInQueue(m_jobId.load());
            break;
        case CupsTaskKind::CancelJob:
            CancelInQueue(m_request.jobId);
            break;
        case CupsTaskKind::LookUp:
            result = LookUp();
            break;
        case CupsTaskKind::WatchJob:
            result = Watch();
            break;
        }
    }
    // The question on it goes with the task.
    std::string().swap(m_request.pdf);
    m_result = result;
    if (m_onEnd)
        m_onEnd();
}

CupsResult CupsTask::Send()
{
    const std::string queue = QueueOf(m_request.destination);
    const Http http(Connect(*this, &m_connectCancel, ConnectWait()));
    if (!http)
        return Stopped(std::string("cannot reach the print server ") + Cups().cupsServer());

    // Only what this job asks for: looking the destination up first (for the user's own
    // defaults) makes libcups open connections of its own, whose waits nothing can cut short.
    int optionCount = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : m_request.options)
        optionCount = Cups().cupsAddOption(name.c_str(), value.c_str(), optionCount, &options);
    if (m_cancel.load()) {
        Cups().cupsFreeOptions(optionCount, options);
        return CupsResult::Cancelled;
    }
    m_stage = Stage::Creating;
    const int jobId = CreateJob(http.get(), queue, m_request.title, optionCount, options);
    Cups().cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return Stopped(LastError("create job"));
    m_jobId = jobId;
    m_stage = Stage::Sending;
    if (m_cancel.load())
        return CupsResult::Cancelled;

    if (Cups().cupsStartDocument(http.get(), queue.c_str(), jobId, m_request.title.c_str(), CUPS_FORMAT_PDF,
                                 1) != HTTP_STATUS_CONTINUE)
        return Stopped(LastError("start document"));
    // In pieces, so that a cancellation is seen between them.
    constexpr std::size_t kPiece = 65536;
    for (std::size_t at = 0; at < m_request.pdf.size(); at += kPiece) {
        if (m_cancel.load())
            return CupsResult::Cancelled;
        const std::size_t size = std::min(kPiece, m_request.pdf.size() - at);
        if (Cups().cupsWriteRequestData(http.get(), m_request.pdf.data() + at, size) != HTTP_STATUS_CONTINUE)
            return Stopped(LastError("send document"));
    }
    if (Cups().cupsFinishDocument(http.get(), queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Stopped(LastError("finish document"));

    // A server that took the document and threw the job away at once printed nothing.
    m_stage = Stage::Checking;
    const int state = JobState(http.get(), jobId);
    if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED)
        return Stopped("the server ended the job at once");
    if (m_cancel.load())
        return CupsResult::Cancelled;
    return CupsResult::Done;
}

CupsResult CupsTask::LookUp()
{
    const Http http(Connect(*this, &m_connectCancel, ConnectWait()));
    if (!http)
        return Stopped(std::string("cannot reach the print server ") + Cups().cupsServer());

    std::string destination =
        m_request.destination.empty() ? UserDefault(m_userDefault) : m_request.destination;
    if (destination.empty()) {
        ipp_t* request = NewRequest(IPP_OP_CUPS_GET_DEFAULT);
        AskFor(request, {"printer-name"});
        const Ipp response = Ask(http.get(), request, "/");
        destination = StringOf(response.get(), "printer-name", IPP_TAG_NAME);
        if (destination.empty())
            return Stopped(response ? "the print server has no default destination" : LastError("default"));
    }

    const std::string queue = QueueOf(destination);
    ipp_t* request = NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                        PrinterUri(queue).c_str());
    AskFor(request, {"media-default", "media-col-default"});
    const Ipp response = Ask(http.get(), request, "/printers/" + queue);
    if (!response)
        return Stopped(LastError("printer attributes"));

    CupsPaper paper = PaperOfKeyword(StringOf(response.get(), "media-default", IPP_TAG_ZERO));
    if (ipp_t* media = CollectionOf(response.get(), "media-col-default")) {
        ipp_t* size = CollectionOf(media, "media-size");
        const int width = IntegerOf(size, "x-dimension");
        const int height = IntegerOf(size, "y-dimension");
        if (width > 0 && height > 0) {
            paper.width = width;
            paper.height = height;
        }
        paper.top = IntegerOf(media, "media-top-margin");
        paper.bottom = IntegerOf(media, "media-bottom-margin");
        paper.left = IntegerOf(media, "media-left-margin");
        paper.right = IntegerOf(media, "media-right-margin");
    }
    if (m_cancel.load())
        return CupsResult::Cancelled;
    m_destination = destination;
    m_paper = paper;
    return CupsResult::Done;
}

CupsResult CupsTask::Watch()
{
    const Http http(Connect(*this, &m_connectCancel, ConnectWait()));
    // Nothing more to learn: the hand-over itself went well.
    if (!http)
        return CupsResult::Done;
    m_jobId = m_request.jobId;
    while (KeepWaiting()) {
        switch (JobState(http.get(), m_request.jobId)) {
        case IPP_JSTATE_COMPLETED:
            return CupsResult::Done;
        case IPP_JSTATE_STOPPED:
            return Stopped("the server stopped the job");
        case IPP_JSTATE_ABORTED:
            return Stopped("the server aborted the job");
        case IPP_JSTATE_CANCELED:
            return Stopped("the job was cancelled in its queue");
        default:
            break;
        }
        for (auto waited = std::chrono::milliseconds(0); waited < kWatchPoll && KeepWaiting();
             waited += kDeadlinePoll * 5)
            std::this_thread::sleep_for(kDeadlinePoll * 5);
    }
    return m_cancel.load() ? CupsResult::Cancelled : CupsResult::Done;
}

void CupsTask::CancelInQueue(int jobId)
{
    // The job's own connection may be in the middle of a request: a fresh one, with a short
    // time of its own, so that a job given up on the way out of the program is still taken back.
    m_stage = Stage::CancellingJob;
    m_giveUpAt = Now() + std::chrono::duration_cast<std::chrono::nanoseconds>(kCancelInQueueWait).count();
    const Http http(Connect(*this, nullptr, kCancelInQueueWait));
    if (!http)
        return;
    Cups().cupsCancelJob2(http.get(), QueueOf(m_request.destination).c_str(), jobId, 0);
}
