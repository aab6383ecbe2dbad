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

#include <QFile>

QelWindows CreateQelWindows(Application& app, const QString& programDirectory)
{
    const std::string folder = QFile::encodeName(programDirectory).toStdString();
    return CreateQelWindows(app, LocateProgramFiles(FileLayout::BesideProgram, folder, {}, nullptr, nullptr));
}

QelWindows CreateQelWindows(Application& app, const ProgramFiles& files)
{
    QelWindows w;
    w.frmQel = app.CreateForm<TfrmQel>(QFile::decodeName(files.bookPath.c_str()));
    w.frmGiCo = app.CreateForm<TfrmGiCo>(w.frmQel->Book(), QFile::decodeName(files.journalPath.c_str()));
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
    app.SetWindowIcon(QelIcon());
    return w;
}
