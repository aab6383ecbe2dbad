#pragma once

#include "core/files/ProgramFiles.h"

#include <QString>

class Application;
class TfrmQel;
class TfrmGiCo;
class TfrmGda;
class TfrmInf;
class TfrmSEl;
class TfrmOpz;
class TfrmCode;
class TJournalRunner;

// The program's seven windows, created once at start-up and kept until it ends.
struct QelWindows {
    TfrmQel* frmQel = nullptr;
    TfrmGiCo* frmGiCo = nullptr;
    TfrmGda* frmGda = nullptr;
    TfrmInf* frmInf = nullptr;
    TfrmSEl* frmSEl = nullptr;
    TfrmOpz* frmOpz = nullptr;
    TfrmCode* frmCode = nullptr;
    // The journal they share; the main window's, and freed with it, after the others.
    TJournalRunner* journal = nullptr;
};

// Creates the windows in their fixed order; the main window first, since the journal window
// takes its book. Start-up only looks at the journal ("Giornale..." follows from that); its
// entries are read once the main window has been painted, or when the journal window opens
// first, and a read error is told after that paint.
QelWindows CreateQelWindows(Application& app, const ProgramFiles& files);
// The same with both files in programDirectory (ending with "/"), as a program run from its
// own folder keeps them.
QelWindows CreateQelWindows(Application& app, const QString& programDirectory);
