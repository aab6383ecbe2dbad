// The program's speed and size against what the same work costs at the least, each pair measured
// side by side in one run, in turns, and told as a ratio of medians.
#include "bench/BenchJournal.h"
#include "bench/ChildRun.h"

#include "app/Qel_Main.h"
#include "core/journal/JournalFile.h"
#include "journal/JournalList.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "platform/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSmallJournal = 1'000;
constexpr std::size_t kLargeJournal = 100'000;
constexpr auto kChildTimeout = std::chrono::seconds(60);

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "qel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            fs::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// What the in-process benchmarks work on, made once.
struct Workload {
    fs::path largeLog;  // 100,000 entries, never changed
    fs::path deleteLog; // rewritten by every deletion
    fs::path copyLog;   // the copy's destination
    JournalEntries large;
    TfrmQel* main = nullptr; // the journal window's owner, made once on the large folder
};
Workload* g_work = nullptr;

bool SyncPath(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The least that reading the journal can cost: the whole file in one read, then every record
// decoded into a vector made large enough beforehand.
void BM_ReadAndDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::ifstream in(g_work->largeLog, std::ios::binary | std::ios::ate);
        bytes.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        JournalEntries journal;
        journal.reserve(bytes.size() / kJournalEntrySize);
        for (std::size_t at = 0; at + kJournalEntrySize <= bytes.size(); at += kJournalEntrySize)
            journal.push_back(DecodeJournalEntry(
                std::span<const std::uint8_t, kJournalEntrySize>(bytes.data() + at, kJournalEntrySize)));
        benchmark::DoNotOptimize(journal.data());
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (journal.size() != kLargeJournal)
            state.SkipWithError("the journal did not decode whole");
    }
}

// The program's own load, for telling where the journal window's time goes.
void BM_ReadJournalFile(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        JournalLoad load = ReadJournalFile(g_work->largeLog);
        benchmark::DoNotOptimize(load.entries.data());
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (load.status != JournalLoadStatus::Loaded || load.entries.size() != kLargeJournal)
            state.SkipWithError("the journal did not load whole");
    }
}

// One entry out of the middle, as a deletion does it: the file checked against what was read,
// and written anew in its place.
void BM_DeleteOneEntry(benchmark::State& state)
{
    const std::size_t middle[] = {kLargeJournal / 2};
    for (auto _ : state) {
        // Every round deletes from the whole journal again, and knows what it holds.
        std::error_code error;
        fs::copy_file(g_work->largeLog, g_work->deleteLog, fs::copy_options::overwrite_existing, error);
        JournalStamp stamp = ReadJournalFile(g_work->deleteLog).stamp;
        const Clock::time_point start = Clock::now();
        const JournalWriteStatus status = DeleteJournalEntries(g_work->deleteLog, stamp, middle);
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (error || status != JournalWriteStatus::Written)
            state.SkipWithError("the rewrite failed");
    }
}

// The same file copied by the system and made durable, as the rewrite makes its file.
void BM_CopyFile(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::error_code error;
        fs::copy_file(g_work->largeLog, g_work->copyLog, fs::copy_options::overwrite_existing, error);
        const bool synced = !error && SyncPath(g_work->copyLog);
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (!synced)
            state.SkipWithError("the copy failed");
    }
}

// Tells when a widget has been painted since it was last asked.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the widget has been painted; false after ten seconds without.
bool WaitForPaint(PaintSeen& seen)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!seen.painted && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen.painted;
}

// The journal window from nothing to its list on screen: created, which loads QEL.LOG, then
// shown, which fills the list, until the list has been painted.
void BM_JournalWindowOpen(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        TJournalRunner journal(g_work->largeLog);
        journal.Load();
        journal.WaitUntilIdle();
        auto window = std::make_unique<TfrmGiCo>(g_work->main->Book(), journal);
        // What the showing would build first, built here to reach the list.
        window->EnsureBuilt();
        PaintSeen seen(window->lstGrn->viewport());
        window->show();
        const bool painted = WaitForPaint(seen);
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (!painted || window->lstGrn->Count() != static_cast<int>(kLargeJournal))
            state.SkipWithError("the list did not come up whole");
        window->hide();
    }
}

// Only the opening: the window made beforehand, as the program makes it at start-up.
void BM_JournalWindowShow(benchmark::State& state)
{
    TJournalRunner journal(g_work->largeLog);
    journal.Load();
    journal.WaitUntilIdle();
    for (auto _ : state) {
        auto window = std::make_unique<TfrmGiCo>(g_work->main->Book(), journal);
        // The showing builds the window's controls: that counts, as the user waits for it too.
        const Clock::time_point start = Clock::now();
        window->EnsureBuilt();
        PaintSeen seen(window->lstGrn->viewport());
        window->show();
        const bool painted = WaitForPaint(seen);
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (!painted || window->lstGrn->Count() != static_cast<int>(kLargeJournal))
            state.SkipWithError("the list did not come up whole");
        window->hide();
    }
}

// From the first line to the last, as dragging the scroll bar to its end does, painted.
void ScrollToEnd(benchmark::State& state, QListView& list)
{
    for (auto _ : state) {
        list.scrollToTop();
        list.viewport()->repaint();
        const Clock::time_point start = Clock::now();
        list.scrollToBottom();
        list.viewport()->repaint();
        state.SetIterationTime(Seconds(start, Clock::now()));
        if (list.verticalScrollBar()->value() != list.verticalScrollBar()->maximum())
            state.SkipWithError("the list did not reach its end");
    }
}

void BM_JournalListScroll(benchmark::State& state)
{
    TJournalRunner journal(g_work->largeLog);
    journal.Load();
    journal.WaitUntilIdle();
    TfrmGiCo window(g_work->main->Book(), journal);
    window.EnsureBuilt();
    PaintSeen seen(window.lstGrn->viewport());
    window.show();
    if (!WaitForPaint(seen)) {
        state.SkipWithError("the journal window did not come up");
        return;
    }
    ScrollToEnd(state, *window.lstGrn);
}

// The plainest fast Qt list of the same lines: strings made beforehand, of one height.
void BM_PlainListScroll(benchmark::State& state)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(g_work->large.size()));
    for (const JournalEntry& entry : g_work->large)
        lines.append(EntryCaption(entry));
    QStringListModel model(lines);
    QWidget window;
    window.resize(510, 403);
    QListView list(&window);
    list.setGeometry(8, 6, 397, 82);
    list.setUniformItemSizes(true);
    list.setModel(&model);
    PaintSeen seen(list.viewport());
    window.show();
    if (!WaitForPaint(seen)) {
        state.SkipWithError("the list did not come up");
        return;
    }
    ScrollToEnd(state, list);
}

// Keeps the median of every benchmark's repetitions, in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    explicit MedianReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            // A single repetition has no aggregates: its one run is the median.
            if (run.run_type == Run::RT_Iteration)
                m_single[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::optional<double> Median(const std::string& name) const
    {
        if (const auto found = m_medians.find(name); found != m_medians.end())
            return found->second;
        if (const auto found = m_single.find(name); found != m_single.end())
            return found->second;
        return std::nullopt;
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_single;
};

void RegisterBenchmarks()
{
    const auto manual = [](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    };
    manual(benchmark::RegisterBenchmark("journal/read_and_decode", BM_ReadAndDecode));
    manual(benchmark::RegisterBenchmark("journal/ReadJournalFile", BM_ReadJournalFile));
    manual(benchmark::RegisterBenchmark("journal/window_open", BM_JournalWindowOpen));
    manual(benchmark::RegisterBenchmark("journal/window_show", BM_JournalWindowShow));
    manual(benchmark::RegisterBenchmark("scroll/journal_list", BM_JournalListScroll));
    manual(benchmark::RegisterBenchmark("scroll/plain_list", BM_PlainListScroll));
    manual(benchmark::RegisterBenchmark("delete/one_of_100000", BM_DeleteOneEntry));
    manual(benchmark::RegisterBenchmark("delete/copy_file", BM_CopyFile));
}

// Each program started once a round, in turns; the order moves on by one every round, so that
// none always runs first, on a cooler machine, or last.
struct TurnRuns {
    std::vector<std::vector<PaintedChild>> runs; // one list per program
    std::string error;
};

TurnRuns RunInTurns(int rounds, const std::vector<std::vector<std::string>>& programs, const fs::path& log)
{
    TurnRuns turns;
    turns.runs.resize(programs.size());
    const auto one = [&](std::size_t program, bool counted) {
        PaintedChild child = RunUntilPainted(programs[program], log, kChildTimeout);
        if (!child.ok) {
            turns.error = child.error;
            return false;
        }
        if (counted)
            turns.runs[program].push_back(child);
        return true;
    };
    // The first start of each loads its libraries into the page cache: not counted.
    for (std::size_t program = 0; program < programs.size(); ++program)
        if (!one(program, false))
            return turns;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i)
            if (!one((i + static_cast<std::size_t>(round)) % programs.size(), true))
                return turns;
    return turns;
}

double MedianSeconds(const std::vector<PaintedChild>& runs)
{
    std::vector<double> values;
    for (const PaintedChild& run : runs)
        values.push_back(run.seconds);
    return Median(values);
}

double MedianPeakMb(const std::vector<PaintedChild>& runs)
{
    std::vector<double> values;
    for (const PaintedChild& run : runs)
        values.push_back(static_cast<double>(run.peakKb) * 1024.0 / 1e6);
    return Median(values);
}

struct Row {
    std::string measure;
    std::string qel;
    std::string baseline;
    double ratio = 0;
    double goal = 0;
    bool measured = false;
    std::string note;
};

std::string Format(const char* format, double value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Milliseconds(double ms)
{
    return Format(ms < 10 ? "%.2f ms" : "%.1f ms", ms);
}

void PrintTable(const std::vector<Row>& rows)
{
    std::printf("\n%-58s %12s %12s %8s %8s\n", "measure (medians)", "Qel", "baseline", "ratio", "goal");
    for (const Row& row : rows) {
        if (!row.measured) {
            std::printf("%-58s %s\n", row.measure.c_str(), row.note.c_str());
            continue;
        }
        if (row.goal <= 0)
            std::printf("%-58s %12s %12s %7.2fx %8s\n", row.measure.c_str(), row.qel.c_str(),
                        row.baseline.c_str(), row.ratio, "-");
        else
            std::printf("%-58s %12s %12s %7.2fx %7.2fx  %s\n", row.measure.c_str(), row.qel.c_str(),
                        row.baseline.c_str(), row.ratio, row.goal, row.ratio <= row.goal ? "met" : "MISSED");
        if (!row.note.empty())
            std::printf("%-58s %s\n", "", row.note.c_str());
    }
}

int ParseRounds(int& argc, char** argv)
{
    int rounds = 9;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = ParseRounds(argc, argv);
    // Without a display the children would not start at all; a caller may still choose one.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string platform = std::getenv("QT_QPA_PLATFORM");

    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string startChild = (here / "qel_bench_start").string();
    const std::string bareChild = (here / "qel_bench_bare").string();

    TempFolder temp;
    if (temp.Path().empty()) {
        std::fprintf(stderr, "qel_bench: no temporary folder\n");
        return 1;
    }
    const fs::path small = temp.Path() / "small";
    const fs::path large = temp.Path() / "large";
    const fs::path work = temp.Path() / "work";
    const fs::path book = temp.Path() / "book";
    Workload workload;
    workload.large = MakeBenchJournal(kLargeJournal);
    workload.largeLog = large / "QEL.LOG";
    workload.deleteLog = work / "QEL.LOG";
    workload.copyLog = work / "QEL.COPY";
    g_work = &workload;
    std::error_code error;
    bool ready = true;
    for (const fs::path& folder : {small, large, book, work}) {
        ready = ready && fs::create_directory(folder, error);
        if (folder != work)
            ready = ready && fs::copy_file(QEL_BOOK, folder / "QEL.TXT", error);
    }
    ready = ready && WriteBenchJournal(small / "QEL.LOG", MakeBenchJournal(kSmallJournal)) &&
            WriteBenchJournal(workload.largeLog, workload.large) &&
            WriteBenchJournal(workload.deleteLog, workload.large);
    if (!ready) {
        std::fprintf(stderr, "qel_bench: cannot lay out the journals in %s\n", temp.Path().c_str());
        return 1;
    }
    const double journalMb = static_cast<double>(fs::file_size(workload.largeLog)) / 1e6;

    std::printf("Qel benchmarks: QT_QPA_PLATFORM=%s, %d rounds, %zu and %zu journal entries (%.1f MB)\n",
                platform.c_str(), rounds, kSmallJournal, kLargeJournal, journalMb);
    std::fflush(stdout);
    std::vector<Row> rows;
    bool failed = false;

    const fs::path log = temp.Path() / "child.log";
    // Start-up against the bare window, and against the same with one line of text, which sets
    // up the fonts as every program with words in it must: on this platform, then under the X
    // server that `make bench` starts, where the window system's own work counts too.
    const auto startup = [&](const std::string& where) {
        const TurnRuns turns =
            RunInTurns(rounds, {{startChild, small.string() + "/"}, {bareChild}, {bareChild, "--text"}}, log);
        Row bareRow{"start-up to first paint, 1,000 entries, " + where,
                    "",
                    "",
                    0,
                    0,
                    turns.error.empty(),
                    turns.error};
        Row textRow{
            "  vs the bare window with one line of text", "", "", 0, 1.3, turns.error.empty(), turns.error};
        if (turns.error.empty()) {
            const double qel = MedianSeconds(turns.runs[0]);
            const double bare = MedianSeconds(turns.runs[1]);
            const double text = MedianSeconds(turns.runs[2]);
            bareRow.qel = textRow.qel = Format("%.1f ms", qel * 1000);
            bareRow.baseline = Format("%.1f ms", bare * 1000);
            bareRow.ratio = qel / bare;
            bareRow.note = "vs the bare window, empty";
            textRow.baseline = Format("%.1f ms", text * 1000);
            textRow.ratio = qel / text;
            textRow.note.clear();
        }
        failed = failed || !turns.error.empty();
        rows.push_back(bareRow);
        rows.push_back(textRow);
    };
    startup(platform);
    if (const char* display = std::getenv("QEL_BENCH_X_DISPLAY"); display && *display) {
        const std::string before = platform;
        const char* oldDisplay = std::getenv("DISPLAY");
        const std::string keptDisplay = oldDisplay ? oldDisplay : "";
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", display, 1);
        startup(std::string("xcb on Xvfb ") + display);
        ::setenv("QT_QPA_PLATFORM", before.c_str(), 1);
        if (oldDisplay)
            ::setenv("DISPLAY", keptDisplay.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    } else {
        rows.push_back(
            {"start-up to first paint, 1,000 entries, xcb", "", "", 0, 0, false,
             "not measured: no X server (make bench starts Xvfb and names it in QEL_BENCH_X_DISPLAY)"});
    }
    {
        const TurnRuns turns = RunInTurns(
            rounds, {{startChild, large.string() + "/"}, {bareChild}, {startChild, book.string() + "/"}},
            log);
        Row row{"peak memory (VmHWM), 100,000 entries", "", "", 0, 0, turns.error.empty(), turns.error};
        if (row.measured) {
            const double qel = MedianPeakMb(turns.runs[0]);
            const double bare = MedianPeakMb(turns.runs[1]);
            row.qel = Format("%.1f MB", qel);
            row.baseline = Format("%.1f MB", bare);
            row.ratio = qel / bare;
            // At most 1.5 times the bare window plus the journal's size.
            row.goal = (1.5 * bare + journalMb) / bare;
            row.note = Format("goal 1.5 x bare + the journal's %.1f MB", journalMb) +
                       Format("; Qel without a journal %.1f MB", MedianPeakMb(turns.runs[2])) +
                       Format("; start-up with the journal %.1f ms", MedianSeconds(turns.runs[0]) * 1000);
        }
        failed = failed || !row.measured;
        rows.push_back(row);
    }

    // The windows measured in this process stand on the program's own application object.
    Application app(argc, argv);
    TfrmQel mainWindow(QString::fromStdString((large / "QEL.TXT").string()));
    workload.main = &mainWindow;
    RegisterBenchmarks();
    std::vector<std::string> options = {argv[0], "--benchmark_repetitions=" + std::to_string(rounds),
                                        "--benchmark_enable_random_interleaving=true",
                                        "--benchmark_report_aggregates_only=true"};
    for (int i = 1; i < argc; ++i)
        options.emplace_back(argv[i]);
    std::vector<char*> benchArgv;
    for (std::string& option : options)
        benchArgv.push_back(option.data());
    int benchArgc = static_cast<int>(benchArgv.size());
    benchmark::Initialize(&benchArgc, benchArgv.data());
    // Colours only for a terminal: a log or a pipe gets plain text.
    MedianReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                    : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto pair = [&](const char* measure, const char* qelName, const char* baseName, double goal) {
        Row row{measure, "", "", 0, goal, false, "not measured"};
        const std::optional<double> qel = reporter.Median(qelName);
        const std::optional<double> base = reporter.Median(baseName);
        if (qel && base) {
            row.measured = true;
            row.note.clear();
            row.qel = Milliseconds(*qel);
            row.baseline = Milliseconds(*base);
            row.ratio = *qel / *base;
        }
        failed = failed || !row.measured;
        rows.push_back(row);
    };
    pair("journal window open, 100,000 entries", "journal/window_open", "journal/read_and_decode", 2.0);
    if (const auto show = reporter.Median("journal/window_show"); show && rows.back().measured)
        rows.back().note =
            Format("vs reading and decoding the file; showing the window made at start-up: %.1f ms", *show);
    pair("scrolling its list to the end", "scroll/journal_list", "scroll/plain_list", 0);
    if (rows.back().measured)
        rows.back().note = "vs a plain QListView of the same lines, made beforehand; no goal set";
    pair("deleting one entry of 100,000 (vs copy)", "delete/one_of_100000", "delete/copy_file", 2.0);
    // In the order of the measures: peak memory last.
    const auto memory = std::find_if(rows.begin(), rows.end(),
                                     [](const Row& row) { return row.measure.starts_with("peak memory"); });
    if (memory != rows.end())
        std::rotate(memory, memory + 1, rows.end());

    PrintTable(rows);
    return failed ? 1 : 0;
}
