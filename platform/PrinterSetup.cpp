#include "platform/PrinterSetup.h"

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/PrintFile.h"
#include "platform/ProgramDirectory.h"

#include <QLibrary>

namespace {

QString& LibraryPath()
{
    static QString path;
    return path;
}

// Loaded once and kept: the dialog's classes stay registered with Qt until the program ends.
PrinterSetupEntry LoadEntry()
{
    static QString loaded;
    static PrinterSetupEntry entry = nullptr;
    const QString path = PrinterSetupLibrary();
    if (entry && loaded == path)
        return entry;
    // Only the one file, by its full path: nothing from the environment or the current folder.
    QLibrary library(path);
    entry = reinterpret_cast<PrinterSetupEntry>(library.resolve(kPrinterSetupEntry));
    loaded = path;
    return entry;
}

} // namespace

void SetPrinterSetupLibrary(const QString& path)
{
    LibraryPath() = path;
}

QString PrinterSetupLibrary()
{
    const QString& path = LibraryPath();
    return path.isEmpty() ? ProgramDirectory() + QLatin1String(kPrinterSetupLibrary) : path;
}

bool ExecutePrinterSetup(TPrintChoice& choice, TPrinterSetupHost host)
{
    const PrinterSetupEntry entry = LoadEntry();
    if (!entry) {
        ShowMessage(QStringLiteral("Errore Stampante\rNon trovo ") + PrinterSetupLibrary());
        return false;
    }
    host.runModal = [](QDialog& dialog) { return RunModal(dialog); };
    host.refuseFile = [](const QString& name) { return CheckPrintFile(name).refusal; };
    host.warn = [](const QString& text) { ShowWarning(text); };
    return entry(choice, host);
}
