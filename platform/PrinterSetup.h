#pragma once

#include "platform/PrintChoice.h"

#include <QPageSize>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// The printer setup dialog lives in a library of its own, loaded at its first opening: Qt's
// print support and what it loads are needed by nothing else, and a start would pay for them.

// What the dialog takes from the program.
struct TPrinterSetupHost {
    QWidget* parent = nullptr;
    // The paper the queue the choice names uses, offered until the user chooses one; invalid
    // when not known.
    QString paperQueue;
    QPageSize paper;
    // Runs a dialog modally, as the program's own dialogs run.
    std::function<int(QDialog&)> runModal;
    // Why a printout may not go to the named file, for the user; empty when it may.
    std::function<QString(const QString&)> refuseFile;
    std::function<void(const QString&)> warn;
};

// The library's one entry point: the dialog opens on the choice, and what the user confirms
// replaces it. True when confirmed; cancelled, the choice is left as it was.
using PrinterSetupEntry = bool (*)(TPrintChoice& choice, const TPrinterSetupHost& host);
inline constexpr char kPrinterSetupEntry[] = "QelRunPrinterSetup";
inline constexpr char kPrinterSetupLibrary[] = "qel-printsetup.so";

// Where the library is: set once by main() for the installed layout; by default beside the
// running program.
void SetPrinterSetupLibrary(const QString& path);
QString PrinterSetupLibrary();

// The dialog, from its library; false, with "Errore Stampante" told, when it cannot be loaded.
bool ExecutePrinterSetup(TPrintChoice& choice, TPrinterSetupHost host);
