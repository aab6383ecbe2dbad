#pragma once

#include "core/journal/JournalCode.h"
#include "platform/Form.h"

class QLabel;
class QLineEdit;
class TJournalRunner;
class TShadeButton;

// The journal code prompt; its caption is set by each caller. The code it shows and sets is
// the journal's, which keeps it for the run and nowhere else.
class TfrmCode : public Form {
    Q_OBJECT
public:
    explicit TfrmCode(TJournalRunner& journal);

    // Shows the code in force for editing; true when the window was left with OK, which makes
    // the edited text the code.
    bool AskJournalCode(const QString& caption, const QString& label);
    const JournalCode& Code() const;

    QLabel* lblIns = nullptr;
    QLineEdit* edCode = nullptr;
    // Shown when typing left characters out of the code: it holds what the journal holds.
    QLabel* lblNota = nullptr;
    TShadeButton* hbOK = nullptr;
    TShadeButton* hbAnnulla = nullptr;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    TJournalRunner& m_journal;
};
