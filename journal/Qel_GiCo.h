#pragma once

#include "core/journal/Journal.h"
#include "core/oracle/TextBook.h"
#include "platform/Form.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TBitBtn;
class TJournalList;
class TJournalListModel;
class SignViewState;
class TSignView;
class TSpeedButton;
class TStyleSpeed;
class TfrmCode;
class TfrmSEl;
class TJournalRunner;
class TWaitNote;

// The journal window: it lists the saved readings of the program's journal, shows one of them
// again with all its texts, and deletes them. It reads the signs' texts from the book it is
// given; the journal itself, its code and its file are the runner's.
class TfrmGiCo : public Form {
    Q_OBJECT
public:
    TfrmGiCo(const TextBook& book, TJournalRunner& journal);
    ~TfrmGiCo() override;

    // The prompt that asks for the journal code, created after this window.
    void SetCodePrompt(TfrmCode* frmCode) { m_frmCode = frmCode; }
    // The elementary signs window that "Segni..." opens, created after this window.
    void SetSignsWindow(TfrmSEl* frmSEl) { m_frmSEl = frmSEl; }
    // What the entries' first reading tells when this window asks for it.
    void SetFirstReading(std::function<void(const JournalOutcome&)> done)
    {
        m_firstReading = std::move(done);
    }

    const JournalRecords& Entries() const;

    // Removes the entries at these lines from the file, or deletes it when none is left, and
    // says why when it cannot: a failed write, or a file that no longer holds what the list
    // shows (another copy of the program saved or deleted meanwhile). The list then shows what
    // the file holds. Done in the background; nothing while another operation is under way.
    void RewriteJournal(const std::vector<std::size_t>& lines);

    // One line per entry of the Journal, in its order.
    void FillJournalList();
    // Shows the entry with its question, both signs and their Sentenze, from the Segno.
    void ShowEntry(const JournalEntry& entry);
    // Asks, then removes the selected lines' entries from the file; the list then shows what
    // the file holds, with no line selected and the display panel hidden.
    void DeleteSelectedEntries();

    // The entry the display panel shows, if it shows one.
    const std::optional<JournalEntry>& ShownEntry() const { return m_shown; }
    // The recorded views, as the Tags of pnlR, gbSegno and gbMuda: -1 none, else the Tag of the
    // button that last acted in the group.
    int SignView() const;
    int SegnoView() const;
    int MutaView() const;

    QFrame* Panel1 = nullptr;
    TJournalList* lstGrn = nullptr;
    TBitBtn* bbOk = nullptr;
    TBitBtn* bbElimina = nullptr;
    QFrame* pnlR = nullptr;
    QLineEdit* edGDom = nullptr;
    TSpeedButton* sbCode = nullptr;
    TSpeedButton* sbSeg = nullptr;
    TSpeedButton* sbSegno = nullptr;
    TSpeedButton* sbMuda = nullptr;
    QGroupBox* gbSegno = nullptr;
    QGroupBox* gbMuda = nullptr;
    QLabel* lblS_Su = nullptr;
    QLabel* lblS_Giu = nullptr;
    QLabel* lblS_Int = nullptr;
    QLabel* lblM_Su = nullptr;
    QLabel* lblM_Giu = nullptr;
    QLabel* lblM_Int = nullptr;
    TSpeedButton* sbS_Sen = nullptr;
    TSpeedButton* sbS_Imm = nullptr;
    TSpeedButton* sbSem = nullptr;
    TSpeedButton* sbM_Sen = nullptr;
    TSpeedButton* sbM_Imm = nullptr;
    QPlainTextEdit* mmSegno = nullptr;
    QPlainTextEdit* mmMuda = nullptr;
    QGroupBox* gbSemi = nullptr;
    // ssSeme_1 ("inizio") to StyleSpeed5 ("fine"), by Tag - 1.
    std::array<TStyleSpeed*, kLineCount> ssSeme{};
    // Says that another copy of the program holds the journal, while a deletion waits for it.
    TWaitNote* WaitNote = nullptr;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void BuildList();
    void BuildDisplay();
    const SignViewState& ViewState() const;
    void HideEntry();
    void Deleted(const JournalOutcome& outcome);
    void JournalWaiting(bool waiting);

    void FormActivate();
    void FormHide();
    void lstGrnClick();
    void sbSegClick();
    void sbCodeClick();
    void ShowQuestion();

    const TextBook& m_book;
    TJournalRunner& m_journal;
    std::function<void(const JournalOutcome&)> m_firstReading;
    TfrmCode* m_frmCode = nullptr;
    TfrmSEl* m_frmSEl = nullptr;
    TJournalListModel* m_lines = nullptr;
    // The view's queries read into this window's own block, never the main window's.
    TextBlock m_block{};
    TSignView* m_view = nullptr;
    std::optional<JournalEntry> m_shown;
    std::size_t m_deleting = 0; // entries the deletion under way removes
};
