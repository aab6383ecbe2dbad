/*
 * Drives the fixture's print server from outside, with lp and lpstat as child processes and
 * libcups in the test's own thread, and compares what they see with what the fixture reports.
 * MakePdf draws a one-word document, Lp submits it and picks the job's id out of the reply, and
 * the fixture's waits bridge the time between a job being accepted and its PDF being written.
 * Clients find the server through CUPS_SERVER, which the whole process shares, so the fixtures
 * here live one at a time. Where a test changes the environment itself, its override is declared
 * before the fixture and so outlives it.
 */
#include "CupsFixture.h"

#include "PrintTestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// An upper limit in milliseconds, not a delay: the waits given it return as soon as their
// condition holds.
constexpr int kJobMsec = 60000;

QString MakePdf(const QTemporaryDir& dir, const QString& word)
{
    const QString path = dir.filePath(word + QStringLiteral(".pdf"));
    QPdfWriter writer(path);
    // Declared after the writer, so destroyed before it: painting ends and the file is complete by
    // the time the caller has the path.
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    // The position is in device units: at QPdfWriter's default 1200 dpi, 1000 is about 21 mm. The
    // font size is in points and does not depend on that.
    painter.drawText(QPointF(1000, 1000), word);
    return path;
}

struct LpRun {
    bool ok = false;
    // Stays 0 when lp's output names no job; CUPS numbers its jobs from 1.
    int jobId = 0;
    QString output;
};

LpRun Lp(const PrivateCups& cups, const QString& file, const QStringList& options = {})
{
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(QStringLiteral("lp"),
             QStringList{QStringLiteral("-d"), cups.Queue()} + options + QStringList{file});
    LpRun run;
    // waitForFinished is also false when lp could not be started, and the exit code means
    // something only after a normal exit.
    run.ok = lp.waitForFinished(20000) && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
    run.output = QString::fromLocal8Bit(lp.readAll());
    // The greedy ".*" runs to the last hyphen that digits follow, so a queue name may hold hyphens
    // and digits itself: "request id is a-1-27 (1 file(s))" gives 27.
    const QRegularExpression id(QStringLiteral("request id is .*-(\\d+)"));
    if (const auto m = id.match(run.output); m.hasMatch())
        run.jobId = m.captured(1).toInt();
    return run;
}

// Sets an environment variable for a scope and puts the old value back, however the test ends.
class EnvOverride {
public:
    // The old value is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer, so it must outlive the object, as a literal does.
    EnvOverride(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    // Tells a variable that was unset from one set to nothing; qgetenv gives an empty array for
    // both.
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(PrivateCupsTest, PrintsIntoItsFolderAndReportsTheJobCompleted)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Both this thread's libcups and child processes ask the private server.
    EXPECT_STREQ(cupsServer(), QFile::encodeName(cups.Socket()).constData());
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    ASSERT_TRUE(lpstat.waitForFinished(20000));
    // "lpstat -v" lists every queue of the server, so the exact match also shows that there is no
    // other.
    EXPECT_EQ(QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed(),
              QStringLiteral("device for %1: cups-pdf:/%1").arg(cups.Queue()));

    // Through Ghostscript's PostScript the words come out as glyphs of a Type 3 font that
    // pdftotext cannot read; pdftocairo keeps the font's text.
    const LpRun lp = Lp(cups, MakePdf(dir, QStringLiteral("Quercia")),
                        {QStringLiteral("-o"), QStringLiteral("pdftops-renderer=pdftocairo")});
    ASSERT_TRUE(lp.ok) << lp.output.toStdString();
    ASSERT_GT(lp.jobId, 0) << lp.output.toStdString();

    ASSERT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();
    const QStringList pdfs = cups.OutputPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    const auto text = ReadPdf(pdfs.first());
    ASSERT_TRUE(text) << pdfs.first().toStdString();
    EXPECT_TRUE(text->Words().contains(QStringLiteral("Quercia"))) << text->Words().join(' ').toStdString();

    // The PDF can be complete before the daemon has closed the job, so the state is read only
    // after this second wait.
    ASSERT_TRUE(cups.WaitUntilIdle(kJobMsec)) << cups.LogTail().toStdString();
    const std::vector<PrivateCups::Job> jobs = cups.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, lp.jobId);
    EXPECT_EQ(jobs[0].state, QStringLiteral("completed"));
}

TEST(PrivateCupsTest, QueueThatRefusesTakesNoJob)
{
    struct Case {
        const char* name;
        // A pointer to the member that makes the queue refuse, so that both cases run through the
        // same body.
        bool (PrivateCups::*refuse)();
        const char* complaint;
    };
    const Case cases[] = {
        {"rejecting", &PrivateCups::Reject, "not accepting jobs"},
        {"removed", &PrivateCups::RemoveQueue, "does not exist"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = MakePdf(dir, QStringLiteral("Olmo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case: a queue rejected or removed in one must not affect the
        // next.
        PrivateCups cups;
        ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
        ASSERT_TRUE((cups.*c.refuse)());

        const LpRun lp = Lp(cups, pdf);
        EXPECT_FALSE(lp.ok);
        EXPECT_TRUE(lp.output.contains(QLatin1String(c.complaint))) << lp.output.toStdString();
        EXPECT_TRUE(cups.WaitUntilIdle(5000));
        EXPECT_TRUE(cups.Jobs().empty());
    }
}

TEST(PrivateCupsTest, AcceptTakesJobsAgain)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = MakePdf(dir, QStringLiteral("Faggio"));
    ASSERT_TRUE(cups.Reject());
    // Shows that the refusal took effect; otherwise the success below would say nothing about
    // Accept().
    ASSERT_FALSE(Lp(cups, pdf).ok);
    ASSERT_TRUE(cups.Accept());
    const LpRun lp = Lp(cups, pdf);
    EXPECT_TRUE(lp.ok) << lp.output.toStdString();
    EXPECT_GT(lp.jobId, 0);
}

TEST(PrivateCupsTest, PausedDaemonHoldsClientsUntilResumed)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    cups.Pause();
    QProcess lp;
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), cups.Queue(), MakePdf(dir, QStringLiteral("Tiglio"))});
    // Without this, the false expected from the next wait could also mean that lp never ran.
    ASSERT_TRUE(lp.waitForStarted());
    EXPECT_FALSE(lp.waitForFinished(1000)) << "lp ended while the daemon was stopped";
    cups.Resume();
    ASSERT_TRUE(lp.waitForFinished(20000));
    EXPECT_EQ(lp.exitCode(), 0) << lp.readAll().toStdString();
    EXPECT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();
}

TEST(PrivateCupsTest, EndingStopsEvenAPausedDaemonAndGivesTheServerBack)
{
    const QByteArray before = QByteArrayLiteral("printers.invalid");
    EnvOverride server("CUPS_SERVER", before);
    // Drops the server libcups remembers for this thread, so that it looks at CUPS_SERVER again.
    cupsSetServer(nullptr);
    qint64 pid = 0;
    QString queueConf;
    {
        PrivateCups cups;
        ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
        pid = cups.Pid();
        queueConf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(cups.Queue());
        ASSERT_TRUE(QFile::exists(queueConf));
        // The fixture is left paused on purpose: a stopped process does not act on SIGTERM until
        // it is continued, so the destructor has to deal with that.
        cups.Pause();
    }
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie still counts as
    // existing, so ESRCH shows that the daemon was reaped as well as ended.
    const int signalled = ::kill(static_cast<pid_t>(pid), 0);
    // Saved at once, before a later call can overwrite errno.
    const int error = errno;
    EXPECT_EQ(signalled, -1);
    EXPECT_EQ(error, ESRCH) << "the daemon is still there, or a zombie";
    EXPECT_FALSE(QFile::exists(queueConf));
    EXPECT_EQ(qgetenv("CUPS_SERVER"), before);
    EXPECT_STREQ(cupsServer(), before.constData());
    // cupsServer() keeps what it found for this thread: forget it before the old value returns.
    cupsSetServer(nullptr);
}

TEST(PrivateCupsTest, DaemonThatCannotStartIsExplained)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QString queueConf;
    {
        // With PATH naming an empty folder, no program can be found by its bare name.
        EnvOverride path("PATH", QFile::encodeName(empty.path()));
        PrivateCups cups;
        queueConf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(cups.Queue());
        EXPECT_FALSE(cups.Started());
        EXPECT_EQ(cups.Pid(), 0);
        EXPECT_TRUE(cups.Error().contains(QLatin1String("cupsd"))) << cups.Error().toStdString();
        EXPECT_STREQ(cupsServer(), QFile::encodeName(cups.Socket()).constData())
            << "a fixture that failed must still keep tests off the real server";
    }
    // Checked after the scope, once the destructor has run: a failed start must leave no
    // configuration behind either.
    EXPECT_FALSE(QFile::exists(queueConf));
}
