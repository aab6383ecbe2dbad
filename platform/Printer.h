#pragma once

#include "platform/Canvas.h"
#include "platform/CupsJob.h"
#include "platform/PrintChoice.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QFile;
class QIODevice;
class QPdfWriter;
class QWidget;

enum class TPrinterOrientation { poPortrait, poLandscape };

// What GetDeviceCaps can be asked about a printer.
enum class DeviceCap { HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY };

// How a job ended for the user: on paper (or in its file), not at all through a failure, or
// not at all because the user stopped it.
enum class JobEnd { HandedOver, Failed, Aborted };

// The program's printer: one for the whole run, so that what the setup dialog chooses holds
// for every later job. A job runs from BeginDoc to EndDoc and draws on Canvas().
//
// Output to a file is written beside the file under a passing name and put in its place only
// when the job ends well: an aborted or failed job leaves an earlier file as it was.
//
// Nothing here waits on the print system on the caller's thread. Prepare() asks it, on a thread
// of its own, where a job goes and on what paper; a job for a print queue is then drawn into a
// PDF in memory on that paper, which EndDoc hands over on a thread of its own: the windows go on
// answering while a slow spooler takes it, Abort() stops it at any moment (a job the queue
// already has is cancelled there), and every failure of the print system is reported as the
// job's end. A job handed over is then followed for a while, and one that its queue stops,
// aborts or cancels is told by JobFailedInQueue.
class TPrinter : public QObject {
    Q_OBJECT
public:
    TPrinter();
    // A job still being handed over gets a few seconds to get there; one stopped by the user
    // or stuck is given up.
    ~TPrinter() override;

    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Where the jobs go and how, as the setup dialog chose it; change it only while no job runs.
    TPrintChoice& Choice() { return m_choice; }
    const TPrintChoice& Choice() const { return m_choice; }

    // Asks the print system where the next job goes and on what paper; ready runs once that is
    // known, or known not to be (BeginDoc then refuses). A job for a file is ready at once.
    // Printing() holds from here; Abort() stops it, and ready then never runs.
    void Prepare(std::function<void()> ready);
    // The setup dialog, opened once the print system has shown that it answers (its dialog asks
    // it on this thread); "Errore Stampante" when it does not answer within kSetupWait. What is
    // chosen there holds for the jobs that follow, the paper included.
    void Setup(QWidget* parent);
    static constexpr std::chrono::seconds kSetupWait{10};

    // A job of this program is running: being prepared, drawn, handed over, or winding down
    // after an abort.
    bool Printing() const;
    // A job runs or the setup is being opened: neither command can act.
    bool Busy() const;
    // The running job was stopped by Abort() and is winding down.
    bool Aborted() const { return Printing() && m_aborted; }
    // A queue's job is on its way to the print system (not yet ended for the user).
    bool HandingOver() const;

    TPrinterOrientation Orientation() const;
    // False when the device refuses it; only while no job runs.
    bool SetOrientation(TPrinterOrientation orientation);

    // Starts a job and its first page; false when it cannot start (no printer or no file to
    // print to, a file that cannot be written, a driver that refuses).
    bool BeginDoc();
    // Closes the document: a file is written in place, a queue's job goes to the print system,
    // an aborted job is dropped. JobEnded follows once, when the job's end is known: before
    // EndDoc returns for a file, later for a queue. False when the job failed at once.
    bool EndDoc();
    // Closes the page and opens the next one.
    bool NewPage();
    // Stops the running job: nothing more goes to the print system, a job the queue already has
    // is cancelled there, and the job ends now for the user (Aborted).
    void Abort();

    // While the returned hold lives (the user is asked whether to stop the job), the end of a
    // job is kept back, so that "Sì" can still take back a job that got to its queue meanwhile.
    [[nodiscard]] std::shared_ptr<void> HoldEnd();
    // The running job's end, or the failure to prepare it, came while held and waits for the
    // hold to go.
    bool EndKept() const { return m_endKept || m_lookupKept; }
    // A job handed over is still followed in its queue (JobFailedInQueue may yet come).
    bool Following() const { return !m_watches.empty(); }

    // Valid while Printing(); the pen black, the brush clear, the font the canvas default.
    TCanvas& Canvas() { return *m_canvas; }

    // The printable area in device pixels and the device pixels per inch.
    int GetDeviceCaps(DeviceCap cap) const;

    // Runs as each page is closed (in NewPage and EndDoc), on the caller's thread; nothing by
    // default. What a test does between a job's pages (stop it, stop its spooler) goes here.
    void SetPageClosedHook(std::function<void()> hook) { m_pageClosed = std::move(hook); }

    // The print system's word on the last job that failed, for the curious; never shown.
    const QString& LastError() const { return m_lastError; }
    // Why the last job could not begin, for the user; empty when it began, or when the reason is
    // one the user can do nothing about.
    const QString& Refusal() const { return m_refusal; }
    // The print system's id of the last job handed over, 0 for none.
    int LastJobId() const { return m_lastJobId; }

signals:
    // The running job has ended for the user.
    void JobEnded(JobEnd end);
    // Nothing runs any more, the winding down of an aborted job and the setup included.
    void Idle();
    // A job handed over was stopped, aborted or cancelled by its queue soon after.
    void JobFailedInQueue();

private:
    bool ToFile() const { return m_choice.ToFile(); }
    // The name the spooler lists the jobs under.
    static QString DocName();
    // The queue the choice names; empty for the default one.
    QString ChosenQueue() const;
    void RunPageClosedHook();
    void ForgetSpool(bool remove);
    bool BeginQueueDoc(const QString& destination, const CupsPaper& paper);
    bool BeginFileDoc();
    // The running job's document, drawn into output on the given paper.
    bool BeginPdf(QIODevice& output, const QPageLayout& chosen);
    bool EndQueueDoc(bool ended);
    std::unique_ptr<CupsTask> StartTask(CupsJobRequest request, void (TPrinter::*ended)());
    // Where the next job goes and on what paper: the chosen queue, or the default one.
    CupsJobRequest LookUpRequest() const;
    // An ended task of a job the user stopped goes, and true; false while no job was stopped.
    bool WoundDown(std::unique_ptr<CupsTask>& task);
    void LookupEnded();
    void SetupLookupEnded();
    void HandoverEnded();
    void WatchEnded();
    void Finish(JobEnd end);
    void ReleaseHold();
    void TellIdle();

    // What Prepare() learnt for the next job.
    struct Prepared {
        bool done = false;
        bool failed = false;
        QString destination;
        CupsPaper paper;
    };

    TPrintChoice m_choice;
    std::unique_ptr<QPdfWriter> m_render; // the running job, drawn into m_document or m_spoolFile
    std::unique_ptr<TCanvas> m_canvas;
    std::unique_ptr<CupsTask> m_lookup;
    std::function<void()> m_ready;
    Prepared m_prepared;
    std::unique_ptr<CupsTask> m_setupLookup;
    QPointer<QWidget> m_setupParent;
    std::unique_ptr<CupsTask> m_handover;
    std::vector<std::unique_ptr<CupsTask>> m_watches;
    bool m_aborted = false;
    bool m_ended = true;       // the running job has ended for the user
    bool m_endKept = false;    // a handover ended while the end was held back
    bool m_lookupKept = false; // so did the preparation
    int m_holds = 0;
    std::function<void()> m_pageClosed;
    QString m_real; // the file it stands for
    QString m_spool;
    std::unique_ptr<QFile> m_spoolFile;  // a file's job, as m_render draws it
    std::unique_ptr<QBuffer> m_document; // a queue's job, as m_render draws it
    QString m_destination;               // the queue of the running job
    std::string m_media;                 // the paper it is drawn on, by the print system's name
    QString m_lastError;
    QString m_refusal;
    int m_lastJobId = 0;
};
