#include "platform/PrinterSetup.h"

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/PrintFile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Where the printer sends its jobs: a queue, or a file.
struct Destination {
    QPrinter::OutputFormat format;
    QString printerName;
    QString fileName;

    explicit Destination(const QPrinter& printer)
        : format(printer.outputFormat()), printerName(printer.printerName()),
          fileName(printer.outputFileName())
    {
    }

    bool ToFile() const { return format == QPrinter::PdfFormat && !fileName.isEmpty(); }

    void RestoreOn(QPrinter& printer) const
    {
        printer.setOutputFormat(format);
        if (format == QPrinter::NativeFormat)
            printer.setPrinterName(printerName);
        printer.setOutputFileName(fileName);
    }
};

// Qt's dialog opens on the default queue and forgets a file chosen before (building it selects
// a queue on the printer), and its button says "print" though nothing prints: both are set
// right as it shows, from the destination read before the dialog was built.
class SetupLook : public QObject {
public:
    explicit SetupLook(const Destination& chosen) : m_chosen(chosen) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        for (auto* box : watched->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setText(QStringLiteral("OK"));
        if (!m_chosen.ToFile())
            return false;
        // The file entry is the list's last.
        auto* destinations = watched->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = watched->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (destinations && destinations->count() > 0)
            destinations->setCurrentIndex(destinations->count() - 1);
        if (file)
            file->setText(m_chosen.fileName);
        return false;
    }

private:
    const Destination& m_chosen;
};

// Qt's dialog, on OK, tries the file it is given by opening it for appending, which follows a
// link and makes a missing file wherever a dangling one points. The file is checked as the
// printout will check it before Qt's own checks run; a name refused there never reaches them.
void CheckFileBeforeQt(QPrintDialog& dialog)
{
    for (auto* box : dialog.findChildren<QDialogButtonBox*>(Qt::FindDirectChildrenOnly)) {
        if (!QObject::disconnect(box, SIGNAL(accepted()), &dialog, nullptr))
            continue;
        QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog] {
            const auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (file && file->isEnabled() && !file->text().isEmpty()) {
                const PrintFileTarget checked = CheckPrintFile(file->text());
                if (checked.path.isEmpty()) {
                    ShowWarning(checked.refusal);
                    return;
                }
            }
            // Qt's own checks then: a folder, a file that cannot be written, one to replace.
            if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
                dialog.accept();
        });
    }
}

} // namespace

bool ExecutePrinterSetup(QPrinter& printer, QWidget* parent)
{
    const Destination chosen(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
    CheckFileBeforeQt(dialog);
    SetupLook look(chosen);
    dialog.installEventFilter(&look);
    if (RunModal(dialog) == QDialog::Accepted)
        return true;
    chosen.RestoreOn(printer); // cancelled: the printer as it was before the dialog
    return false;
}
