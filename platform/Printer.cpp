#include "platform/Printer.h"

#include "platform/ProgramDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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
        const QString name =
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
bool WrittenWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    const qint64 tail = std::min<qint64>(file.size(), 64);
    if (!file.seek(file.size() - tail))
        return false;
    return file.read(tail).contains("%%EOF");
}

} // namespace

TPrinter::TPrinter()
{
    m_abortCallback = [] { QCoreApplication::processEvents(); };
}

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
    // A job still open here is dropped, with no windows to keep responsive any more.
    if (Printing()) {
        m_aborted = true;
        m_canvas.reset();
        ForgetSpool(true);
    }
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
    if (Printing())
        return false;
    m_aborted = false;
    const QString target = Dev().outputFileName();
    // With nowhere to print to, Qt's engine fails to begin and then refuses every later
    // setting, the choice of a file included: ask it nothing.
    if (target.isEmpty() && Dev().outputFormat() == QPrinter::PdfFormat)
        return false;
    if (!target.isEmpty()) {
        // The file the name stands for: a link keeps pointing where it did.
        const QFileInfo file(target);
        const QString real =
            !file.isSymLink() ? target : (file.exists() ? file.canonicalFilePath() : file.symLinkTarget());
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
    }
    m_canvas = std::make_unique<TCanvas>(&Dev());
    if (!m_canvas->Painter().isActive()) {
        m_canvas.reset();
        ForgetSpool(true);
        return false;
    }
    m_canvas->SetPenColor(clBlack);
    m_canvas->SetBrushStyle(BrushStyle::Clear);
    m_canvas->SetFontColor(clBlack);
    return true;
}

bool TPrinter::EndDoc()
{
    if (!Printing())
        return false;
    RunAbortCallback();
    const bool ended = m_canvas->Painter().end();
    m_canvas.reset();
    if (m_spool.isEmpty())
        return ended || m_aborted;
    if (m_aborted) {
        ForgetSpool(true);
        return true;
    }
    std::error_code error;
    const bool whole = ended && WrittenWhole(m_spool);
    if (whole)
        std::filesystem::rename(ToFsPath(m_spool), ToFsPath(m_real), error);
    ForgetSpool(!whole || error);
    return whole && !error;
}

bool TPrinter::NewPage()
{
    if (!Printing())
        return false;
    RunAbortCallback();
    return Dev().newPage();
}

void TPrinter::Abort()
{
    if (!Printing() || m_aborted)
        return;
    m_aborted = true;
    // The engines of system printers that can take a job back do so here; what a file would
    // have received is dropped by EndDoc.
    Dev().abort();
}

int TPrinter::GetDeviceCaps(DeviceCap cap) const
{
    switch (cap) {
    case DeviceCap::HORZRES:
        return Dev().width();
    case DeviceCap::VERTRES:
        return Dev().height();
    case DeviceCap::LOGPIXELSX:
        return Dev().logicalDpiX();
    case DeviceCap::LOGPIXELSY:
        return Dev().logicalDpiY();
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
