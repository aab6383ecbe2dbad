#include "platform/Printer.h"

#include "platform/CupsJob.h"
#include "platform/PrintFile.h"
#include "platform/ProgramDirectory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace {

// Layouts are in millimetres; 300 dots per inch places them to a twelfth of a millimetre and
// keeps the one-pixel frame visible on paper.
constexpr int kResolution = 300;

// A fresh name beside the target, created empty so that no one else takes it; empty when the
// folder cannot be written.
QString ReserveSpoolName(const QString& target)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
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

// What the setup dialog chose that the drawn document does not carry itself.
std::vector<std::pair<std::string, std::string>> JobOptions(const QPrinter& device)
{
    std::vector<std::pair<std::string, std::string>> options;
    if (device.copyCount() > 1) {
        options.emplace_back("copies", std::to_string(device.copyCount()));
        options.emplace_back("multiple-document-handling", device.collateCopies()
                                                               ? "separate-documents-collated-copies"
                                                               : "separate-documents-uncollated-copies");
    }
    switch (device.duplex()) {
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        break;
    }
    if (device.colorMode() == QPrinter::GrayScale)
        options.emplace_back("print-color-mode", "monochrome");
    if (device.printRange() == QPrinter::PageRange && device.fromPage() > 0)
        options.emplace_back("page-ranges",
                             std::to_string(device.fromPage()) + "-" + std::to_string(device.toPage()));
    // Printers fed PostScript get pages whose text stays text, in fonts that read back: the
    // default renderer turns this program's fonts into outlines without their characters.
    options.emplace_back("pdftops-renderer", "pdftocairo");
    return options;
}

} // namespace

TPrinter::TPrinter() = default;

QPrinter& TPrinter::Dev() const
{
    // Made when first asked for: a printer loads the print system's plugin and its libraries
    // and asks it for its printers, a tenth of the program's start-up.
    if (!m_device) {
        m_device = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_device->setResolution(kResolution);
        // The name the spooler lists the jobs under.
        m_device->setDocName(QCoreApplication::applicationName());
    }
    return *m_device;
}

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
    if (m_handover) {
        m_handover->GiveUpWithin(m_aborted ? std::chrono::seconds(0) : kHandoverOnExit);
        m_handover.reset();
    }
}

bool TPrinter::Printing() const
{
    return m_canvas != nullptr || m_handover != nullptr;
}

bool TPrinter::HandingOver() const
{
    return m_handover && !m_ended;
}

QPagedPaintDevice& TPrinter::Target() const
{
    if (m_render)
        return *m_render;
    return Dev();
}

void TPrinter::AdoptDefaultQueue()
{
    QPrinter& device = Dev();
    const bool queue = device.outputFormat() == QPrinter::NativeFormat && !device.printerName().isEmpty();
    const bool file = device.outputFormat() == QPrinter::PdfFormat && !device.outputFileName().isEmpty();
    if (queue || file)
        return;
    // Made while the print system had no queue, the device has no destination at all, and
    // would never learn of a queue added since: the server's default is taken now.
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        device.setPrinterName(name);
}

bool TPrinter::ToQueue() const
{
    return Dev().outputFormat() == QPrinter::NativeFormat && !Dev().printerName().isEmpty() &&
           Dev().outputFileName().isEmpty();
}

TPrinterOrientation TPrinter::Orientation() const
{
    return Dev().pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                                      : TPrinterOrientation::poPortrait;
}

bool TPrinter::SetOrientation(TPrinterOrientation orientation)
{
    if (Printing())
        return false;
    return Dev().setPageOrientation(orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
}

bool TPrinter::BeginDoc()
{
    m_refusal.clear();
    if (Printing())
        return false;
    m_aborted = false;
    m_endKept = false;
    m_onEnd = {};
    AdoptDefaultQueue();
    if (ToQueue()) {
        if (!BeginQueueDoc())
            return false;
    } else if (!BeginFileDoc()) {
        return false;
    }
    m_canvas = std::make_unique<TCanvas>(&Target());
    if (!m_canvas->Painter().isActive()) {
        m_canvas.reset();
        m_render.reset();
        m_document.reset();
        ForgetSpool(true);
        return false;
    }
    m_ended = false;
    m_canvas->SetPenColor(clBlack);
    m_canvas->SetBrushStyle(BrushStyle::Clear);
    m_canvas->SetFontColor(clBlack);
    return true;
}

bool TPrinter::BeginQueueDoc()
{
    // Drawn in memory and sent from there: no copy of the question is ever on disk, so none is
    // left behind when the program is killed during a job.
    m_document = std::make_unique<QBuffer>();
    if (!m_document->open(QIODevice::WriteOnly)) {
        m_document.reset();
        return false;
    }
    // A writer, not a second printer: a new printer asks the print system for its default,
    // which would hold the window up while the spooler is slow.
    m_render = std::make_unique<QPdfWriter>(m_document.get());
    m_render->setResolution(kResolution);
    // The queue's paper and printable area, as the device knows them.
    QPageLayout layout = Dev().pageLayout();
    if (Dev().fullPage())
        layout.setMode(QPageLayout::FullPageMode);
    m_render->setPageLayout(layout);
    m_render->setTitle(Dev().docName());
    m_render->setCreator(QCoreApplication::applicationName());
    return true;
}

bool TPrinter::BeginFileDoc()
{
    const QString target = Dev().outputFileName();
    // With nowhere to print to, Qt's engine fails to begin and then refuses every later
    // setting, the choice of a file included: ask it nothing.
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
    m_target = target;
    // A name without ".pdf" at its end leaves the output format as the user chose it.
    Dev().setOutputFileName(m_spool);
    return true;
}

bool TPrinter::EndDoc(std::function<void(JobEnd)> onEnd)
{
    if (!m_canvas)
        return false;
    m_onEnd = std::move(onEnd);
    RunAbortCallback();
    const bool ended = m_canvas->Painter().end();
    m_canvas.reset();
    if (m_render)
        return EndQueueDoc(ended);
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
    m_destination = Dev().printerName();
    CupsJobRequest request;
    request.destination = m_destination.toStdString();
    request.title = Dev().docName().toStdString();
    request.pdf.assign(document.constData(), static_cast<std::size_t>(document.size()));
    request.options = JobOptions(Dev());
    m_handover = std::make_unique<CupsHandover>(std::move(request), [this] {
        QMetaObject::invokeMethod(this, &TPrinter::HandoverEnded, Qt::QueuedConnection);
    });
    if (!m_handover->Started()) {
        m_lastError = QString::fromStdString(m_handover->Error());
        m_handover.reset();
        Finish(JobEnd::Failed);
        return false;
    }
    return true;
}

void TPrinter::HandoverEnded()
{
    if (!m_handover || !m_handover->Ended())
        return;
    // An aborted job has ended for the user already; this was its winding down.
    if (m_aborted) {
        m_handover.reset();
        emit Idle();
        return;
    }
    if (m_holds > 0) {
        m_endKept = true;
        return;
    }
    const HandoverResult result = m_handover->Result();
    m_lastError = QString::fromStdString(m_handover->Error());
    if (result == HandoverResult::HandedOver)
        m_lastJobId = m_handover->JobId();
    m_handover.reset();
    Finish(result == HandoverResult::HandedOver  ? JobEnd::HandedOver
           : result == HandoverResult::Cancelled ? JobEnd::Aborted
                                                 : JobEnd::Failed);
}

void TPrinter::Finish(JobEnd end)
{
    m_ended = true;
    std::function<void(JobEnd)> onEnd = std::exchange(m_onEnd, {});
    emit JobEnded(end);
    if (onEnd)
        onEnd(end);
    if (!Printing())
        emit Idle();
}

std::shared_ptr<void> TPrinter::HoldEnd()
{
    ++m_holds;
    return std::shared_ptr<void>(static_cast<void*>(nullptr), [this](void*) { ReleaseHold(); });
}

void TPrinter::ReleaseHold()
{
    if (--m_holds == 0 && std::exchange(m_endKept, false))
        QMetaObject::invokeMethod(this, &TPrinter::HandoverEnded, Qt::QueuedConnection);
}

bool TPrinter::NewPage()
{
    if (!m_canvas)
        return false;
    RunAbortCallback();
    return Target().newPage();
}

void TPrinter::Abort()
{
    if (!Printing() || m_aborted)
        return;
    m_aborted = true;
    // A job being drawn is dropped by its EndDoc, which ends it for the user.
    if (m_canvas)
        return;
    if (!m_handover->Ended()) {
        m_handover->Cancel();
    } else {
        // It got to its queue while the user was asked: take it back from there.
        const int jobId = m_handover->Result() == HandoverResult::HandedOver ? m_handover->JobId() : 0;
        m_handover.reset();
        if (jobId > 0) {
            CupsJobRequest request;
            request.destination = m_destination.toStdString();
            request.cancelJob = jobId;
            m_handover = std::make_unique<CupsHandover>(std::move(request), [this] {
                QMetaObject::invokeMethod(this, &TPrinter::HandoverEnded, Qt::QueuedConnection);
            });
            if (!m_handover->Started())
                m_handover.reset();
        }
    }
    m_endKept = false;
    Finish(JobEnd::Aborted);
}

int TPrinter::GetDeviceCaps(DeviceCap cap) const
{
    const QPagedPaintDevice& device = Target();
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

void TPrinter::RunAbortCallback()
{
    if (m_abortCallback)
        m_abortCallback();
}

void TPrinter::ForgetSpool(bool remove)
{
    if (m_spool.isEmpty())
        return;
    if (remove)
        QFile::remove(m_spool);
    Dev().setOutputFileName(m_target);
    m_spool.clear();
    m_target.clear();
    m_real.clear();
}
