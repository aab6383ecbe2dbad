// Printing through a real print system: a cupsd of the test's own with a cups-pdf queue.

#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Printer.h"

#include "CupsFixture.h"
#include "PrintTestSupport.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kJobMsec = 60000;
const QString kPrintingCaption = QStringLiteral("in Stampa... Premi <Esc> per Interrompere");

// Six moving lines: the longest reading, on two pages.
const std::vector<Card> kAllMoving{Of(Suit::Cuori, 0), Of(Suit::Fiori, 1), Of(Suit::Cuori, 2),
                                   Of(Suit::Fiori, 3), Of(Suit::Cuori, 4), Of(Suit::Fiori, 5)};

// An image of a PDF as pdfimages lists it, its size in inches.
struct PdfImage {
    int page = 0;
    double widthInches = 0;
    double heightInches = 0;
    bool masked = false;
};

std::vector<PdfImage> PdfImages(const QString& file)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    EXPECT_TRUE(tool.waitForFinished(30000) && tool.exitCode() == 0)
        << "pdfimages failed on " << file.toStdString();
    std::vector<PdfImage> images;
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() < 14)
            continue;
        const double xppi = f[12].toDouble();
        const double yppi = f[13].toDouble();
        images.push_back({f[0].toInt(), xppi > 0 ? f[3].toDouble() / xppi : 0,
                          yppi > 0 ? f[4].toDouble() / yppi : 0, f[2] == QStringLiteral("smask")});
    }
    return images;
}

// The main window on the shipped book, its printer on the private queue.
class PrintQueue : public ::testing::Test, public ProgramWindows {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
        PutBook();
        StartProgram();
        ShowMain();
        printer().Choice().queue = cups.Queue();
        ASSERT_FALSE(printer().Choice().ToFile());
    }

    void TearDown() override
    {
        if (!app)
            return;
        // Nothing of a job may outlive its test.
        if (printer().Printing())
            printer().Abort();
        Until([&] { return !printer().Printing(); }, 20000);
        // The program ends before its print system does.
        EndProgram();
    }

    virtual void PutBook() { folder.PutBook(kShippedBook); }

    TPrinter& printer() { return main().Printer(); }

    // Lets the program run until the condition holds.
    static bool Until(const std::function<bool()>& condition, int msec)
    {
        return QTest::qWaitFor(condition, msec);
    }

    PrivateCups cups;
    // A message box nobody expected fails the test instead of hanging it; the tests' own
    // scripts, newer, answer the boxes they expect.
    ModalScript noneExpected;
};

// The same on a book whose every block is as long as a block can be.
class PrintQueueLongBook : public PrintQueue {
protected:
    void PutBook() override
    {
        folder.PutFile(QStringLiteral("QEL.TXT"), QByteArray::fromStdString(LongBook()));
    }
};

} // namespace

TEST_F(PrintQueue, AReadingArrivesAsTextOnEveryPageWhileTheWindowGoesOn)
{
    main().edD->setText(QStringLiteral("Domanda mandata alla coda"));
    Finish(kAllMoving);
    main().mnuStampa->trigger();
    // The window is free while the print system is asked and takes the job.
    EXPECT_TRUE(printer().Printing());
    EXPECT_EQ(main().Caption(), kPrintingCaption);
    main().edD->end(false);
    QTest::keyClicks(main().edD, QStringLiteral(" e altro"));
    EXPECT_EQ(main().edD->text(), QStringLiteral("Domanda mandata alla coda e altro"));

    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_EQ(main().Caption(), QString());
    EXPECT_GT(printer().LastJobId(), 0);
    ASSERT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();

    const QString pdf = cups.OutputPdfs().constFirst();
    const auto text = ReadPdf(pdf);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->pages, 2) << "six moving lines take two pages";
    EXPECT_TRUE(text->FindRun(QStringLiteral("Domanda mandata alla coda"), 0))
        << text->Words().join(' ').toStdString();
    for (int page = 0; page < text->pages; ++page)
        EXPECT_TRUE(text->FindRun(QStringLiteral("versione c.c.g Edizione Linux"), page))
            << "page " << page << " is text: " << text->Words(page).join(' ').toStdString();
    EXPECT_TRUE(text->Find(QStringLiteral("Mutamento")));
    for (const PdfImage& image : PdfImages(pdf)) {
        EXPECT_LT(image.widthInches * image.heightInches, 4.0)
            << "a page-sized picture on page " << image.page << ": the page was rasterised";
        EXPECT_FALSE(image.masked) << "a soft-masked picture on page " << image.page;
    }
    ASSERT_EQ(cups.Jobs().size(), 1U);
    EXPECT_EQ(cups.Jobs().front().id, printer().LastJobId());
}

TEST_F(PrintQueue, EveryRefusalOfThePrintSystemSaysErroreStampante)
{
    struct Case {
        const char* name;
        std::function<void(PrivateCups&)> fault;
    };
    const Case cases[] = {
        {"the queue refuses jobs", [](PrivateCups& c) { ASSERT_TRUE(c.Reject()); }},
        {"the queue was removed", [](PrivateCups& c) { ASSERT_TRUE(c.RemoveQueue()); }},
    };
    Finish(kAllMoving);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(cups);
        ModalScript seen{Press(QStringLiteral("OK"))};
        main().mnuStampa->trigger();
        EXPECT_TRUE(Until([&] { return seen.Done() && !printer().Printing(); }, kJobMsec));
        EXPECT_EQ(seen.Text(), QStringLiteral("Errore Stampante"));
        EXPECT_EQ(main().Caption(), QString());
        EXPECT_TRUE(cups.Jobs().empty());
        EXPECT_FALSE(printer().LastError().isEmpty());
    }
    EXPECT_TRUE(cups.OutputPdfs().isEmpty());
    // The program goes on: Esc with no job leaves it.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_FALSE(main().isVisible());
}

// A job the queue accepted and its backend then failed did not come out on paper: the user is
// told, and can print the reading again.
TEST_F(PrintQueue, ABackendThatFailsAfterTheHandOverSaysErroreStampante)
{
    struct Case {
        const char* name;
        std::function<QString(PrivateCups&)> fault; // the queue to print to
    };
    const Case cases[] = {
        {"cups-pdf cannot write its file (it cancels the job)",
         [](PrivateCups& c) { return c.BreakBackend() ? c.Queue() : QString(); }},
        {"a file: device that fails (the job is stopped)",
         [](PrivateCups& c) { return c.AddFailingFileQueue(); }},
    };
    Finish(kAllMoving);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString queue = c.fault(cups);
        ASSERT_FALSE(queue.isEmpty()) << cups.Error().toStdString();
        printer().Choice().queue = queue;
        ModalScript seen{Press(QStringLiteral("OK"))};
        main().mnuStampa->trigger();
        ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
        EXPECT_FALSE(seen.Done()) << "handed over, the job is not known to fail yet";
        EXPECT_EQ(main().Caption(), QString());
        EXPECT_TRUE(main().mnuStampa->isEnabled()) << "the window is free while the job is followed";
        EXPECT_TRUE(Until([&] { return seen.Done(); }, 40000)) << cups.LogTail().toStdString();
        EXPECT_EQ(seen.Text(), QStringLiteral("Errore Stampante"));
        EXPECT_TRUE(main().mnuStampa->isEnabled()) << "the reading can be printed again";
    }
    EXPECT_TRUE(cups.OutputPdfs().isEmpty());
}

// The driverless printers sold today: the job goes to an IPP Everywhere printer, which
// reports it printed, and the program says nothing more.
TEST_F(PrintQueue, ADriverlessPrinterReportsTheJobCompleted)
{
    const QString everywhere = cups.AddEverywherePrinter();
    ASSERT_FALSE(everywhere.isEmpty()) << cups.Error().toStdString();
    printer().Choice().queue = everywhere;
    main().edD->setText(QStringLiteral("Domanda per una stampante senza driver"));
    Finish(kAllMoving);
    main().mnuStampa->trigger();
    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
    const int job = printer().LastJobId();
    ASSERT_GT(job, 0) << printer().LastError().toStdString();
    const auto state = [&] {
        for (const PrivateCups::Job& j : cups.Jobs())
            if (j.id == job)
                return j.state;
        return QString();
    };
    EXPECT_TRUE(Until([&] { return state() == QStringLiteral("completed"); }, kJobMsec))
        << state().toStdString() << "\n"
        << cups.LogTail().toStdString();
    ASSERT_FALSE(cups.EverywhereDocuments().isEmpty());
    const auto text = ReadPdf(cups.EverywhereDocuments().constLast());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->pages, 2);
    EXPECT_TRUE(text->FindRun(QStringLiteral("Domanda per una stampante senza driver"), 0));
    // Followed to its end, the job leaves nothing to say.
    EXPECT_TRUE(Until([&] { return !printer().Following(); }, kJobMsec));
    EXPECT_TRUE(noneExpected.Seen().empty()) << noneExpected.Text().toStdString();
}

TEST_F(PrintQueue, NoPrintServerSaysErroreStampante)
{
    Finish(kAllMoving);
    const QByteArray server = qgetenv("CUPS_SERVER");
    // The job's thread asks the environment for its server, as any new thread does.
    qputenv("CUPS_SERVER", (folder.Path() + QStringLiteral("nobody.sock")).toLocal8Bit());
    ModalScript seen{Press(QStringLiteral("OK"))};
    main().mnuStampa->trigger();
    EXPECT_TRUE(Until([&] { return seen.Done() && !printer().Printing(); }, kJobMsec));
    qputenv("CUPS_SERVER", server);
    EXPECT_EQ(seen.Text(), QStringLiteral("Errore Stampante"));
    EXPECT_EQ(main().Caption(), QString());
}

TEST_F(PrintQueue, SiWhileTheSpoolerIsStuckSendsNothingAndTheWindowGoesOn)
{
    Finish(kAllMoving);
    cups.Pause();
    main().mnuStampa->trigger();
    ASSERT_TRUE(printer().Printing());
    ASSERT_TRUE(Until([&] { return cups.UnacceptedConnections() > 0; }, kJobMsec))
        << "the job's request never got to the spooler";
    EXPECT_TRUE(printer().Printing()) << "the stopped spooler cannot have answered";
    EXPECT_EQ(main().Caption(), kPrintingCaption);

    ModalScript yes{Press(QStringLiteral("Yes"))};
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_TRUE(yes.Done());
    EXPECT_EQ(yes.Text(), QStringLiteral("Interrompere la Stampa.."));
    EXPECT_EQ(main().Caption(), QString()) << "the caption back at once";
    EXPECT_FALSE(printer().HandingOver());
    // The stopped job winds down: the commands that cannot act meanwhile say so.
    ASSERT_TRUE(printer().Printing());
    EXPECT_FALSE(main().mnuStampa->isEnabled());
    EXPECT_FALSE(main().Imposta->isEnabled());
    EXPECT_FALSE(main().hbStampa->isEnabled());

    // A second Esc while the job winds down leaves the program running, and the window answers.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_TRUE(main().isVisible());
    Click(main().hbFinito);
    EXPECT_FALSE(main().Finished());

    cups.Resume();
    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec));
    EXPECT_TRUE(main().Imposta->isEnabled()) << "back once nothing runs";
    // Neither the program nor the spooler has anything left to do: a page to come has come.
    ASSERT_TRUE(cups.WaitUntilIdle(kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_TRUE(cups.OutputPdfs().isEmpty()) << "a page came out after Sì";
    for (const PrivateCups::Job& job : cups.Jobs())
        EXPECT_EQ(job.state, QStringLiteral("canceled")) << "job " << job.id;
}

TEST_F(PrintQueue, NoWhileTheSpoolerIsStuckPrintsOnceItAnswers)
{
    Finish(kAllMoving);
    cups.Pause();
    main().mnuStampa->trigger();
    ModalScript no{Press(QStringLiteral("No"))};
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_TRUE(no.Done());
    EXPECT_TRUE(printer().Printing());
    EXPECT_EQ(main().Caption(), kPrintingCaption);
    EXPECT_TRUE(main().isVisible());

    cups.Resume();
    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_EQ(main().Caption(), QString());
    EXPECT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();
}

// A program killed while its job waits for the spooler leaves no copy of the question: the
// job is never on disk on its way, only in memory.
TEST_F(PrintQueue, AJobWaitingForTheSpoolerLeavesNoFileBehind)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto leftInTemp = [&] {
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    Finish(kAllMoving);
    // The spooler stops as the job's pages are drawn: it was told where the job goes, and the
    // job is drawn and handed over to a spooler that never answers.
    printer().SetPageClosedHook([&] { cups.Pause(); });
    main().mnuStampa->trigger();
    ASSERT_TRUE(Until([&] { return printer().HandingOver(); }, kJobMsec)) << cups.LogTail().toStdString();
    ASSERT_TRUE(Until([&] { return cups.UnacceptedConnections() > 0; }, kJobMsec))
        << "the job never got to the spooler";
    EXPECT_EQ(leftInTemp(), QStringList()) << "while the job waits for the spooler";

    cups.Resume();
    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_EQ(leftInTemp(), QStringList());
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

TEST_F(PrintQueue, SiAfterTheJobGotToItsQueueCancelsItThere)
{
    Finish(kAllMoving);
    // A stopped printer keeps the job in its queue, whole, until it is cancelled.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsdisable"), {cups.Queue()}), 0);
    // The question is open when the job reaches the queue: its end waits for the answer.
    ModalScript script{[&](QWidget* modal) {
        // The job got to its queue, and the program heard so, while the user is asked.
        EXPECT_TRUE(Until([&] { return printer().EndKept(); }, kJobMsec)) << cups.LogTail().toStdString();
        EXPECT_EQ(cups.Jobs().size(), 1U);
        EXPECT_EQ(main().Caption(), kPrintingCaption) << "the end is held while the user is asked";
        Press(QStringLiteral("Yes"))(modal);
    }};
    main().mnuStampa->trigger();
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_EQ(main().Caption(), QString());
    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec));
    ASSERT_EQ(cups.Jobs().size(), 1U);
    EXPECT_EQ(cups.Jobs().front().state, QStringLiteral("canceled"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsenable"), {cups.Queue()}), 0);
    ASSERT_TRUE(cups.WaitUntilIdle(kJobMsec));
    EXPECT_TRUE(cups.OutputPdfs().isEmpty());
}

// The print system says that the queue is gone while the user is asked whether to stop: "Sì"
// stops the job, and nothing more is said.
TEST_F(PrintQueue, SiWhileTheQueueTurnsOutMissingEndsTheJobQuietly)
{
    Finish(kAllMoving);
    ASSERT_TRUE(cups.RemoveQueue());
    ModalScript script{[&](QWidget* modal) {
        EXPECT_TRUE(Until([&] { return printer().EndKept(); }, kJobMsec))
            << "the missing queue is learnt while the user is asked";
        Press(QStringLiteral("Yes"))(modal);
    }};
    main().mnuStampa->trigger();
    QTest::keyClick(&main(), Qt::Key_Escape);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Text(), QStringLiteral("Interrompere la Stampa.."));
    EXPECT_TRUE(Until([&] { return !printer().Printing(); }, 5000));
    // What the job's end still had to run (it runs queued) has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Seen().size(), 1U) << "no message after the job was stopped";
    EXPECT_EQ(main().Caption(), QString());
    EXPECT_TRUE(main().mnuStampa->isEnabled());
}

// A program killed (SIGKILL) while its job is on the way to the spooler leaves no copy of the
// question anywhere it could have written one: the job is only ever in memory.
TEST(PrintKilled, AJobKilledOnItsWayLeavesNoCopyOfTheQuestion)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray question = "Domanda segreta che nessun file deve tenere";
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.insert(QString::fromLatin1(name), home.path());
    peer.setProcessEnvironment(env);
    peer.start(QStringLiteral(QEL_PRINT_PEER),
               {kShippedBook, QString::fromLatin1(question), QString::number(cups.Pid())});
    ASSERT_TRUE(peer.waitForStarted(10000));
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains('\n') && clock.elapsed() < kJobMsec && peer.state() == QProcess::Running)
        if (peer.waitForReadyRead(200))
            said += peer.readAllStandardOutput();
    // The peer stopped the spooler once it knew the queue: a fixture that resumes it is needed.
    cups.Pause();
    EXPECT_EQ(said.trimmed(), QByteArray("handing over")) << peer.readAllStandardError().toStdString();
    // Killed while its job waits at the spooler, which has not taken the connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cups.UnacceptedConnections() > 0; }, kJobMsec));
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
    cups.Resume();
    EXPECT_TRUE(cups.WaitUntilIdle(kJobMsec));

    // Wherever the peer or the spooler could have written: its home, its temporary and runtime
    // folders, the spooler's spool and output.
    QStringList holding;
    for (const QString& root : {home.path(), QFileInfo(cups.OutputDir()).path()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // The document's text is compressed: any PDF there may be the job.
            const QByteArray bytes = file.readAll();
            if (bytes.startsWith("%PDF") || bytes.contains(question))
                holding << file.fileName();
        }
    }
    EXPECT_TRUE(holding.isEmpty()) << holding.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(cups.OutputPdfs().isEmpty());
}

TEST(PrinterExit, AJobStuckInTheSpoolerDoesNotHoldTheProgramsEnd)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    QElapsedTimer clock;
    {
        TPrinter printer;
        printer.Choice().queue = cups.Queue();
        ASSERT_TRUE(printer.BeginDoc());
        printer.Canvas().TextOut(100, 100, QStringLiteral("una pagina"));
        cups.Pause();
        ASSERT_TRUE(printer.EndDoc());
        ASSERT_TRUE(printer.HandingOver());
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 8000) << "the program's end waited for a stopped spooler";
    cups.Resume();
}

// A print server on the loopback whose queue of connections is full: the kernel then drops
// every new attempt, so that a connection to it neither opens nor fails until it times out, as
// with a server too busy to answer.
class FullServer {
public:
    FullServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Never taken: they fill the queue.
        for (int i = 0; i < 8; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), size);
            m_queued.push_back(client);
        }
    }
    ~FullServer()
    {
        for (int fd : m_queued)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FullServer(const FullServer&) = delete;
    FullServer& operator=(const FullServer&) = delete;

    // The connections to it being opened (SYN sent and unanswered), the fixture's own included.
    int Connecting() const
    {
        if (m_port == 0)
            return 0;
        // "sl local_address rem_address st ...", addresses as hex "ADDR:PORT", st 02 SYN_SENT.
        const QByteArray to =
            QByteArray("0100007F:") + QByteArray::number(m_port, 16).toUpper().rightJustified(4, '0');
        return CountProcNetRows(QStringLiteral("/proc/net/tcp"), [&](const QList<QByteArray>& fields) {
            return fields.size() > 3 && fields[2] == to && fields[3] == "02";
        });
    }

    // As CUPS_SERVER takes it; empty when the server could not be made.
    QByteArray Server() const
    {
        return m_port ? QByteArray("127.0.0.1:") + QByteArray::number(m_port) : QByteArray();
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_queued;
};

TEST(PrinterExit, AConnectionThatNeverOpensEndsByTheDeadline)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    FullServer full;
    ASSERT_FALSE(full.Server().isEmpty());
    QElapsedTimer clock;
    {
        TPrinter printer;
        printer.Choice().queue = cups.Queue();
        ASSERT_TRUE(printer.BeginDoc());
        printer.Canvas().TextOut(100, 100, QStringLiteral("una pagina"));
        // The job's connection goes to the full server; the fixture gives its own back as it ends.
        qputenv("CUPS_SERVER", full.Server());
        const int others = full.Connecting();
        ASSERT_TRUE(printer.EndDoc()) << printer.LastError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return full.Connecting() > others; }, kJobMsec))
            << "the job's connection was never tried";
        ASSERT_TRUE(printer.HandingOver()) << "the connection is still being opened";
        clock.start();
    }
    // The end gives a job three seconds to get to its queue.
    EXPECT_LT(clock.elapsed(), 6000) << "the program's end waited for the connection's own timeout";
    qputenv("CUPS_SERVER", QFile::encodeName(cups.Socket()));
}

// How long at most the windows went without running a timer until the condition held or msec
// ran out, in ms.
qint64 LongestStall(const std::function<bool()>& until, int msec)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    static_cast<void>(QTest::qWaitFor(until, msec));
    return std::max(worst, clock.elapsed() - last);
}

// A program that has not printed yet asks the print system for everything it needs to begin:
// with the spooler stopped, none of that may hold the windows up.
TEST(FirstPrint, WithTheSpoolerStoppedTheWindowsAnswerThroughout)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    ProgramWindows p;
    p.folder.PutBook(kShippedBook);
    p.StartProgram();
    p.ShowMain();
    p.Finish(kAllMoving);
    cups.Pause();

    // "Imposta...": the dialog would ask the stopped server on the windows' thread; the program
    // waits for an answer in the background, then says that none came.
    {
        ModalScript error{Press(QStringLiteral("OK"))};
        p.main().Imposta->trigger();
        EXPECT_FALSE(p.main().Imposta->isEnabled()) << "while the print system is asked";
        EXPECT_LT(LongestStall([&] { return error.Done(); }, 30000), 500);
        EXPECT_TRUE(error.Done());
        EXPECT_EQ(error.Text(), QStringLiteral("Errore Stampante\nIl servizio di stampa non risponde."));
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.main().Imposta->isEnabled(); }, 5000));
    }

    // The first job: the window answers while it waits, and takes keys.
    p.main().mnuStampa->trigger();
    EXPECT_TRUE(p.main().Printer().Printing());
    EXPECT_EQ(p.main().Caption(), kPrintingCaption);
    EXPECT_LT(LongestStall([] { return false; }, 3000), 500);
    p.main().edD->setFocus();
    QTest::keyClicks(p.main().edD, QStringLiteral("ancora"));
    EXPECT_TRUE(p.main().edD->text().endsWith(QStringLiteral("ancora")));
    EXPECT_TRUE(p.main().Printer().Printing()) << "the stopped spooler cannot have told it anything";

    // Once the spooler answers, the job prints.
    cups.Resume();
    ModalScript none;
    EXPECT_LT(LongestStall([&] { return !p.main().Printer().Printing(); }, kJobMsec), 500);
    EXPECT_FALSE(p.main().Printer().Printing());
    EXPECT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_EQ(p.main().Caption(), QString());
    EXPECT_TRUE(none.Seen().empty()) << none.Text().toStdString();
    p.EndProgram();
}

// The program started while the server has no queue; the user cancels the setup, prints, and
// then prints again once an administrator has added a queue.
TEST(PrintWithoutAQueue, AnnullaInImpostaLeavesTheNextPrintsAlone)
{
    PrivateCups cups;
    ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
    ASSERT_TRUE(cups.RemoveQueue());
    ProgramWindows p;
    p.folder.PutBook(kShippedBook);
    p.StartProgram();
    p.ShowMain();
    {
        ModalScript cancel{[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }};
        p.main().Imposta->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancel.Done(); }, 20000));
    }
    p.Finish(kAllMoving);
    {
        ModalScript error{Press(QStringLiteral("OK"))};
        p.main().mnuStampa->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return error.Done(); }, 10000));
        EXPECT_TRUE(error.Text().startsWith(QStringLiteral("Errore Stampante")))
            << error.Text().toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main().Printer().Printing(); }, 10000));
    EXPECT_EQ(p.main().Caption(), QString()) << "the caption back after the error";

    ASSERT_TRUE(cups.AddQueue()) << cups.Error().toStdString();
    ModalScript none;
    p.main().mnuStampa->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.main().Printer().Printing(); }, kJobMsec));
    EXPECT_TRUE(cups.WaitForPdfs(1, kJobMsec)) << cups.LogTail().toStdString();
    EXPECT_TRUE(none.Seen().empty()) << none.Text().toStdString();
    p.EndProgram();
}

TEST_F(PrintQueue, ImpostaOpensOnTheDestinationChosenLastAndSaysOK)
{
    struct Seen {
        QString destination;
        QString file;
        QString accept;
        bool lastEntry = false;
    };
    // Opens the setup, notes what it shows and answers OK or Annulla.
    const auto setup = [&](bool ok = true) {
        Seen seen;
        ModalScript script{[&](QWidget* modal) {
            auto* destinations = modal->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = modal->findChild<QDialogButtonBox*>();
            if (!destinations || !file || !buttons) {
                ADD_FAILURE() << "not the print setup";
                modal->close();
                return;
            }
            seen.destination = destinations->currentText();
            seen.lastEntry = destinations->currentIndex() == destinations->count() - 1;
            seen.file = file->text();
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    seen.accept = button->text();
            if (ok)
                qobject_cast<QDialog*>(modal)->accept();
            else
                qobject_cast<QDialog*>(modal)->reject();
        }};
        main().Imposta->trigger();
        // The dialog opens once the print system has answered.
        EXPECT_TRUE(Until([&] { return script.Done(); }, 20000));
        EXPECT_TRUE(Until([&] { return main().Imposta->isEnabled(); }, 5000));
        return seen;
    };

    Seen seen = setup();
    EXPECT_EQ(seen.destination, cups.Queue());
    EXPECT_EQ(seen.accept, QStringLiteral("OK"));
    EXPECT_EQ(printer().Choice().queue, cups.Queue()) << "OK keeps the queue";

    // A file chosen before (as the dialog's file entry sets it) is what it opens on next time.
    const QString pdf = folder.Path() + QStringLiteral("scelta.pdf");
    printer().Choice().queue = QString();
    printer().Choice().file = pdf;
    seen = setup();
    EXPECT_TRUE(seen.lastEntry) << "opened on " << seen.destination.toStdString();
    EXPECT_EQ(seen.file, pdf);
    EXPECT_EQ(printer().Choice().file, pdf) << "OK keeps the file";

    // Cancelled, it leaves the destination as it was.
    seen = setup(false);
    EXPECT_TRUE(seen.lastEntry);
    EXPECT_EQ(printer().Choice().file, pdf) << "Annulla keeps the file";

    // And the next printout goes there, with no spooler.
    Finish(kAllMoving);
    main().mnuStampa->trigger();
    EXPECT_FALSE(printer().Printing());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(cups.Jobs().empty());
}

// What the setup dialog chooses beyond the destination goes with the job to its queue.
TEST_F(PrintQueue, TheCopiesChosenInImpostaGoWithTheJob)
{
    ModalScript script{[&](QWidget* modal) {
        auto* copies = modal->findChild<QSpinBox*>(QStringLiteral("copies"));
        if (!copies) {
            ADD_FAILURE() << "not the print setup";
            modal->close();
            return;
        }
        copies->setValue(2);
        qobject_cast<QDialog*>(modal)->accept();
    }};
    main().Imposta->trigger();
    ASSERT_TRUE(Until([&] { return script.Done() && main().Imposta->isEnabled(); }, 20000));
    EXPECT_EQ(printer().Choice().copies, 2);

    Finish(kAllMoving);
    main().mnuStampa->trigger();
    ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
    ASSERT_TRUE(cups.WaitUntilIdle(kJobMsec));
    const std::vector<PrivateCups::Job> jobs = cups.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].copies, 2);
    EXPECT_EQ(printer().Choice().queue, cups.Queue()) << "and the queue stays the one it was";
}

// Qt's catalogue leaves some of its print dialogs' texts in English; the program's own fill them.
TEST_F(PrintQueue, ImpostaAndItsPropertiesSpeakItalian)
{
    struct Shown {
        const char* object;
        const char* text;
    };
    const Shown setupTexts[] = {
        {"duplex", "Stampa fronte/retro"},
        {"noDuplex", "Disattivata"},
        {"duplexLong", "Rilegatura sul lato lungo"},
        {"duplexShort", "Rilegatura sul lato corto"},
        {"pagesRadioButton", "Pagine"},
    };
    const auto textOf = [](QWidget* widget) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text();
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            return box->title();
        return QString();
    };
    QStringList setupSeen;
    QStringList propertyTabs;
    ModalScript script{[&](QWidget* setup) {
        for (const Shown& shown : setupTexts) {
            auto* widget = setup->findChild<QWidget*>(QString::fromLatin1(shown.object));
            setupSeen << (widget ? textOf(widget) : QStringLiteral("(none)"));
        }
        auto* properties = setup->findChild<QAbstractButton*>(QStringLiteral("properties"));
        ASSERT_TRUE(properties && properties->isEnabled());
        // Opened over the setup, the properties are the script's next window.
        properties->click();
        qobject_cast<QDialog*>(setup)->reject();
    }};
    script.Then([&](QWidget* dialog) {
        for (auto* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                propertyTabs << tabs->tabText(i);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    main().Imposta->trigger();
    ASSERT_TRUE(Until([&] { return script.Done(); }, 20000));
    ASSERT_EQ(setupSeen.size(), std::size(setupTexts));
    for (std::size_t i = 0; i < std::size(setupTexts); ++i)
        EXPECT_EQ(setupSeen[static_cast<qsizetype>(i)], QString::fromUtf8(setupTexts[i].text))
            << setupTexts[i].object;
    EXPECT_TRUE(propertyTabs.contains(QStringLiteral("Avanzate"))) << propertyTabs.join(", ").toStdString();
    EXPECT_FALSE(propertyTabs.contains(QStringLiteral("Advanced")));
}

TEST_F(PrintQueueLongBook, SixMovingLinesOfTheLongestTextsLoseNoLineOnTheQueuesPaper)
{
    struct Paper {
        const char* name;
        double width; // mm
        double height;
    };
    const Paper papers[] = {{"A4", 210, 297}, {"Letter", 215.9, 279.4}};
    Finish(kAllMoving);
    const Reading& reading = main().CurrentReading();
    int printed = 0;
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        ASSERT_TRUE(cups.SetPaper(QString::fromLatin1(paper.name)));
        main().mnuStampa->trigger();
        ASSERT_TRUE(Until([&] { return !printer().Printing(); }, kJobMsec)) << cups.LogTail().toStdString();
        ASSERT_TRUE(cups.WaitForPdfs(++printed, kJobMsec)) << cups.LogTail().toStdString();
        const auto text = ReadPdf(cups.OutputPdfs().constLast());
        ASSERT_TRUE(text);
        ASSERT_EQ(text->pages, 2) << "the longest reading there can be";
        EXPECT_NEAR(text->pageWidth, paper.width, 0.5);
        EXPECT_NEAR(text->pageHeight, paper.height, 0.5);

        // Every line of both signs' texts and of the six moving lines, in the order the book
        // has them.
        QStringList lines;
        for (const int sign : {int{reading.signIndex}, int{reading.changedIndex}}) {
            for (int i = 1; i <= kTextBlockSize; ++i)
                lines << QStringLiteral("sen%1.%2 della sentenza").arg(sign).arg(i);
            for (int i = 1; i <= kTextBlockSize; ++i)
                lines << QStringLiteral("imm%1.%2 dell'immagine").arg(sign).arg(i);
            if (sign != reading.signIndex)
                continue;
            for (int p = 0; p < kLineCount; ++p)
                for (int i = 1; i <= kTextBlockSize; ++i)
                    lines << QStringLiteral("seme%1.%2.%3 del seme").arg(sign).arg(p).arg(i);
        }
        const QString all = text->Words().join(' ');
        qsizetype from = 0;
        for (const QString& line : lines) {
            const qsizetype at = all.indexOf(line, from);
            EXPECT_GE(at, 0) << "lost or out of order: " << line.toStdString();
            if (at >= 0)
                from = at + line.size();
        }
        // None past the paper, and none below PageBottom, whole millimetres from its top.
        const double pageBottom = std::trunc(paper.height) - 1;
        for (const PdfWord& word : text->words) {
            EXPECT_GE(word.xMin, 0) << word.text.toStdString();
            EXPECT_LE(word.xMax, paper.width) << word.text.toStdString();
            EXPECT_GE(word.yMin, 0) << word.text.toStdString();
            EXPECT_LE(word.yMax, pageBottom + 1.3) << word.text.toStdString() << " on page " << word.page + 1;
        }
        for (int page = 0; page < text->pages; ++page) {
            EXPECT_TRUE(text->FindRun(QStringLiteral("versione c.c.g Edizione Linux"), page))
                << "page " << page + 1;
            EXPECT_EQ(text->FindRun(QStringLiteral("Segue ->"), page) != nullptr, page + 1 < text->pages)
                << "page " << page + 1;
        }
    }
}
