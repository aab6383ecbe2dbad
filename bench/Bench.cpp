// The program's speed and size on what a user waits for, each beside the least the same work
// costs (a floor), both measured in one run, in turns, over many rounds, and told as min, median
// and max and a ratio of medians.
#include "bench/BenchJournal.h"
#include "bench/ChildRun.h"

#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "core/journal/JournalFile.h"
#include "journal/JournalList.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "platform/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QStringListModel>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kJournalSizes[] = {0, 1'000, 100'000, 1'000'000};
// Holds for every single child run, the uncounted first ones as well.
constexpr auto kChildTimeout = std::chrono::seconds(60);

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread SpreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    const double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return {values.front(), median, values.back()};
}

// The format must hold exactly one conversion, for a double; the compiler cannot check it here.
// Text beyond 255 characters is cut off.
std::string Format(const char* format, double value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "12.3 ms (11.9-13.0)", from seconds.
std::string Milliseconds(const Spread& s)
{
    const char* one = s.median < 0.01 ? "%.2f" : "%.1f";
    return Format(one, s.median * 1000) + " ms (" + Format(one, s.min * 1000) + "-" +
           Format(one, s.max * 1000) + ")";
}

std::string Megabytes(const Spread& s)
{
    return Format("%.1f MB", s.median) + " (" + Format("%.1f", s.min) + "-" + Format("%.1f", s.max) + ")";
}

// A temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a string that
        // can be changed. If it fails, m_path stays empty, which main checks for and the
        // destructor passes over.
        std::string pattern = (fs::temp_directory_path() / "qel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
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

struct Row {
    std::string measure;
    std::string qel;
    std::string floor;
    double ratio = 0;
    double goal = 0;
    bool measured = false;
    std::string note;
};

void PrintTable(const std::vector<Row>& rows)
{
    std::printf("\n%-52s %-26s %-26s %7s %6s\n", "measure", "Qel: median (min-max)",
                "floor: median (min-max)", "ratio", "goal");
    for (const Row& row : rows) {
        if (!row.measured) {
            std::printf("%-52s %s\n", row.measure.c_str(), row.note.c_str());
            continue;
        }
        std::printf("%-52s %-26s %-26s %6.2fx", row.measure.c_str(), row.qel.c_str(), row.floor.c_str(),
                    row.ratio);
        if (row.goal > 0)
            std::printf(" %5.2fx  %s", row.goal, row.ratio <= row.goal ? "met" : "MISSED");
        std::printf("\n");
        if (!row.note.empty())
            std::printf("%-52s %s\n", "", row.note.c_str());
    }
}

// Each program started once a round, in turns; the order moves on by one every round, so that
// none always runs first, on a cooler machine, or last.
struct TurnRuns {
    std::vector<std::vector<PaintedChild>> runs; // one list per program
    // Empty when all went well. Otherwise the lists may be filled in part only, so callers look
    // here before they use them.
    std::string error;
};

TurnRuns RunInTurns(int rounds, const std::vector<std::vector<std::string>>& programs, const fs::path& log)
{
    TurnRuns turns;
    turns.runs.resize(programs.size());
    // Starts one program and returns false on failure, which ends the whole series. The uncounted
    // first start is checked as well, so a child that cannot run is found at once.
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
    // With three programs the rounds go 0 1 2, then 1 2 0, then 2 0 1. Nine rounds thus give each
    // program each place three times; a number not divisible by three leaves the places slightly
    // uneven.
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i)
            if (!one((i + static_cast<std::size_t>(round)) % programs.size(), true))
                return turns;
    return turns;
}

Spread StartSeconds(const std::vector<PaintedChild>& runs)
{
    std::vector<double> values;
    for (const PaintedChild& run : runs)
        values.push_back(run.seconds);
    return SpreadOf(values);
}

Spread PeakMb(const std::vector<PaintedChild>& runs)
{
    std::vector<double> values;
    for (const PaintedChild& run : runs)
        values.push_back(static_cast<double>(run.peakKb) * 1024.0 / 1e6);
    return SpreadOf(values);
}

// In-process pairs: each round runs the program's sample and the floor's, in turns; a sample
// returns seconds, or a negative number when it failed.
struct Pair {
    std::function<double()> qel;
    std::function<double()> floor;
    std::vector<double> qelRuns;
    std::vector<double> floorRuns;
    bool failed = false;
};

void RunPairs(int rounds, std::vector<Pair*> pairs)
{
    for (int round = -1; round < rounds; ++round) {
        for (Pair* pair : pairs) {
            if (pair->failed)
                continue;
            // The first round warms the caches: not counted. The floor goes first every other round.
            const bool floorFirst = round % 2 != 0;
            double a = floorFirst ? pair->floor() : pair->qel();
            double b = floorFirst ? pair->qel() : pair->floor();
            if (floorFirst)
                std::swap(a, b);
            if (a < 0 || b < 0) {
                pair->failed = true;
                continue;
            }
            if (round >= 0) {
                pair->qelRuns.push_back(a);
                pair->floorRuns.push_back(b);
            }
        }
    }
}

Row PairRow(const std::string& measure, const Pair& pair, double goal, const std::string& note)
{
    Row row{measure, "", "", 0, goal, false, "not measured: a sample failed"};
    if (pair.failed || pair.qelRuns.empty())
        return row;
    const Spread qel = SpreadOf(pair.qelRuns);
    const Spread floor = SpreadOf(pair.floorRuns);
    row.measured = true;
    row.qel = Milliseconds(qel);
    row.floor = Milliseconds(floor);
    row.ratio = qel.median / floor.median;
    row.note = note;
    return row;
}

// Tells when a widget has been painted since it was last asked.
class PaintSeen : public QObject {
public:
    // The widget becomes the parent of this object, which the benchmarks keep on the stack. It
    // must be declared after the window, so that it is destroyed first; otherwise the window would
    // try to delete it.
    explicit PaintSeen(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event just before the widget does. That is early enough, since
        // WaitForPaint looks at the flag only once processEvents has returned, with the painting
        // done.
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the condition holds; false after a minute without.
bool WaitFor(const std::function<bool()>& condition)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(1);
    while (!condition() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(fs::file_size(path)));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == bytes.size();
}

// The plainest Qt list of the journal's lines: every record of the file read, decoded and
// formatted, in a QStringListModel of one line height.
class PlainList {
public:
    PlainList()
    {
        m_window.resize(510, 403);
        m_list.setParent(&m_window);
        m_list.setGeometry(8, 6, 397, 82);
        m_list.setUniformItemSizes(true);
        m_list.setModel(&m_model);
    }

    static QStringList Lines(const std::vector<std::uint8_t>& bytes)
    {
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(bytes.size() / kJournalEntrySize));
        for (std::size_t at = 0; at + kJournalEntrySize <= bytes.size(); at += kJournalEntrySize)
            lines.append(EntryCaption(DecodeJournalEntry(
                std::span<const std::uint8_t, kJournalEntrySize>(bytes.data() + at, kJournalEntrySize))));
        return lines;
    }

    // Shown with these lines, until painted; seconds, or -1.
    double ShowFrom(const fs::path& log)
    {
        const Clock::time_point start = Clock::now();
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(log, bytes))
            return -1;
        m_model.setStringList(Lines(bytes));
        return Paint(start, [&] { m_window.show(); });
    }

    // The lines set anew, until painted again; shown first if asked.
    double Reset(QStringList lines, Clock::time_point start, bool show = false)
    {
        return Paint(start, [&] {
            m_model.setStringList(std::move(lines));
            if (show)
                m_window.show();
        });
    }

    void Hide() { m_window.hide(); }

private:
    double Paint(Clock::time_point start, const std::function<void()>& change)
    {
        PaintSeen seen(m_list.viewport());
        change();
        if (!WaitFor([&] { return seen.painted; }))
            return -1;
        return Seconds(start, Clock::now());
    }

    QWidget m_window;
    QListView m_list;
    QStringListModel m_model;
};

void SyncPath(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteDurably(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The program's windows on one journal, started as main() starts them and in use: painted,
// the journal read.
struct Program {
    QelWindows windows;
    fs::path log;
};

int ParseRounds(int& argc, char** argv)
{
    int rounds = 15;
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

std::string Entries(std::size_t count)
{
    std::string digits = std::to_string(count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits + " entries";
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
    // A program folder per journal size, the book in each.
    std::vector<fs::path> folders;
    std::error_code error;
    bool ready = true;
    for (const std::size_t count : kJournalSizes) {
        const fs::path folder = temp.Path() / std::to_string(count);
        ready = ready && fs::create_directory(folder, error) &&
                fs::copy_file(QEL_BOOK, folder / "QEL.TXT", error);
        if (count > 0)
            ready = ready && WriteBenchJournal(folder / "QEL.LOG", MakeBenchJournal(count));
        folders.push_back(folder);
    }
    const fs::path originals = temp.Path() / "originals";
    ready = ready && fs::create_directory(originals, error);
    if (!ready) {
        std::fprintf(stderr, "qel_bench: cannot lay out the journals in %s\n", temp.Path().c_str());
        return 1;
    }
    const double millionMb = static_cast<double>(fs::file_size(folders[3] / "QEL.LOG")) / 1e6;

    std::printf("Qel benchmarks: QT_QPA_PLATFORM=%s, %d rounds in turns; journals of 0 to 1,000,000 entries "
                "(%.0f MB)\n",
                platform.c_str(), rounds, millionMb);
    std::fflush(stdout);
    std::vector<Row> rows;
    bool failed = false;
    const fs::path log = temp.Path() / "child.log";

    // Start-up to the first paint with each journal, against the bare window with one line of
    // text, which sets up the fonts as every program with words in it must: on this platform,
    // then under the X server that `make bench` starts, where the window system's work counts.
    const auto startup = [&](const std::string& where) {
        std::vector<std::vector<std::string>> programs;
        for (const fs::path& folder : folders)
            programs.push_back({startChild, folder.string() + "/"});
        programs.push_back({bareChild, "--text"});
        const TurnRuns turns = RunInTurns(rounds, programs, log);
        failed = failed || !turns.error.empty();
        for (std::size_t i = 0; i < folders.size(); ++i) {
            Row row{"start-up to first paint, " + Entries(kJournalSizes[i]) + ", " + where,
                    "",
                    "",
                    0,
                    1.1,
                    turns.error.empty(),
                    turns.error};
            if (row.measured) {
                const Spread qel = StartSeconds(turns.runs[i]);
                const Spread text = StartSeconds(turns.runs.back());
                row.qel = Milliseconds(qel);
                row.floor = Milliseconds(text);
                row.ratio = qel.median / text.median;
                row.note = i == 0 ? "floor: a bare Qt window with one line of text" : "";
            }
            rows.push_back(row);
        }
    };
    startup(platform);
    if (const char* display = std::getenv("QEL_BENCH_X_DISPLAY"); display && *display) {
        const std::string before = platform;
        const char* oldDisplay = std::getenv("DISPLAY");
        const std::string keptDisplay = oldDisplay ? oldDisplay : "";
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", display, 1);
        startup(std::string("xcb on Xvfb"));
        ::setenv("QT_QPA_PLATFORM", before.c_str(), 1);
        if (oldDisplay)
            ::setenv("DISPLAY", keptDisplay.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    } else {
        rows.push_back(
            {"start-up to first paint, xcb", "", "", 0, 0, false,
             "not measured: no X server (make bench starts Xvfb and names it in QEL_BENCH_X_DISPLAY)"});
    }

    // Peak memory of the program in use, its million entries read, against the text window plus
    // the journal's size.
    {
        const TurnRuns turns = RunInTurns(
            rounds, {{startChild, folders[3].string() + "/", "--after-journal"}, {bareChild, "--text"}}, log);
        Row row{
            "peak memory (VmHWM), 1,000,000 entries read", "", "", 0, 1.1, turns.error.empty(), turns.error};
        if (row.measured) {
            const Spread qel = PeakMb(turns.runs[0]);
            const Spread text = PeakMb(turns.runs[1]);
            row.qel = Megabytes(qel);
            row.floor = Format("%.1f MB", text.median + millionMb) + " (text window + journal)";
            row.ratio = qel.median / (text.median + millionMb);
            row.note = Format("the text window alone: %.1f MB", text.median);
        }
        failed = failed || !row.measured;
        rows.push_back(row);
    }

    // The program in this process, as a user has it: started, painted, its journal read.
    Application app(argc, argv);
    std::vector<Program> programs;
    for (const std::size_t index : {std::size_t{2}, std::size_t{3}}) {
        Program program{CreateQelWindows(app, QString::fromStdString(folders[index].string() + "/")),
                        folders[index] / "QEL.LOG"};
        program.windows.frmQel->show();
        if (!WaitFor([&] { return program.windows.frmQel->isVisible(); }) || !WaitFor([&] {
                return !program.windows.journal->Busy() &&
                       program.windows.journal->journal().Entries().size() == kJournalSizes[index];
            })) {
            std::fprintf(stderr, "qel_bench: the program did not come up on %s\n", folders[index].c_str());
            return 1;
        }
        program.windows.frmGiCo->EnsureBuilt();
        fs::copy_file(program.log, originals / std::to_string(index), error);
        programs.push_back(std::move(program));
    }
    PlainList plain;

    // "Giornale..." until its list is painted, against the plain list read from the same file.
    std::vector<Pair> opens(programs.size());
    for (std::size_t p = 0; p < programs.size(); ++p) {
        TfrmGiCo& journal = *programs[p].windows.frmGiCo;
        opens[p].qel = [&journal] {
            PaintSeen seen(journal.lstGrn->viewport());
            const Clock::time_point start = Clock::now();
            journal.show();
            const bool painted = WaitFor([&] { return seen.painted; });
            const double seconds = Seconds(start, Clock::now());
            journal.hide();
            return painted ? seconds : -1;
        };
        opens[p].floor = [&plain, log = programs[p].log] {
            const double seconds = plain.ShowFrom(log);
            plain.Hide();
            return seconds;
        };
    }
    RunPairs(rounds, {&opens[0], &opens[1]});
    rows.push_back(PairRow("\"Giornale...\" until painted, 100,000 entries", opens[0], 1.3,
                           "floor: a plain QListView of the same lines read from the same file"));
    rows.push_back(PairRow("\"Giornale...\" until painted, 1,000,000 entries", opens[1], 1.3, ""));

    // "Sì" on a deletion until the list is painted again: 1 and 1,000 entries spread over the
    // journal, against writing the kept bytes durably and setting the plain list anew.
    struct Deletion {
        std::size_t program;
        std::size_t count;
        Pair pair;
    };
    std::vector<Deletion> deletions;
    for (const std::size_t program : {std::size_t{0}, std::size_t{1}})
        for (const std::size_t count : {std::size_t{1}, std::size_t{1000}})
            deletions.push_back({program, count, {}});
    for (Deletion& d : deletions) {
        Program& program = programs[d.program];
        const std::size_t size = kJournalSizes[d.program + 2];
        std::vector<std::size_t> lines;
        for (std::size_t i = 0; i < d.count; ++i)
            lines.push_back((i * 2 + 1) * size / (d.count * 2));
        const fs::path original = originals / std::to_string(d.program + 2);
        d.pair.qel = [&program, lines, original, size] {
            // Every round deletes from the whole journal again, which the program has read.
            std::error_code copyError;
            fs::copy_file(original, program.log, fs::copy_options::overwrite_existing, copyError);
            // On disk before the deletion starts, as a journal at rest is: its write-back would
            // otherwise share the deletion's sync.
            SyncPath(program.log);
            program.windows.journal->Load();
            TfrmGiCo& journal = *program.windows.frmGiCo;
            journal.show();
            if (copyError || !WaitFor([&] {
                    return !program.windows.journal->Busy() &&
                           journal.lstGrn->Count() == static_cast<int>(size);
                })) {
                return -1.0;
            }
            PaintSeen seen(journal.lstGrn->viewport());
            const Clock::time_point start = Clock::now();
            journal.RewriteJournal(lines);
            const bool done = WaitFor([&] {
                return !program.windows.journal->Busy() &&
                       journal.lstGrn->Count() == static_cast<int>(size - lines.size()) && seen.painted;
            });
            const double seconds = Seconds(start, Clock::now());
            journal.hide();
            return done ? seconds : -1.0;
        };
        d.pair.floor = [&plain, lines, original, kept = temp.Path() / "kept"] {
            std::vector<std::uint8_t> bytes;
            if (!ReadFile(original, bytes))
                return -1.0;
            std::vector<bool> gone(bytes.size() / kJournalEntrySize, false);
            for (const std::size_t line : lines)
                gone[line] = true;
            std::vector<std::uint8_t> rest;
            for (std::size_t i = 0; i < gone.size(); ++i)
                if (!gone[i])
                    rest.insert(rest.end(),
                                bytes.begin() + static_cast<std::ptrdiff_t>(i * kJournalEntrySize),
                                bytes.begin() + static_cast<std::ptrdiff_t>((i + 1) * kJournalEntrySize));
            const QStringList restLines = PlainList::Lines(rest);
            // Shown with the whole journal first, as the program's list is.
            if (plain.Reset(PlainList::Lines(bytes), Clock::now(), true) < 0)
                return -1.0;
            const Clock::time_point start = Clock::now();
            if (!WriteDurably(kept, rest))
                return -1.0;
            const double seconds = plain.Reset(restLines, start);
            plain.Hide();
            return seconds;
        };
    }
    std::vector<Pair*> deletionPairs;
    for (Deletion& d : deletions)
        deletionPairs.push_back(&d.pair);
    RunPairs(rounds, deletionPairs);
    for (const Deletion& d : deletions)
        rows.push_back(PairRow("\"S\xC3\xAC\" deleting " + std::to_string(d.count) + " of " +
                                   Entries(kJournalSizes[d.program + 2]) + ", until painted",
                               d.pair, d.program == 1 ? 1.3 : 0,
                               &d == &deletions.front()
                                   ? "floor: the kept bytes written with fsync, the plain "
                                     "list set anew"
                                   : ""));
    for (const Row& row : rows)
        failed = failed || !row.measured;

    PrintTable(rows);
    return failed ? 1 : 0;
}
