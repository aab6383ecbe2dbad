#include "journal/Qel_GiCo.h"

#include "app/Edition.h"
#include "app/Qel_Main.h"
#include "journal/JournalCode.h"
#include "journal/Qel_code.h"
#include "platform/Dialogs.h"
#include "platform/ProgramDirectory.h"
#include "platform/Text.h"

#include <QAction>

#include <signal.h>

namespace {

CivilDateTime ToCivil(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

QString FileMessage(const QString& path, const char* text)
{
    return path + QLatin1Char('\r') + QLatin1String(text);
}

} // namespace

TfrmGiCo::TfrmGiCo(TfrmQel& main) : m_main(main), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmGiCo"));
    SetClientSize(510, 403);
    FormCreate();
}

void TfrmGiCo::FormCreate()
{
    // A file size limit then makes a journal write fail with its message instead of ending the
    // program with the reading unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    SetCaption(QelCaption(QStringLiteral("Giornale")));
    LoadJournal();
}

QString TfrmGiCo::JournalPath() const
{
    return m_main.ProgramDirectoryPath() + QStringLiteral("QEL.LOG");
}

void TfrmGiCo::SetJournalCommand()
{
    if (m_main.mnuG)
        m_main.mnuG->setEnabled(!m_journal.empty());
}

void TfrmGiCo::LoadJournal()
{
    m_journal.clear();
    const QString path = JournalPath();
    JournalLoad load = ReadJournalFile(ToFsPath(path));
    // Without a file the journal command keeps its state.
    if (load.status == JournalLoadStatus::NoFile)
        return;
    m_journal = std::move(load.entries);
    if (load.status == JournalLoadStatus::ReadError)
        ShowMessage(FileMessage(path, "Errore nella lettura."));
    SetJournalCommand();
}

bool TfrmGiCo::SaveReading(const Reading& reading, const QString& question)
{
    const bool ok =
        m_frmCode && m_frmCode->AskJournalCode(QStringLiteral("Codice giornale"), QStringLiteral("Nuovo:"));
    const JournalCode code = m_frmCode ? m_frmCode->Code() : JournalCode();

    const double savedAt = SavedAtFromCivil(ToCivil(m_clock()));
    m_journal.push_back(MakeJournalEntry(reading, ApplyJournalCode(code, FromQString(question)), savedAt));

    const QString path = JournalPath();
    const bool written = AppendJournalEntry(ToFsPath(path), m_journal.back()) == JournalWriteStatus::Written;
    if (!written) {
        // The Journal lists only what the file holds, and "Salva" stays enabled: the reading
        // is still on screen and can be saved once the cause is mended.
        m_journal.pop_back();
        ShowMessage(FileMessage(path, "Errore nella scrittura."));
    }
    SetJournalCommand();
    return ok && written;
}

void TfrmGiCo::RewriteJournal()
{
    const QString path = JournalPath();
    if (RewriteJournalFile(ToFsPath(path), m_journal) != JournalWriteStatus::Written)
        ShowWarning(FileMessage(path, "Errore nella scrittura."));
}
