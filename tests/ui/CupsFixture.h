#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

// How many rows of one of the kernel's socket tables (/proc/net/unix, /proc/net/tcp) hold, split
// into their fields, what is given; 0 when the table cannot be read.
int CountProcNetRows(const QString& table, const std::function<bool(const QList<QByteArray>&)>& holds);

// A print system of the test's own: a cupsd listening on a socket in a temporary folder, with
// its own configuration, spool, logs and state there, and one cups-pdf queue as its default
// destination, which writes the PDFs it receives into that folder. While it lives, this process
// and the threads it starts talk to it (CUPS_SERVER and the calling thread's libcups server).
// A test that needs it fails, never skips, when it cannot start: check Started() with ASSERT.
class PrivateCups {
public:
    PrivateCups();
    // Resumes a paused daemon, stops it, removes what it put outside its folder and gives the
    // process its print server back.
    ~PrivateCups();

    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool Started() const { return m_started; }
    // Why it did not start, with the end of its error log.
    QString Error() const { return m_error; }

    QString Queue() const { return m_queue; }
    QString Socket() const;
    // Where the queue writes the PDFs it receives.
    QString OutputDir() const;

    // A slow spooler: the daemon stopped (SIGSTOP) and resumed (SIGCONT).
    void Pause();
    void Resume();
    // The connections to the daemon's socket that it has not accepted: while it is paused, a
    // request of the program's that got as far as the spooler.
    int UnacceptedConnections() const;
    // The queue refuses new jobs (cupsreject) or takes them again (cupsaccept).
    bool Reject();
    bool Accept();
    // The queue deleted, as an administrator would while the program runs, and added again as
    // the server's default; Error() says why it could not be.
    bool RemoveQueue();
    bool AddQueue();
    // The queue's default paper, by its driver's name for it ("Letter", "A4").
    bool SetPaper(const QString& name);
    // From now on the queue's backend fails every job it is given, after the job was accepted.
    bool BreakBackend();
    // A second queue, whose file: device fails every job after it was accepted; its name, empty
    // when it could not be added (Error() says why).
    QString AddFailingFileQueue();
    // A driverless printer beside the queue: an ippeveprinter of the fixture's own, added with
    // "-m everywhere". Its queue's name; empty when it could not be, and Error() says why.
    QString AddEverywherePrinter();
    // The documents the driverless printer has received, full paths, oldest first.
    QStringList EverywhereDocuments() const;

    struct Job {
        int id = 0;
        // "pending", "held", "processing", "stopped", "canceled", "aborted" or "completed"
        QString state;
        // As the job asked for it.
        int copies = 1;
    };
    // Every job the daemon knows of, finished or not, in order of id; none while it is paused.
    std::vector<Job> Jobs() const;
    // Waits until no job is pending, held or processing; false when msec ran out.
    bool WaitUntilIdle(int msec) const;
    // The PDFs the queue has written so far, full paths, oldest first.
    QStringList OutputPdfs() const;
    // Waits until the queue has written count PDFs (and the last is complete); false on time-out.
    bool WaitForPdfs(int count, int msec) const;
    // The end of the daemon's error log, for a failing test's message.
    QString LogTail(int lines = 40) const;
    // The daemon's process id, 0 when none runs.
    qint64 Pid() const { return m_pid; }

private:
    // What went wrong, empty once the queue is the server's default.
    QString Start();
    QString SpawnDaemon();
    QString AddTheQueue() const;
    void StopDaemon();
    // A CUPS command run against this server; false when it failed or did not end in msec.
    bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr,
             int msec = 20000) const;
    // False when the daemon did not answer; Jobs() cannot tell that from no jobs.
    bool QueryJobs(std::vector<Job>& jobs, int msec) const;
    static QString ReadTail(const QString& path, int lines);

    QTemporaryDir m_dir;
    QString m_queue;
    QString m_error;
    qint64 m_pid = 0;
    qint64 m_busPid = 0;        // the driverless printer's system bus
    qint64 m_everywherePid = 0; // the driverless printer
    bool m_started = false;
    bool m_paused = false;
    QString m_queueConf; // the queue's cups-pdf configuration, which lives in /etc/cups
    bool m_hadServer = false;
    QByteArray m_oldServer;
};
