#include "platform/Printer.h"

#include "platform/Dialogs.h"
#include "platform/PrintFile.h"
#include "platform/PrinterSetup.h"
#include "platform/ProgramDirectory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QWidget>

#include <filesystem>
#include <system_error>

namespace {

// Layouts are in millimetres; 300 dots per inch places them to a twelfth of a millimetre and
// keeps the one-pixel frame visible on paper.
constexpr int kResolution = 300;

// Fresh names tried beside a file printed to: six random hex digits seldom meet one in use.
constexpr int kSpoolNameAttempts = 16;

// A fresh name beside the target, created empty so that no one else takes it; empty when the
// folder cannot be written.
QString ReserveSpoolName(const QString& target)
{
    for (int attempt = 0; attempt < kSpoolNameAttempts; ++attempt) {
        QString name =
            target + QStringLiteral(".%1.part")
                         .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!QFileInfo::exists(name))
            return {};
    }
    return {};
}

// A document written to the end closes with the end-of-file mark; a full disk or a file size
// limit leaves it short of that.
bool WrittenWhole(const QByteArray& pdf)
{
    return pdf.size() >= 5 && pdf.right(64).contains("%%EOF");
}

bool WrittenWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    const qint64 tail = std::min<qint64>(file.size(), 64);
    if (!file.seek(file.size() - tail))
        return false;
    return WrittenWhole(file.read(tail));
}

// A job handed over when the program is left still gets this long to reach its queue.
constexpr std::chrono::seconds kHandoverOnExit{3};

// What the setup dialog chose that the drawn document does not carry itself, and the paper it
// was laid out on, so that the queue neither scales it nor crops it onto another.
std::vector<std::pair<std::string, std::string>> JobOptions(const TPrintChoice& choice,
                                                            const std::string& media)
{
    std::vector<std::pair<std::string, std::string>> options;
    if (!media.empty())
        options.emplace_back("media", media);
    if (choice.copies > 1) {
        options.emplace_back("copies", std::to_string(choice.copies));
        options.emplace_back("multiple-document-handling", choice.collate
                                                               ? "separate-documents-collated-copies"
                                                               : "separate-documents-uncollated-copies");
    }
    switch (choice.sides) {
    case TPrintChoice::Sides::LongEdge:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case TPrintChoice::Sides::ShortEdge:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    case TPrintChoice::Sides::OneSided:
        options.emplace_back("sides", "one-sided");
        break;
    case TPrintChoice::Sides::Auto:
        break;
    }
    if (choice.grayscale)
        options.emplace_back("print-color-mode", "monochrome");
    if (choice.fromPage > 0)
        options.emplace_back("page-ranges",
                             std::to_string(choice.fromPage) + "-" + std::to_string(choice.toPage));
    // Printers fed PostScript get pages whose text stays text, in fonts that read back: the
    // default renderer turns this program's fonts into outlines without their characters.
    options.emplace_back("pdftops-renderer", "pdftocairo");
    return options;
}

QPageSize PageSizeOf(const CupsPaper& paper)
{
    return QPageSize(QSizeF(paper.width / 100.0, paper.height / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

// The paper the queue uses, with the margins its printer keeps blank (none when it does not say).
QPageLayout LayoutOf(const CupsPaper& paper)
{
    const auto mm = [](int hundredths) { return hundredths > 0 ? hundredths / 100.0 : 0.0; };
    return {PageSizeOf(paper), QPageLayout::Portrait,
            QMarginsF(mm(paper.left), mm(paper.top), mm(paper.right), mm(paper.bottom)),
            QPageLayout::Millimeter};
}

// A file's job before any paper was chosen, and a queue's that does not say what it uses.
QPageLayout DefaultLayout()
{
    return {QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
}

} // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter()
{
    // A job still being drawn here is dropped.
    if (m_canvas) {
        m_aborted = true;
        m_canvas.reset();
        m_render.reset();
        m_document.reset();
        ForgetSpool(true);
    }
    // What is only being asked or followed is given up at once.
    for (std::unique_ptr<CupsTask>* task : {&m_lookup, &m_setupLookup})
        if (*task)
            (*task)->GiveUpWithin(std::chrono::seconds(0));
    for (const std::unique_ptr<CupsTask>& watch : m_watches)
        watch->GiveUpWithin(std::chrono::seconds(0));
    if (m_setupLookup)
        QGuiApplication::restoreOverrideCursor();
    if (m_handover)
        m_handover->GiveUpWithin(m_aborted ? std::chrono::seconds(0) : kHandoverOnExit);
    m_lookup.reset();
    m_setupLookup.reset();
    m_watches.clear();
    m_handover.reset();
}

bool TPrinter::Printing() const
{
    return m_canvas != nullptr || m_handover != nullptr || m_lookup != nullptr;
}

bool TPrinter::Busy() const
{
    return Printing() || m_setupLookup != nullptr;
}

bool TPrinter::HandingOver() const
{
    return m_handover && !m_ended;
}

QString TPrinter::DocName()
{
    return QCoreApplication::applicationName();
}

QString TPrinter::ChosenQueue() const
{
    return ToFile() ? QString() : m_choice.queue;
}

TPrinterOrientation TPrinter::Orientation() const
{
    return m_choice.orientation == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                          : TPrinterOrientation::poPortrait;
}

bool TPrinter::SetOrientation(TPrinterOrientation orientation)
{
    if (Printing())
        return false;
    m_choice.orientation =
        orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return true;
}

CupsJobRequest TPrinter::LookUpRequest() const
{
    CupsJobRequest request;
    request.kind = CupsTaskKind::LookUp;
    request.destination = ChosenQueue().toStdString();
    return request;
}

bool TPrinter::WoundDown(std::unique_ptr<CupsTask>& task)
{
    if (!m_aborted)
        return false;
    // A stopped job has ended for the user already; this was its winding down.
    task.reset();
    TellIdle();
    return true;
}

std::unique_ptr<CupsTask> TPrinter::StartTask(CupsJobRequest request, void (TPrinter::*ended)())
{
    auto task = std::make_unique<CupsTask>(
        std::move(request), [this, ended] { QMetaObject::invokeMethod(this, ended, Qt::QueuedConnection); });
    if (!task->Started())
        m_lastError = QString::fromStdString(task->Error());
    return task;
}

void TPrinter::Prepare(std::function<void()> ready)
{
    if (Busy())
        return;
    m_prepared = {};
    m_aborted = false;
    m_lookupKept = false;
    if (ToFile()) {
        m_prepared.done = true;
        ready();
        return;
    }
    m_lookup = StartTask(LookUpRequest(), &TPrinter::LookupEnded);
    if (!m_lookup->Started()) {
        m_lookup.reset();
        m_prepared = {true, true, {}, {}};
        ready();
        return;
    }
    m_ready = std::move(ready);
    m_ended = false;
}

void TPrinter::LookupEnded()
{
    if (!m_lookup || !m_lookup->Ended() || WoundDown(m_lookup))
        return;
    const bool found = m_lookup->Result() == CupsResult::Done;
    // While the user is asked whether to stop the job, a job that can go on does (Abort() takes
    // it back from its queue), and one that cannot waits to say so.
    if (m_holds > 0 && !found) {
        m_lookupKept = true;
        return;
    }
    m_prepared = {true, !found, QString::fromStdString(m_lookup->Destination()), m_lookup->Paper()};
    if (!found)
        m_lastError = QString::fromStdString(m_lookup->Error());
    m_lookup.reset();
    m_ended = true;
    if (std::function<void()> ready = std::exchange(m_ready, {}))
        ready();
    TellIdle();
}

void TPrinter::Setup(QWidget* parent)
{
    if (Busy())
        return;
    m_setupParent = parent;
    m_setupLookup = StartTask(LookUpRequest(), &TPrinter::SetupLookupEnded);
    if (!m_setupLookup->Started()) {
        m_setupLookup.reset();
        ShowMessage(QStringLiteral("Errore Stampante"));
        return;
    }
    m_setupLookup->GiveUpWithin(kSetupWait);
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

void TPrinter::SetupLookupEnded()
{
    if (!m_setupLookup || !m_setupLookup->Ended())
        return;
    QGuiApplication::restoreOverrideCursor();
    const bool unanswered = m_setupLookup->Unanswered();
    const bool found = m_setupLookup->Result() == CupsResult::Done;
    const QString destination = QString::fromStdString(m_setupLookup->Destination());
    const CupsPaper paper = m_setupLookup->Paper();
    m_setupLookup.reset();
    if (unanswered) {
        // The dialog would ask the same server on this thread, and the windows would stop.
        ShowMessage(QStringLiteral("Errore Stampante\rIl servizio di stampa non risponde."));
        TellIdle();
        return;
    }
    // The server answered (or is not there at all, which it tells at once): the dialog may ask it.
    TPrinterSetupHost host;
    host.parent = m_setupParent;
    if (found && paper.Known()) {
        host.paperQueue = destination;
        host.paper = PageSizeOf(paper);
    }
    ExecutePrinterSetup(m_choice, std::move(host));
    TellIdle();
}

bool TPrinter::BeginDoc()
{
    m_refusal.clear();
    if (Printing())
        return false;
    m_aborted = false;
    m_endKept = false;
    const Prepared prepared = std::exchange(m_prepared, {});
    if (ToFile()) {
        if (!BeginFileDoc())
            return false;
    } else {
        // Without Prepare(), only the queue the choice names.
        const QString destination = prepared.done ? prepared.destination : ChosenQueue();
        if (prepared.failed || destination.isEmpty() || !BeginQueueDoc(destination, prepared.paper))
            return false;
    }
    m_ended = false;
    m_canvas->SetPenColor(clBlack);
    m_canvas->SetBrushStyle(BrushStyle::Clear);
    m_canvas->SetFontColor(clBlack);
    return true;
}

bool TPrinter::BeginQueueDoc(const QString& destination, const CupsPaper& paper)
{
    // Drawn in memory and sent from there: no copy of the question is ever on disk, so none is
    // left behind when the program is killed during a job.
    m_document = std::make_unique<QBuffer>();
    if (!m_document->open(QIODevice::WriteOnly)) {
        m_document.reset();
        return false;
    }
    // The paper chosen in the setup dialog, else the one the queue uses: a document on another
    // paper would be scaled onto it and lose its edges.
    QPageLayout layout;
    if (m_choice.LayoutChosen()) {
        layout = m_choice.layout;
        m_media = layout.pageSize().key().toStdString();
    } else if (paper.Known()) {
        layout = LayoutOf(paper);
        m_media = paper.keyword;
    } else {
        layout = DefaultLayout();
        m_media.clear();
    }
    if (!BeginPdf(*m_document, layout)) {
        m_document.reset();
        return false;
    }
    m_destination = destination;
    return true;
}

bool TPrinter::BeginPdf(QIODevice& output, const QPageLayout& chosen)
{
    QPageLayout layout = chosen;
    layout.setOrientation(m_choice.orientation);
    m_render = std::make_unique<QPdfWriter>(&output);
    m_render->setResolution(kResolution);
    m_render->setPageLayout(layout);
    m_render->setTitle(DocName());
    m_render->setCreator(QCoreApplication::applicationName());
    m_canvas = std::make_unique<TCanvas>(m_render.get());
    if (m_canvas->Painter().isActive())
        return true;
    m_canvas.reset();
    m_render.reset();
    return false;
}

bool TPrinter::BeginFileDoc()
{
    const QString target = m_choice.file;
    // No file chosen: nothing to print to.
    if (target.isEmpty())
        return false;
    // The file the name stands for, checked as the job starts: a link planted since the name was
    // chosen counts too. A link the user may follow keeps pointing where it did.
    const PrintFileTarget checked = CheckPrintFile(target);
    if (checked.path.isEmpty()) {
        m_refusal = checked.refusal;
        return false;
    }
    const QString real = checked.path;
    // A file kept from writing stays as it is, as it would if written to directly.
    if (QFileInfo::exists(real) && !QFileInfo(real).isWritable())
        return false;
    m_spool = ReserveSpoolName(real);
    if (m_spool.isEmpty())
        return false;
    if (QFileInfo::exists(real))
        QFile::setPermissions(m_spool, QFile::permissions(real));
    m_real = real;
    m_spoolFile = std::make_unique<QFile>(m_spool);
    if (!m_spoolFile->open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !BeginPdf(*m_spoolFile, m_choice.LayoutChosen() ? m_choice.layout : DefaultLayout())) {
        ForgetSpool(true);
        return false;
    }
    return true;
}

bool TPrinter::EndDoc()
{
    if (!m_canvas)
        return false;
    RunPageClosedHook();
    bool ended = m_canvas->Painter().end();
    m_canvas.reset();
    if (m_document)
        return EndQueueDoc(ended);
    m_render.reset();
    if (m_spoolFile) {
        m_spoolFile->close();
        ended = ended && m_spoolFile->error() == QFileDevice::NoError;
    }
    if (m_aborted) {
        ForgetSpool(true);
        Finish(JobEnd::Aborted);
        return true;
    }
    std::error_code error;
    const bool whole = ended && !m_spool.isEmpty() && WrittenWhole(m_spool);
    if (whole)
        std::filesystem::rename(ToFsPath(m_spool), ToFsPath(m_real), error);
    ForgetSpool(!whole || error);
    const bool written = whole && !error;
    m_lastError = written ? QString() : QStringLiteral("the file could not be written whole");
    Finish(written ? JobEnd::HandedOver : JobEnd::Failed);
    return written;
}

bool TPrinter::EndQueueDoc(bool ended)
{
    m_render.reset();
    QByteArray document = m_document ? std::move(m_document->buffer()) : QByteArray();
    m_document.reset();
    if (m_aborted) {
        Finish(JobEnd::Aborted);
        return true;
    }
    if (!ended || !WrittenWhole(document)) {
        m_lastError = QStringLiteral("the document could not be written whole");
        Finish(JobEnd::Failed);
        return false;
    }
    CupsJobRequest request;
    request.destination = m_destination.toStdString();
    request.title = DocName().toStdString();
    request.pdf.assign(document.constData(), static_cast<std::size_t>(document.size()));
    request.options = JobOptions(m_choice, m_media);
    m_handover = StartTask(std::move(request), &TPrinter::HandoverEnded);
    if (!m_handover->Started()) {
        m_handover.reset();
        Finish(JobEnd::Failed);
        return false;
    }
    return true;
}

void TPrinter::HandoverEnded()
{
    if (!m_handover || !m_handover->Ended() || WoundDown(m_handover))
        return;
    if (m_holds > 0) {
        m_endKept = true;
        return;
    }
    const CupsResult result = m_handover->Result();
    m_lastError = QString::fromStdString(m_handover->Error());
    if (result == CupsResult::Done) {
        m_lastJobId = m_handover->JobId();
        // The queue has it; what its backend then makes of it is told within a while.
        CupsJobRequest watch;
        watch.kind = CupsTaskKind::WatchJob;
        watch.destination = m_destination.toStdString();
        watch.jobId = m_lastJobId;
        if (std::unique_ptr<CupsTask> task = StartTask(std::move(watch), &TPrinter::WatchEnded);
            task->Started())
            m_watches.push_back(std::move(task));
    }
    m_handover.reset();
    Finish(result == CupsResult::Done        ? JobEnd::HandedOver
           : result == CupsResult::Cancelled ? JobEnd::Aborted
                                             : JobEnd::Failed);
}

void TPrinter::WatchEnded()
{
    int failed = 0;
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (!(*it)->Ended()) {
            ++it;
            continue;
        }
        if ((*it)->Result() == CupsResult::Failed) {
            m_lastError = QString::fromStdString((*it)->Error());
            ++failed;
        }
        it = m_watches.erase(it);
    }
    // Told once the list is in order: what the signal opens may run this again.
    for (; failed > 0; --failed)
        emit JobFailedInQueue();
}

void TPrinter::Finish(JobEnd end)
{
    m_ended = true;
    emit JobEnded(end);
    TellIdle();
}

void TPrinter::TellIdle()
{
    if (!Busy())
        emit Idle();
}

std::shared_ptr<void> TPrinter::HoldEnd()
{
    ++m_holds;
    return {static_cast<void*>(nullptr), [this](void*) { ReleaseHold(); }};
}

void TPrinter::ReleaseHold()
{
    if (--m_holds > 0)
        return;
    if (std::exchange(m_endKept, false))
        QMetaObject::invokeMethod(this, &TPrinter::HandoverEnded, Qt::QueuedConnection);
    if (std::exchange(m_lookupKept, false))
        QMetaObject::invokeMethod(this, &TPrinter::LookupEnded, Qt::QueuedConnection);
}

bool TPrinter::NewPage()
{
    if (!m_canvas)
        return false;
    RunPageClosedHook();
    return m_render->newPage();
}

void TPrinter::Abort()
{
    if (!Printing() || m_aborted)
        return;
    m_aborted = true;
    // A job being drawn is dropped by its EndDoc, which ends it for the user.
    if (m_canvas)
        return;
    if (m_lookup) {
        // Nothing was drawn yet: the preparation winds down, and nothing is drawn. One that
        // ended while the user was asked has nothing left to wind down.
        m_ready = {};
        m_lookupKept = false;
        if (m_lookup->Ended())
            m_lookup.reset();
        else
            m_lookup->Cancel();
    } else if (!m_handover->Ended()) {
        m_handover->Cancel();
    } else {
        // It got to its queue while the user was asked: take it back from there.
        const int jobId = m_handover->Result() == CupsResult::Done ? m_handover->JobId() : 0;
        m_handover.reset();
        if (jobId > 0) {
            CupsJobRequest request;
            request.kind = CupsTaskKind::CancelJob;
            request.destination = m_destination.toStdString();
            request.jobId = jobId;
            m_handover = StartTask(std::move(request), &TPrinter::HandoverEnded);
            if (!m_handover->Started())
                m_handover.reset();
        }
    }
    m_endKept = false;
    Finish(JobEnd::Aborted);
}

int TPrinter::GetDeviceCaps(DeviceCap cap) const
{
    if (!m_render)
        return 0;
    const QPagedPaintDevice& device = *m_render;
    switch (cap) {
    case DeviceCap::HORZRES:
        return device.width();
    case DeviceCap::VERTRES:
        return device.height();
    case DeviceCap::LOGPIXELSX:
        return device.logicalDpiX();
    case DeviceCap::LOGPIXELSY:
        return device.logicalDpiY();
    }
    return 0;
}

void TPrinter::RunPageClosedHook()
{
    if (m_pageClosed)
        m_pageClosed();
}

void TPrinter::ForgetSpool(bool remove)
{
    if (m_spool.isEmpty())
        return;
    m_spoolFile.reset();
    if (remove)
        QFile::remove(m_spool);
    m_spool.clear();
    m_real.clear();
}
