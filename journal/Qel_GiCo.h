#pragma once

#include "core/journal/JournalFile.h"
#include "core/oracle/TextBook.h"
#include "journal/ReadingJournal.h"
#include "platform/Form.h"

#include <QDateTime>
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

// The journal window. It owns the Journal, loaded from QEL.LOG as the window is created; it
// lists the saved readings, shows one of them again with all its texts, and deletes them.
// It reads the signs' texts from the book it is given and keeps the journal at journalPath.
class TfrmGiCo : public Form, public ReadingJournal {
    Q_OBJECT
public:
    TfrmGiCo(const TextBook& book, const QString& journalPath);
    ~TfrmGiCo() override;

    // The prompt that asks for the journal code, created after this window.
    void SetCodePrompt(TfrmCode* frmCode) { m_frmCode = frmCode; }
    // The elementary signs window that "Segni..." opens, created after this window.
    void SetSignsWindow(TfrmSEl* frmSEl) { m_frmSEl = frmSEl; }
    // Where the time of saving comes from; the local clock unless a test fixes it.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const Journal& Entries() const { return m_journal; }
    Journal& Entries() { return m_journal; }
    // QEL.LOG, beside the program or in the user's data folder, as the windows were made.
    const QString& JournalPath() const { return m_journalPath; }

    // Replaces the Journal with what the file holds.
    void LoadJournal();
    // Asks for the code, then stores the reading with the question scrambled; true when the
    // code prompt was left with OK and the reading is in the file. After Annulla the reading
    // is saved all the same; after a failed write it is in neither the file nor the Journal.
    bool SaveReading(const Reading& reading, const QString& question) override;
    // Removes the entries at these lines from the file, or deletes it when none is left, and
    // says why when it cannot: a failed write, or a file that no longer holds what the list
    // shows (another copy of the program saved or deleted meanwhile). The Journal is not
    // touched: the caller loads it again, to show what the file holds.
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

    // Whether "Giornale..." should be enabled, as last told; none before a journal was read.
    std::optional<bool> JournalCommand() const { return m_journalCommand; }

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

signals:
    // "Giornale..." should be enabled exactly when the Journal holds entries.
    void JournalCommandChanged(bool enabled);

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void BuildList();
    void BuildDisplay();
    void SetJournalCommand();
    const SignViewState& ViewState() const;

    void FormActivate();
    void FormHide();
    void lstGrnClick();
    void sbSegClick();
    void sbCodeClick();
    void ShowQuestion();

    const TextBook& m_book;
    QString m_journalPath;
    std::optional<bool> m_journalCommand;
    TfrmCode* m_frmCode = nullptr;
    TfrmSEl* m_frmSEl = nullptr;
    std::function<QDateTime()> m_clock;
    Journal m_journal;
    // What the Journal was read from: a deletion goes ahead only while the file still holds it.
    JournalStamp m_stamp;
    TJournalListModel* m_lines = nullptr;
    // The view's queries read into this window's own block, never the main window's.
    TextBlock m_block{};
    TSignView* m_view = nullptr;
    std::optional<JournalEntry> m_shown;
};
