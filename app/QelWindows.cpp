#include "app/QelWindows.h"

#include "app/Qel_Main.h"
#include "art/AppIcon.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include <QApplication>

QelWindows CreateQelWindows(Application& app, const QString& programDirectory)
{
    QelWindows w;
    QApplication::setWindowIcon(QelIcon());
    w.frmQel = app.CreateForm<TfrmQel>(programDirectory);
    w.frmGiCo = app.CreateForm<TfrmGiCo>(w.frmQel->Book(), w.frmQel->ProgramDirectoryPath());
    // The journal was read as its window was made: "Giornale..." as it found it, then as it
    // tells.
    if (const std::optional<bool> command = w.frmGiCo->JournalCommand())
        w.frmQel->SetJournalCommand(*command);
    QObject::connect(w.frmGiCo, &TfrmGiCo::JournalCommandChanged, w.frmQel, &TfrmQel::SetJournalCommand);
    w.frmGda = app.CreateForm<TfrmGda>();
    w.frmInf = app.CreateForm<TfrmInf>();
    w.frmSEl = app.CreateForm<TfrmSEl>();
    w.frmOpz = app.CreateForm<TfrmOpz>();
    w.frmCode = app.CreateForm<TfrmCode>();
    w.frmGiCo->SetCodePrompt(w.frmCode);
    w.frmGiCo->SetSignsWindow(w.frmSEl);
    w.frmQel->SetWindows(w);
    w.frmQel->SetJournal(w.frmGiCo);
    return w;
}
