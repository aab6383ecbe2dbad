/*
 * Runs a private print server for the tests: a cupsd child with its own folders, configuration and
 * Unix socket, and a cups-pdf queue that turns jobs into PDF files. The constructor points
 * CUPS_SERVER and the cups library at that socket, then Start() writes the configuration, spawns
 * the daemon, polls until it answers and adds the queue. Command line tools go through Run(),
 * while QueryJobs() asks the daemon directly; the waiting methods poll until a deadline. Children
 * are held as process ids, with 0 for none, and the destructor stops them before it restores the
 * environment.
 */
#include "CupsFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Applies separately to each wait for a child to come up: the daemon, the bus and the driverless
// printer.
constexpr int kStartMsec = 10000;
// How long a child may take to end after SIGTERM before SIGKILL follows.
constexpr int kStopMsec = 5000;
// A daemon that hangs accepts the connection but never answers: Jobs() must not wait for it long.
constexpr int kRequestMsec = 5000;

// Together with the process id this keeps queue names apart: process 4321 makes qeltest4321_1,
// then qeltest4321_2.
std::atomic<int> s_queues{0};

// Ends a child of the fixture and reaps it; 0 afterwards.
void StopChild(qint64& child);

// Replaces whatever the file held; a short write or a failed flush counts as failure.
bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

// A folder that already exists is accepted and only gets its permissions set. With sticky the mode
// argument is ignored. Setting permissions separately keeps the umask out of the result.
bool MakeDir(const QString& path, QFile::Permissions mode, bool sticky = false)
{
    if (!QDir().mkpath(path))
        return false;
    // QFile has no sticky bit, and filters running as lp need a world-writable temporary folder.
    if (sticky)
        return ::chmod(QFile::encodeName(path).constData(), 01777) == 0;
    return QFile::setPermissions(path, mode);
}

QString JobStateName(int state)
{
    // The names follow the order of the IPP job states, which start at 3 for pending: state 8
    // reads entry 5, "aborted".
    static const char* const kNames[] = {"pending",  "held",    "processing", "stopped",
                                         "canceled", "aborted", "completed"};
    if (state < IPP_JSTATE_PENDING || state > IPP_JSTATE_COMPLETED)
        return QStringLiteral("unknown %1").arg(state);
    return QString::fromLatin1(kNames[state - IPP_JSTATE_PENDING]);
}

// Files left in /etc/cups by test processes that were killed before their fixture ended.
void RemoveStaleQueueConfs()
{
    static const QRegularExpression name(QStringLiteral("^cups-pdf-qeltest(\\d+)_\\d+\\.conf$"));
    const QDir etc(QStringLiteral("/etc/cups"));
    for (const QString& file : etc.entryList({QStringLiteral("cups-pdf-qeltest*.conf")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        // Signal 0 only probes for the process. ESRCH alone proves that it is gone; EPERM would
        // mean a living process of another user, whose file has to stay.
        if (m.hasMatch() && ::kill(static_cast<pid_t>(m.captured(1).toLongLong()), 0) != 0 && errno == ESRCH)
            QFile::remove(etc.filePath(file));
    }
}

bool EndsWithEof(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    // The end of the file is enough, and trimming allows for a line break after the trailer. A
    // file shorter than the five characters of the trailer was turned away above.
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.readAll().trimmed().endsWith("%%EOF");
}

} // namespace

// A failed start does not throw: m_started is set only on success, otherwise m_error gets the
// reason and whatever the logs hold.
PrivateCups::PrivateCups()
    : m_dir(QDir::tempPath() + QStringLiteral("/qelcups-XXXXXX")),
      m_queue(QStringLiteral("qeltest%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_queues))
{
    // Pointed at the private server before anything can fail, so that a test whose fixture did
    // not start reaches no real printer either.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    // An unset variable and an empty one both read as empty here, so m_hadServer keeps the
    // difference for the destructor.
    m_oldServer = qgetenv("CUPS_SERVER");
    const QByteArray server = m_dir.isValid() ? QFile::encodeName(Socket()) : "/nonexistent/cups.sock";
    qputenv("CUPS_SERVER", server);
    // The variable is what child programs see; this call sets the default server for the cups
    // library in this thread.
    cupsSetServer(server.constData());

    const QString failure = Start();
    if (failure.isEmpty()) {
        m_started = true;
        return;
    }
    m_error = failure;
    const QString tail = LogTail();
    if (!tail.isEmpty())
        m_error += QStringLiteral("\n--- error log ---\n") + tail;
    // Catches messages that cupsd printed before it opened its error log. ReadTail() gives an
    // empty text for a missing file, so an early failure adds nothing.
    const QString out =
        m_dir.isValid() ? ReadTail(m_dir.filePath(QStringLiteral("log/cupsd.out")), 20) : QString();
    if (!out.isEmpty())
        m_error += QStringLiteral("\n--- cupsd output ---\n") + out;
}

PrivateCups::~PrivateCups()
{
    // The printer goes before the bus it talks to, and all children end in this body, while m_dir
    // and the files in it still exist.
    StopChild(m_everywherePid);
    StopChild(m_busPid);
    StopDaemon();
    // This file lies in /etc/cups, outside the temporary folder, so it has to be removed by name.
    if (!m_queueConf.isEmpty())
        QFile::remove(m_queueConf);
    cupsSetServer(nullptr);
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_oldServer);
    else
        qunsetenv("CUPS_SERVER");
}

// Returns an empty text on success and the reason otherwise. The order matters: folders before the
// files in them, both configurations before the daemon that reads them, and an answering daemon
// before the queue.
QString PrivateCups::Start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder: ") + m_dir.errorString();
    // The array also has to hold the closing zero: with the 108 bytes it has on Linux, a path of
    // 107 bytes fits and one of 108 is refused.
    if (QFile::encodeName(Socket()).size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        return QStringLiteral("the socket's path is too long for a Unix socket: ") + Socket();

    const QString d = m_dir.path();
    // Mode 0755. A temporary folder starts out open to its owner only, and filters under another
    // user have to pass through it.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(d, open) || !MakeDir(d + QStringLiteral("/spool"), open) ||
        !MakeDir(d + QStringLiteral("/cache"), open) || !MakeDir(d + QStringLiteral("/state"), open) ||
        !MakeDir(d + QStringLiteral("/log"), open) || !MakeDir(d + QStringLiteral("/tmp"), {}, true) ||
        !MakeDir(OutputDir(), {}, true))
        return QStringLiteral("cannot make the folders in ") + d;

    // The socket is the only Listen line, so the daemon opens no network port. The policy asks for
    // no login, since the tools run unattended, and MaxLogSize 0 turns log rotation off, so
    // LogTail() finds everything in one file.
    const QString cupsd = QStringLiteral("Listen %1/cups.sock\n"
                                         "WebInterface No\n"
                                         "Browsing No\n"
                                         "LogLevel debug\n"
                                         "MaxLogSize 0\n"
                                         "<Location />\n"
                                         "  Order allow,deny\n"
                                         "  Allow all\n"
                                         "</Location>\n"
                                         "<Policy default>\n"
                                         "  <Limit All>\n"
                                         "    Order deny,allow\n"
                                         "    Allow all\n"
                                         "  </Limit>\n"
                                         "</Policy>\n")
                              .arg(d);
    // Printcap too, which would otherwise be written for the whole machine.
    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ServerBin /usr/lib/cups\n"
                                         "DataDir /usr/share/cups\n"
                                         "Printcap %1/printcap\n"
                                         "AccessLog %1/log/access_log\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "FileDevice Yes\n")
                              .arg(d);
    // FileDevice in the second file is what allows the file: device of AddFailingFileQueue().
    if (!WriteFile(d + QStringLiteral("/cupsd.conf"), cupsd) ||
        !WriteFile(d + QStringLiteral("/cups-files.conf"), files))
        return QStringLiteral("cannot write the configuration in ") + d;

    // cups-pdf ignores the daemon's ServerRoot: it takes /etc/cups/cups-pdf-NAME.conf for a
    // device cups-pdf:/NAME, and the machine's own cups-pdf.conf for plain cups-pdf:/.
    RemoveStaleQueueConfs();
    const QString queueConf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(m_queue);
    // Out must be the folder that OutputPdfs() searches. Both values go into one arg() call, so a
    // percent sign in the first path is not taken for a placeholder.
    if (!WriteFile(queueConf, QStringLiteral("Out %1\nLog %2/log\nSpool %2/pdfspool\n").arg(OutputDir(), d)))
        return QStringLiteral("cannot write ") + queueConf;
    // From here on the destructor has a file to remove and BreakBackend() one to rewrite.
    m_queueConf = queueConf;

    const QString failure = SpawnDaemon();
    if (!failure.isEmpty())
        return failure;

    const QDeadlineTimer deadline(kStartMsec);
    QString status;
    for (;;) {
        int exitStatus = 0;
        // With WNOHANG the call returns 0 while the daemon lives and its id once it has ended.
        // That also reaps it, so m_pid is cleared: the system may give the number to another
        // process.
        if (::waitpid(static_cast<pid_t>(m_pid), &exitStatus, WNOHANG) == m_pid) {
            m_pid = 0;
            // This is the raw wait status, not the exit code: an exit with 1 shows as 256.
            return QStringLiteral("cupsd ended at once (status %1)").arg(exitStatus);
        }
        // The cheap look at the socket file spares needless lpstat runs. The file alone is not
        // enough, as it can exist before the daemon answers requests.
        if (QFileInfo::exists(Socket()) &&
            Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status, 2000) &&
            status.contains(QStringLiteral("scheduler is running")))
            break;
        // Checked after an attempt, so the last lpstat, which may take 2 seconds itself, can carry
        // the wait past the limit. Its output goes into the message.
        if (deadline.hasExpired())
            return QStringLiteral("cupsd did not answer on %1 within %2 ms: %3")
                .arg(Socket())
                .arg(kStartMsec)
                .arg(status.trimmed());
        QThread::msleep(50);
    }

    return AddTheQueue();
}

// Returns an empty text or the reason, and leaves m_error to the caller. The name in the device
// URI has to match the configuration file that Start() wrote, and -E enables the queue and lets it
// accept jobs.
QString PrivateCups::AddTheQueue() const
{
    QString output;
    if (!Run(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), m_queue, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("cups-pdf:/") + m_queue, QStringLiteral("-P"),
              QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
             &output))
        return QStringLiteral("lpadmin could not add the queue %1: %2").arg(m_queue, output.trimmed());
    // The server's default, not lpoptions -d, which would write the user's own file.
    if (!Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_queue}, &output))
        return QStringLiteral("lpadmin could not make %1 the default: %2").arg(m_queue, output.trimmed());
    return {};
}

// Can put the queue back after RemoveQueue(). Success also clears an older m_error, because
// AddTheQueue() then returns an empty text.
bool PrivateCups::AddQueue()
{
    m_error = AddTheQueue();
    return m_error.isEmpty();
}

namespace {

// A child of our own rather than a QProcess: the fixture can signal and reap it without an
// event loop. It dies with this thread, so that a test binary killed on a time-out leaves
// nothing behind; only what is safe after fork runs before exec. 0 when it could not start.
pid_t SpawnChild(const QStringList& command, const QString& logPath, const QByteArrayList& extraEnvironment,
                 QString* error)
{
    // The full path is worked out here because execve does not search PATH.
    const QString program = QFileInfo(command.constFirst()).isAbsolute()
                                ? command.constFirst()
                                : QStandardPaths::findExecutable(command.constFirst());
    if (program.isEmpty()) {
        *error = QStringLiteral("%1 is not installed (tools/install-deps)").arg(command.constFirst());
        return 0;
    }
    QByteArrayList arguments{QFile::encodeName(program)};
    for (const QString& argument : command.mid(1))
        arguments << QFile::encodeName(argument);
    QByteArrayList environment;
    for (char** e = environ; *e; ++e)
        environment << QByteArray(*e);
    environment << extraEnvironment;
    // These pointers lead into the byte arrays of the lists above, so the lists must stay alive
    // and unchanged until the fork. Both vectors end with the null pointer that execve expects.
    std::vector<char*> argv;
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Encoded before the fork, since the child must not allocate memory.
    const QByteArray out = QFile::encodeName(logPath);

    // Taken before the fork, for the child to compare with.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(strerror(errno)));
        return 0;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come. A changed
        // parent id reveals that, and the child leaves by itself.
        if (::getppid() != parent)
            ::_exit(127);
        const int in = ::open("/dev/null", O_RDONLY);
        // Each start empties the log. If it cannot be opened, the child keeps the output it
        // inherited.
        const int log = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0)
            ::dup2(in, STDIN_FILENO);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // An id proves only that the fork worked. A failed execve shows up later as exit code 127,
    // which a waitpid in the waiting loops reports as raw status 32512.
    return pid;
}

void StopChild(qint64& child)
{
    // Also guards the signals below: kill with 0 would reach the whole process group of the test,
    // and with -1 nearly every process of the user.
    if (child <= 0)
        return;
    // SIGCONT goes first because a stopped process would not act on SIGTERM until it is continued.
    const auto pid = static_cast<pid_t>(child);
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    QDeadlineTimer deadline(kStopMsec);
    // 0 means still running. The child's id means it is reaped, and an error such as no such child
    // ends the loop as well.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        // SIGKILL cannot be caught or ignored, so the wait after it may block.
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        QThread::msleep(20);
    }
    // Makes a second call do nothing.
    child = 0;
}

// A port of the loopback that no one listens on just now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // The port stays 0 in the zeroed address, which asks the kernel to choose one; getsockname
    // then reads the choice back. The result is 0 if any step fails.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Connects for a moment and hangs up; on the loopback a port without a listener refuses at once.
bool Listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

} // namespace

// The -f option keeps cupsd in the foreground, so m_pid stays the id of the daemon itself and can
// be signalled and reaped. Returns an empty text on success.
QString PrivateCups::SpawnDaemon()
{
    QString error;
    m_pid = SpawnChild({QStringLiteral("cupsd"), QStringLiteral("-f"), QStringLiteral("-c"),
                        m_dir.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                        m_dir.filePath(QStringLiteral("cups-files.conf"))},
                       m_dir.filePath(QStringLiteral("log/cupsd.out")), {}, &error);
    return error;
}

// Resume() clears m_paused, of which StopChild() knows nothing; it has to run while m_pid is still
// set.
void PrivateCups::StopDaemon()
{
    Resume();
    StopChild(m_pid);
}

// Changes the default paper of the queue, which holds for jobs that do not name a size themselves.
bool PrivateCups::SetPaper(const QString& name)
{
    return Run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), m_queue, QStringLiteral("-o"), QStringLiteral("PageSize=") + name});
}

// Makes later jobs fail in the backend while the daemon and the queue stay up. The change lasts:
// AddQueue() does not write the working configuration back.
bool PrivateCups::BreakBackend()
{
    // cups-pdf reads its configuration at every job; a folder inside a device file cannot be made.
    return WriteFile(
        m_queueConf,
        QStringLiteral("Out /dev/null/nowhere\nLog %1/log\nSpool %1/pdfspool\n").arg(m_dir.path()));
}

// Adds a second queue beside the main one and leaves the default as it is. Returns its name, or an
// empty text with the reason in m_error. Jobs() lists its jobs too.
QString PrivateCups::AddFailingFileQueue()
{
    const QString name = m_queue + QStringLiteral("_file");
    QString output;
    if (!Run(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("file:///dev/null/nowhere"), QStringLiteral("-P"),
              QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")},
             &output)) {
        m_error = QStringLiteral("lpadmin could not add %1: %2").arg(name, output.trimmed());
        return {};
    }
    return name;
}

// Starts a bus, then a driverless printer on the loopback, then a queue for it. Returns the
// queue's name, or an empty text with the reason in m_error. While the printer is held as running,
// another call starts nothing new.
QString PrivateCups::AddEverywherePrinter()
{
    const QString name = m_queue + QStringLiteral("_eve");
    if (m_everywherePid > 0)
        return name;
    const QString spool = m_dir.filePath(QStringLiteral("everywhere"));
    if (!MakeDir(spool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("cannot make ") + spool;
        return {};
    }
    // Its DNS-SD client needs a system bus to talk to, though it registers nothing ("-r off"):
    // one of the fixture's own, so that nothing is announced on the machine's network.
    const QString bus = m_dir.filePath(QStringLiteral("system_bus"));
    // With --nofork the bus stays the child whose id is kept, so StopChild() can end it.
    m_busPid = SpawnChild({QStringLiteral("dbus-daemon"), QStringLiteral("--session"),
                           QStringLiteral("--nofork"), QStringLiteral("--address=unix:path=") + bus},
                          m_dir.filePath(QStringLiteral("log/dbus.out")), {}, &m_error);
    if (m_busPid <= 0)
        return {};
    const QDeadlineTimer busUp(kStartMsec);
    while (!QFileInfo::exists(bus) && !busUp.hasExpired())
        QThread::msleep(20);
    const int port = FreePort();
    // It lives in sbin, which an ordinary user's PATH may lack.
    QString program = QStandardPaths::findExecutable(QStringLiteral("ippeveprinter"));
    if (program.isEmpty())
        program =
            QStandardPaths::findExecutable(QStringLiteral("ippeveprinter"), {QStringLiteral("/usr/sbin")});
    // The bare name makes SpawnChild() search once more, fail and report the program as not
    // installed.
    if (program.isEmpty())
        program = QStringLiteral("ippeveprinter");
    // The -k option keeps the received documents in the spool folder, where EverywhereDocuments()
    // looks for them. The extra variable leads the printer to the bus started above.
    m_everywherePid = SpawnChild({program, QStringLiteral("-p"), QString::number(port), QStringLiteral("-d"),
                                  spool, QStringLiteral("-k"), QStringLiteral("-f"),
                                  QStringLiteral("application/pdf,image/pwg-raster"), QStringLiteral("-r"),
                                  QStringLiteral("off"), QStringLiteral("-s"), QStringLiteral("600"), name},
                                 m_dir.filePath(QStringLiteral("log/ippeveprinter.out")),
                                 {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + QFile::encodeName(bus)}, &m_error);
    if (m_everywherePid <= 0)
        return {};
    const QDeadlineTimer up(kStartMsec);
    // Watches for two ends at once, the port opening and the printer dying, so that a failed start
    // is reported without waiting for the time-out.
    while (!Listening(port)) {
        int status = 0;
        if (::waitpid(static_cast<pid_t>(m_everywherePid), &status, WNOHANG) == m_everywherePid) {
            m_everywherePid = 0;
            m_error = QStringLiteral("ippeveprinter ended at once: ") +
                      ReadTail(m_dir.filePath(QStringLiteral("log/ippeveprinter.out")), 10);
            return {};
        }
        if (up.hasExpired()) {
            m_error = QStringLiteral("ippeveprinter did not listen on port %1").arg(port);
            return {};
        }
        QThread::msleep(20);
    }
    // The model "everywhere" makes lpadmin ask the printer for its abilities, so the printer must
    // already be listening; hence also the longer limit of 60 seconds.
    QString output;
    if (!Run(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port), QStringLiteral("-m"),
              QStringLiteral("everywhere")},
             &output, 60000)) {
        m_error = QStringLiteral("lpadmin could not add the driverless printer: ") + output.trimmed();
        return {};
    }
    return name;
}

// Full paths, oldest first: sorting by time puts the newest first, and Reversed turns that round.
QStringList PrivateCups::EverywhereDocuments() const
{
    const QDir spool(m_dir.filePath(QStringLiteral("everywhere")));
    QStringList files;
    for (const QString& file :
         spool.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
        files << spool.filePath(file);
    return files;
}

// Must stay the same path as in the Listen line that Start() writes.
QString PrivateCups::Socket() const
{
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

QString PrivateCups::OutputDir() const
{
    return m_dir.filePath(QStringLiteral("out"));
}

// Imitates a hung daemon: the kernel still queues connections to the socket, but nobody accepts
// them. m_paused follows only a signal that was sent, and QueryJobs() relies on it.
void PrivateCups::Pause()
{
    if (m_pid > 0 && !m_paused && ::kill(static_cast<pid_t>(m_pid), SIGSTOP) == 0)
        m_paused = true;
}

void PrivateCups::Resume()
{
    if (m_pid > 0 && m_paused && ::kill(static_cast<pid_t>(m_pid), SIGCONT) == 0)
        m_paused = false;
}

// Runs of blanks are collapsed first, so that each column becomes one field. The heading and the
// empty piece after the last line break reach the test as well, which has to reject them. An
// unreadable table counts as 0.
int CountProcNetRows(const QString& table, const std::function<bool(const QList<QByteArray>&)>& holds)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (holds(line.simplified().split(' ')))
            ++count;
    return count;
}

int PrivateCups::UnacceptedConnections() const
{
    // One line a socket: "Num RefCount Protocol Flags Type St Inode Path". A connection the
    // listener has not accepted has the listener's path and no inode yet.
    const QByteArray path = QFile::encodeName(Socket());
    return CountProcNetRows(QStringLiteral("/proc/net/unix"), [&](const QList<QByteArray>& fields) {
        // The size is checked before the fields are read, because a socket without a path has only
        // seven. The listener itself has an inode and is not counted.
        return fields.size() == 8 && fields[7] == path && fields[6] == "0";
    });
}

// The queue stays but takes no new jobs until Accept() is called.
bool PrivateCups::Reject()
{
    return Run(QStringLiteral("cupsreject"), {m_queue});
}

bool PrivateCups::Accept()
{
    return Run(QStringLiteral("cupsaccept"), {m_queue});
}

bool PrivateCups::RemoveQueue()
{
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_queue});
}

// True only if the program ended by itself within msec with exit code 0. One that cannot be
// started gives false too, with the reason added to the output.
bool PrivateCups::Run(const QString& program, const QStringList& arguments, QString* output, int msec) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for each call, so the tools reach this fixture's daemon whatever the test has done to
    // its own environment.
    env.insert(QStringLiteral("CUPS_SERVER"), Socket());
    process.setProcessEnvironment(env);
    // Error messages land in the output too, where the callers take them for m_error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(msec);
    if (!finished)
        process.kill();
    if (output) {
        *output = QString::fromLocal8Bit(process.readAll());
        if (!finished)
            *output += QStringLiteral("[%1 %2]").arg(program, process.errorString());
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Fills jobs in order of their ids. The result tells an empty list that the daemon confirmed from
// a request that failed.
bool PrivateCups::QueryJobs(std::vector<Job>& jobs, int msec) const
{
    jobs.clear();
    // A stopped daemon would only let the request time out.
    if (m_paused)
        return false;
    // WaitUntilIdle() may pass 0 in its last round; the time-outs below stay positive.
    msec = std::max(msec, 1);
    const QByteArray socket = QFile::encodeName(Socket());
    // A host that begins with a slash is taken as a Unix socket, so the port has no effect here.
    http_t* http = httpConnect2(socket.constData(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                msec, nullptr);
    if (!http)
        return false;
    // The limit above covers only connecting; this one covers the answer and is in seconds, so
    // 5000 becomes 5.0. Without a callback the request gives up at the first time-out.
    httpSetTimeout(http, msec / 1000.0, nullptr, nullptr);

    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // A URI that names no printer asks for the jobs of every queue; "all" below adds the finished
    // ones to those still open.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    static const char* const kWanted[] = {"job-id", "job-state", "copies"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(kWanted),
                  nullptr, kWanted);
    // cupsDoRequest also frees the request, so only the response is deleted further down.
    ipp_t* response = cupsDoRequest(http, request, "/");
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;

    Job job;
    int state = 0;
    // Closes the job being collected. An id of 0 means there is none, so several calls in a row
    // add nothing.
    const auto flush = [&] {
        if (job.id > 0) {
            job.state = JobStateName(state);
            jobs.push_back(job);
        }
        job = {};
        state = 0;
    };
    for (ipp_attribute_t* a = ok ? ippFirstAttribute(response) : nullptr; a; a = ippNextAttribute(response)) {
        // Jobs are set apart by an attribute without a name. Testing the name first also keeps a
        // null pointer out of the comparisons below.
        if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB) {
            flush();
            continue;
        }
        const QLatin1String name(ippGetName(a));
        if (name == QLatin1String("job-id"))
            job.id = ippGetInteger(a, 0);
        else if (name == QLatin1String("job-state"))
            state = ippGetInteger(a, 0);
        else if (name == QLatin1String("copies"))
            job.copies = ippGetInteger(a, 0);
    }
    // No separator follows the last job, which would be lost without this call.
    flush();
    ippDelete(response);
    httpClose(http);
    std::sort(jobs.begin(), jobs.end(), [](const Job& x, const Job& y) { return x.id < y.id; });
    return ok;
}

// An empty list can also mean that the daemon did not answer; WaitUntilIdle() calls QueryJobs()
// itself to tell the two apart.
std::vector<PrivateCups::Job> PrivateCups::Jobs() const
{
    std::vector<Job> jobs;
    QueryJobs(jobs, kRequestMsec);
    return jobs;
}

bool PrivateCups::WaitUntilIdle(int msec) const
{
    const QDeadlineTimer deadline(msec);
    for (;;) {
        std::vector<Job> jobs;
        const qint64 left = deadline.remainingTime(); // -1 for ever
        // No request outlasts the deadline: with 8000 ms left it may take 5000, with 1200 left
        // only 1200.
        const int wait = left < 0 ? kRequestMsec : static_cast<int>(std::min<qint64>(kRequestMsec, left));
        // An unanswered request is no proof of idleness.
        if (QueryJobs(jobs, wait) && std::none_of(jobs.begin(), jobs.end(), [](const Job& j) {
                // Every other state counts as idle, "stopped" and the unknown ones included.
                return j.state == QLatin1String("pending") || j.state == QLatin1String("held") ||
                       j.state == QLatin1String("processing");
            }))
            return true;
        // Checked after the query, so a wait of 0 ms still asks once.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

// Oldest first; files with the same time are ordered by name, so that the result does not vary
// between calls.
QStringList PrivateCups::OutputPdfs() const
{
    QFileInfoList files = QDir(OutputDir()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QFileInfo& x, const QFileInfo& y) {
        const QDateTime a = x.lastModified();
        const QDateTime b = y.lastModified();
        return a != b ? a < b : x.fileName() < y.fileName();
    });
    QStringList paths;
    for (const QFileInfo& f : files)
        paths << f.absoluteFilePath();
    return paths;
}

bool PrivateCups::WaitForPdfs(int count, int msec) const
{
    const QDeadlineTimer deadline(msec);
    for (;;) {
        // Ghostscript writes straight into the folder, so a file is whole only once it has its trailer.
        const QStringList pdfs = OutputPdfs();
        // The count is a minimum, but every file present has to be complete, extra ones too. With
        // a count of 0 an empty folder passes at once.
        if (pdfs.size() >= count && std::all_of(pdfs.begin(), pdfs.end(), EndsWithEof))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

QString PrivateCups::ReadTail(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList all = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // A line break at the end leaves an empty last piece, which would use up one of the wanted
    // lines.
    while (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    // Of 100 lines the last 20 start at index 80; a file shorter than that is returned whole.
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}

QString PrivateCups::LogTail(int lines) const
{
    return m_dir.isValid() ? ReadTail(m_dir.filePath(QStringLiteral("log/error_log")), lines) : QString();
}
