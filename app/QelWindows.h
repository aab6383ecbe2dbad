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

// The program's seven windows, created once at start-up and kept until it ends.
struct QelWindows {
    TfrmQel* frmQel = nullptr;
    TfrmGiCo* frmGiCo = nullptr;
    TfrmGda* frmGda = nullptr;
    TfrmInf* frmInf = nullptr;
    TfrmSEl* frmSEl = nullptr;
    TfrmOpz* frmOpz = nullptr;
    TfrmCode* frmCode = nullptr;
};

// Creates the windows in their fixed order; the main window first, since the journal window
// reads the book and the menu of the main window as it is created.
QelWindows CreateQelWindows(Application& app, const ProgramFiles& files);
// The same with both files in programDirectory (ending with "/"), as a program run from its
// own folder keeps them.
QelWindows CreateQelWindows(Application& app, const QString& programDirectory);
