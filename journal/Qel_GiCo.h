#pragma once

#include "journal/JournalFile.h"
#include "platform/Form.h"

#include <QDateTime>
#include <QString>

#include <functional>

class TfrmQel;
class TfrmCode;

// The journal window. It owns the Journal, loaded from QEL.LOG as the window is created.
class TfrmGiCo : public Form {
    Q_OBJECT
public:
    explicit TfrmGiCo(TfrmQel& main);

    // The prompt that asks for the journal code, created after this window.
    void SetCodePrompt(TfrmCode* frmCode) { m_frmCode = frmCode; }
    // Where the time of saving comes from; the local clock unless a test fixes it.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const Journal& Entries() const { return m_journal; }
    Journal& Entries() { return m_journal; }
    // ProgramDirectory + "QEL.LOG", built anew for every operation.
    QString JournalPath() const;

    // Replaces the Journal with what the file holds.
    void LoadJournal();
    // Asks for the code, then stores the reading with the question scrambled; true when the
    // code prompt was left with OK and the reading is in the file. After Annulla the reading
    // is saved all the same; after a failed write it is in neither the file nor the Journal.
    bool SaveReading(const Reading& reading, const QString& question);
    // Writes the Journal over the file, or deletes the file when the Journal is empty.
    void RewriteJournal();

private:
    void FormCreate();
    void SetJournalCommand();

    TfrmQel& m_main;
    TfrmCode* m_frmCode = nullptr;
    std::function<QDateTime()> m_clock;
    Journal m_journal;
};
