#include "app/QelWindows.h"

#include "app/Qel_Main.h"
#include "art/AppIcon.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include <QFile>

#include <filesystem>
#include <memory>
#include <utility>

QelWindows CreateQelWindows(Application& app, const QString& programDirectory)
{
    const std::string folder = QFile::encodeName(programDirectory).toStdString();
    return CreateQelWindows(app, LocateProgramFiles(FileLayout::BesideProgram, folder, {}, nullptr, nullptr));
}

QelWindows CreateQelWindows(Application& app, const ProgramFiles& files)
{
    QelWindows w;
    w.frmQel = app.CreateForm<TfrmQel>(QFile::decodeName(files.bookPath.c_str()));
    w.journal = new TJournalRunner(files.journalPath, w.frmQel);
    QObject::connect(w.journal, &TJournalRunner::CommandChanged, w.frmQel, &TfrmQel::SetJournalCommand);
    w.frmGiCo = app.CreateForm<TfrmGiCo>(w.frmQel->Book(), *w.journal);
    w.frmGda = app.CreateForm<TfrmGda>();
    w.frmInf = app.CreateForm<TfrmInf>();
    w.frmSEl = app.CreateForm<TfrmSEl>();
    w.frmOpz = app.CreateForm<TfrmOpz>();
    w.frmCode = app.CreateForm<TfrmCode>(*w.journal);
    w.frmGiCo->SetCodePrompt(w.frmCode);
    w.frmGiCo->SetSignsWindow(w.frmSEl);
    w.frmQel->SetWindows(w);
    w.frmQel->SetJournal(w.journal);
    app.SetWindowIcon(QelIcon());
    // Before anything is read from it or written to it.
    if (files.privateJournalFolder)
        TightenPrivateFolder(std::filesystem::path(files.journalPath).parent_path().string());
    TJournalRunner* journal = w.journal;
    Application* application = &app;
    TfrmQel* frmQel = w.frmQel;
    // The book just after the first paint, and so what it has to say before the journal's word.
    app.AfterFirstPaint(frmQel, [frmQel] { frmQel->EnsureTextBook(); });
    // Start-up learns only what it must: whether "Giornale..." is enabled and whether the file
    // cannot be read. The entries are read once the window is painted; a read error found only
    // then is told then, and one is told once.
    const auto told = std::make_shared<bool>(false);
    const auto tell = [journal, application, told, frmQel](const JournalOutcome& outcome) {
        if (outcome.load != JournalLoadStatus::ReadError || std::exchange(*told, true))
            return;
        const QString message = JournalMessage(journal->Path(), "Errore nella lettura.");
        application->AfterFirstPaint(journal, [message, frmQel] {
            frmQel->EnsureTextBook();
            ShowMessage(message);
        });
    };
    journal->Probe(w.frmQel, tell);
    application->AfterFirstPaint(journal,
                                 [journal, frmQel = w.frmQel, tell] { journal->ReadEntries(frmQel, tell); });
    w.frmGiCo->SetFirstReading(tell);
    return w;
}
