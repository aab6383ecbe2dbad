#pragma once

class QPrinter;
class QWidget;

// The printer setup dialog on the given printer: what is chosen there holds for the next job.
// It opens on the destination chosen last, a file included, and its button says what it does.
// True when the user confirmed it; cancelled, the printer's destination is as it was.
bool ExecutePrinterSetup(QPrinter& printer, QWidget* parent);
