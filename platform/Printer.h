#pragma once

#include "platform/Canvas.h"

#include <QObject>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

class CupsHandover;
class QBuffer;
class QPagedPaintDevice;
class QPdfWriter;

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
// A job for a print queue is drawn into a PDF in memory, which EndDoc hands to the print system
// on a thread of its own: the windows go on answering while a slow spooler takes it, Abort()
// stops it at any moment (a job the queue already has is cancelled there), and every failure
// of the print system is reported as the job's end.
class TPrinter : public QObject {
    Q_OBJECT
public:
    TPrinter();
    // A job still being handed over gets a few seconds to get there; one stopped by the user
    // or stuck is given up.
    ~TPrinter() override;

    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The device itself, for the setup dialog; change it only while no job runs.
    QPrinter& Device() { return Dev(); }

    // A job of this program is running: drawn, handed over, or winding down after an abort.
    bool Printing() const;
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
    // an aborted job is dropped. onEnd runs once, when the job's end is known: before EndDoc
    // returns for a file, later for a queue. False when the job failed at once.
    bool EndDoc(std::function<void(JobEnd)> onEnd = {});
    // Closes the page and opens the next one.
    bool NewPage();
    // Stops the running job: nothing more goes to the print system, a job the queue already has
    // is cancelled there, and the job ends now for the user (Aborted).
    void Abort();

    // While the returned hold lives (the user is asked whether to stop the job), the end of a
    // job is kept back, so that "Sì" can still take back a job that got to its queue meanwhile.
    [[nodiscard]] std::shared_ptr<void> HoldEnd();

    // Valid while Printing(); the pen black, the brush clear, the font the canvas default.
    TCanvas& Canvas() { return *m_canvas; }

    // The printable area in device pixels and the device pixels per inch.
    int GetDeviceCaps(DeviceCap cap) const;

    // Runs as each page is closed (in NewPage and EndDoc); nothing by default.
    void SetAbortCallback(std::function<void()> callback) { m_abortCallback = std::move(callback); }

    // The print system's word on the last job that failed, for the curious; never shown.
    const QString& LastError() const { return m_lastError; }
    // Why the last job could not begin, for the user; empty when it began, or when the reason is
    // one the user can do nothing about.
    const QString& Refusal() const { return m_refusal; }
    // The print system's id of the last job handed over, 0 for none.
    int LastJobId() const { return m_lastJobId; }

signals:
    // The running job has ended for the user, just before its onEnd runs.
    void JobEnded(JobEnd end);
    // No job runs any more, the winding down of an aborted one included.
    void Idle();

private:
    QPrinter& Dev() const;
    // The device the running job draws on.
    QPagedPaintDevice& Target() const;
    // A device with neither a queue nor a file to print to takes the server's default queue.
    void AdoptDefaultQueue();
    bool ToQueue() const;
    void RunAbortCallback();
    void ForgetSpool(bool remove);
    bool BeginQueueDoc();
    bool BeginFileDoc();
    bool EndQueueDoc(bool ended);
    void HandoverEnded();
    void Finish(JobEnd end);
    void ReleaseHold();

    mutable std::unique_ptr<QPrinter> m_device;
    std::unique_ptr<QPdfWriter> m_render; // a queue's job, drawn into m_document
    std::unique_ptr<TCanvas> m_canvas;
    std::unique_ptr<CupsHandover> m_handover;
    std::function<void(JobEnd)> m_onEnd;
    bool m_aborted = false;
    bool m_ended = true;    // the running job has ended for the user
    bool m_endKept = false; // a handover ended while the end was held back
    int m_holds = 0;
    std::function<void()> m_abortCallback;
    QString m_target; // the file the user chose, while a job writes beside it
    QString m_real;   // the file it stands for
    QString m_spool;
    std::unique_ptr<QBuffer> m_document; // a queue's job, as m_render draws it
    QString m_destination;
    QString m_lastError;
    QString m_refusal;
    int m_lastJobId = 0;
};
