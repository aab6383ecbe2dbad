#pragma once

#include "platform/Canvas.h"

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

enum class TPrinterOrientation { poPortrait, poLandscape };

// What GetDeviceCaps can be asked about a printer.
enum class DeviceCap { HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY };

// The program's printer: one for the whole run, so that what the setup dialog chooses holds
// for every later job. A job runs from BeginDoc to EndDoc and draws on Canvas().
//
// Output to a file is written beside the file under a passing name and put in its place only
// when the job ends well: an aborted or failed job leaves an earlier file as it was.
class TPrinter {
public:
    TPrinter();
    ~TPrinter();

    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The device itself, for the setup dialog; change it only while no job runs.
    QPrinter& Device() { return Dev(); }

    // A job of this program is running (aborted or not, until its EndDoc).
    bool Printing() const { return m_canvas != nullptr; }
    bool Aborted() const { return m_aborted; }

    TPrinterOrientation Orientation() const;
    // False when the device refuses it; only while no job runs.
    bool SetOrientation(TPrinterOrientation orientation);

    // Starts a job and its first page; false when it cannot start (no printer or no file to
    // print to, a file that cannot be written, a driver that refuses).
    bool BeginDoc();
    // Hands the job over, or drops it when it was aborted; false when the output could not be
    // written whole.
    bool EndDoc();
    // Closes the page and opens the next one.
    bool NewPage();
    // Drops the running job: EndDoc then sends nothing.
    void Abort();

    // Valid while Printing(); the pen black, the brush clear, the font the canvas default.
    TCanvas& Canvas() { return *m_canvas; }

    // The printable area in device pixels and the device pixels per inch.
    int GetDeviceCaps(DeviceCap cap) const;

    // Runs while pages are handed over (in NewPage and EndDoc): by default it lets the
    // windows handle what is pending, so that the user can reach "Esci" during a job.
    void SetAbortCallback(std::function<void()> callback) { m_abortCallback = std::move(callback); }

private:
    QPrinter& Dev() const;
    void RunAbortCallback();
    void ForgetSpool(bool remove);

    mutable std::unique_ptr<QPrinter> m_device;
    std::unique_ptr<TCanvas> m_canvas;
    bool m_aborted = false;
    std::function<void()> m_abortCallback;
    QString m_target; // the file the user chose, while a job writes beside it
    QString m_real;   // the file it stands for
    QString m_spool;
};
