// The printer setup dialog, built as a library of its own (see PrinterSetup.h): it links Qt's
// print support, and nothing of the program but what the host hands it.
#include "platform/PrinterSetup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace {

// Qt's dialog opens on the default queue and forgets a file chosen before (building it selects
// a queue on the printer), and its button says "print" though nothing prints: both are set
// right as it shows.
class SetupLook : public QObject {
public:
    explicit SetupLook(QString file) : m_file(std::move(file)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        for (auto* box : watched->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setText(QStringLiteral("OK"));
        if (m_file.isEmpty())
            return false;
        // The file entry is the list's last.
        auto* destinations = watched->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = watched->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (destinations && destinations->count() > 0)
            destinations->setCurrentIndex(destinations->count() - 1);
        if (file)
            file->setText(m_file);
        return false;
    }

private:
    QString m_file;
};

// Qt's dialog, on OK, tries the file it is given by opening it for appending, which follows a
// link and makes a missing file wherever a dangling one points. The file is checked as the
// printout will check it before Qt's own checks run; a name refused there never reaches them.
void CheckFileBeforeQt(QPrintDialog& dialog, const TPrinterSetupHost& host)
{
    for (auto* box : dialog.findChildren<QDialogButtonBox*>(Qt::FindDirectChildrenOnly)) {
        if (!QObject::disconnect(box, SIGNAL(accepted()), &dialog, nullptr))
            continue;
        QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog, &host] {
            const auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (file && file->isEnabled() && !file->text().isEmpty()) {
                const QString refusal = host.refuseFile(file->text());
                if (!refusal.isEmpty()) {
                    host.warn(refusal);
                    return;
                }
            }
            // Qt's own checks then: a folder, a file that cannot be written, one to replace.
            if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
                dialog.accept();
        });
    }
}

void Apply(const TPrintChoice& choice, const TPrinterSetupHost& host, QPrinter& printer)
{
    printer.setDocName(QCoreApplication::applicationName());
    if (choice.ToFile()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.file);
    } else if (!choice.queue.isEmpty()) {
        printer.setPrinterName(choice.queue);
    }
    if (choice.LayoutChosen()) {
        printer.setPageLayout(choice.layout);
        printer.setFullPage(choice.layout.mode() == QPageLayout::FullPageMode);
    } else if (host.paper.isValid() && !choice.ToFile() && printer.printerName() == host.paperQueue) {
        // Until the user chooses one, the paper the queue uses.
        printer.setPageSize(host.paper);
    }
    printer.setPageOrientation(choice.orientation);
    printer.setCopyCount(choice.copies);
    printer.setCollateCopies(choice.collate);
    switch (choice.sides) {
    case TPrintChoice::Sides::Auto:
        break;
    case TPrintChoice::Sides::OneSided:
        printer.setDuplex(QPrinter::DuplexNone);
        break;
    case TPrintChoice::Sides::LongEdge:
        printer.setDuplex(QPrinter::DuplexLongSide);
        break;
    case TPrintChoice::Sides::ShortEdge:
        printer.setDuplex(QPrinter::DuplexShortSide);
        break;
    }
    if (choice.grayscale)
        printer.setColorMode(QPrinter::GrayScale);
    if (choice.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    }
}

TPrintChoice::Sides SidesOf(QPrinter::DuplexMode duplex)
{
    switch (duplex) {
    case QPrinter::DuplexNone:
        return TPrintChoice::Sides::OneSided;
    case QPrinter::DuplexLongSide:
        return TPrintChoice::Sides::LongEdge;
    case QPrinter::DuplexShortSide:
        return TPrintChoice::Sides::ShortEdge;
    case QPrinter::DuplexAuto:
        break;
    }
    return TPrintChoice::Sides::Auto;
}

TPrintChoice ChoiceOf(const QPrinter& printer)
{
    TPrintChoice choice;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // A file format with no file names no queue either: the jobs go to the default queue.
        choice.file = printer.outputFileName();
    } else {
        choice.queue = printer.printerName();
    }
    choice.layout = printer.pageLayout();
    choice.layout.setMode(printer.fullPage() ? QPageLayout::FullPageMode : QPageLayout::StandardMode);
    choice.orientation = choice.layout.orientation();
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    choice.sides = SidesOf(printer.duplex());
    choice.grayscale = printer.colorMode() == QPrinter::GrayScale;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    }
    return choice;
}

} // namespace

extern "C" Q_DECL_EXPORT bool QelRunPrinterSetup(TPrintChoice& choice, const TPrinterSetupHost& host)
{
    // Made afresh for each opening from the choice: it asks the print system for its printers.
    QPrinter printer(QPrinter::HighResolution);
    Apply(choice, host, printer);
    QPrintDialog dialog(&printer, host.parent);
    dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
    CheckFileBeforeQt(dialog, host);
    SetupLook look(choice.file);
    dialog.installEventFilter(&look);
    if (host.runModal(dialog) != QDialog::Accepted)
        return false;
    choice = ChoiceOf(printer);
    return true;
}
