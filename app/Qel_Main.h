#pragma once

#include "app/QelWindows.h"
#include "controls/ShadeBtn.h"
#include "controls/ShadePnl.h"
#include "controls/ShadeSpd.h"
#include "core/oracle/Deck.h"
#include "core/oracle/TextBook.h"
#include "platform/Form.h"
#include "platform/Printer.h"

#include <QDateTime>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;
class TImage;
class TReadingView;
class TypedTextValidator;
class TJournalRunner;
class TWaitNote;

// The main window: the question, the deal, the reading.
class TfrmQel : public Form {
    Q_OBJECT
public:
    // bookPath: where QEL.TXT is read from.
    explicit TfrmQel(QString bookPath);
    ~TfrmQel() override;

    const QString& BookPath() const { return m_bookPath; }
    const TextBook& Book() const { return m_book; }
    // Reads the book unless it has been read: just after the first paint, or at a deal before
    // it. False when this reading found it missing or unreadable (and said so).
    bool EnsureTextBook();
    Reading& CurrentReading() { return m_reading; }
    TextBlock& Block() { return m_block; }
    TReadingView& View()
    {
        EnsureReadingPanel();
        return *m_view;
    }
    // The reading panel and its view, built at the first deal: hidden until a reading is
    // finished, the first paint does not need them. Whoever needs them sooner builds them.
    void EnsureReadingPanel();
    // A finished reading is on screen.
    bool Finished() const;

    // The program's printer, for every printout of the run.
    TPrinter& Printer() { return m_printer; }

    // The other windows, known once they all exist: the menu and the title row show them.
    void SetWindows(const QelWindows& windows) { m_windows = windows; }
    // Where "Salva" keeps the reading.
    void SetJournal(TJournalRunner* journal);
    // Where the shuffle's randomness comes from; the clock's, unless a test deals chosen cards.
    void SetRandom(RandomSource& random) { m_random = &random; }
    // Where the time of saving comes from; the local clock unless a test fixes it.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Asks for the journal code, then saves the reading with its question scrambled, in the
    // background. True when the code prompt was left with OK; `saved` is told, once the save
    // has ended and its messages are shown, whether both the prompt was left with OK and the
    // reading is in the file.
    bool SaveReading(const Reading& reading, const QString& question, std::function<void(bool)> saved = {});
    // "Giornale...", as the journal window tells it.
    void SetJournalCommand(bool enabled);

    QWidget* pnlD = nullptr;
    TShadePanel* hpnlCpn = nullptr;
    TShadeSpeed* hbHlp = nullptr;
    TShadeSpeed* hbInf = nullptr;
    TShadeSpeed* hbEsc = nullptr;
    TShadeButton* hbQel = nullptr;
    QLineEdit* edD = nullptr;
    QWidget* pnlManoC = nullptr;
    // Beside the cards: which characters typing left out of the question, since the journal
    // cannot hold them; empty and hidden otherwise.
    QLabel* lblNota = nullptr;
    // img_1 ... img_6, left to right; a slot's Tag is -1 face down, else the card it shows.
    std::array<TImage*, kLineCount> img{};
    QWidget* pnlManoL = nullptr;
    // lblG_1 "inizio" ... Label5 "fine": the label of line position k is lblPos[k].
    std::array<QLabel*, kLineCount> lblPos{};
    QWidget* pnlR = nullptr;
    TShadeButton* hbFinito = nullptr;
    TShadeButton* hbSalva = nullptr;
    TShadeButton* hbStampa = nullptr;
    // Says that another copy of the program holds the journal, while a save waits for it.
    TWaitNote* WaitNote = nullptr;
    QWidget* pnlCarte = nullptr;
    // Image9 ... Image32: the face of card c is pnlCarte's picture c; made at the first turn.
    std::array<TImage*, kDeckSize> faces{};

    QMenu* popOpz = nullptr;
    QAction* mnuOpz = nullptr;
    QAction* mnuG = nullptr;
    QAction* mnuS = nullptr;
    QAction* mnuM = nullptr;
    QAction* mnuStampa = nullptr;
    QAction* Imposta = nullptr;
    QAction* mnuA = nullptr;
    QAction* mnuI = nullptr;
    QAction* mnuE = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormCreate();
    void ShowBookMissing();
    void BuildSlots();
    void BuildFaces();
    void BuildReadingPanel();
    void BuildMenu();
    QAction* MenuItem(const char* name, const QString& caption, const QString& shortcut);

    void hbQelClick();
    void edDKeyDown();
    void QuestionOmitted(const QString& characters);
    void ShowQuestionNote();
    void img_1Click(TImage* slot);
    // The slots from the keyboard: Left and Right (Home, End) move between them, Space or
    // Enter turns the one that has the focus. Tab reaches the row at one slot, the last one
    // the keyboard was on.
    bool SlotKey(TImage* slot, const QKeyEvent* event);
    void FocusSlot(int index);
    void SetSlotTabStop(int index);
    void DealBacks(const QPixmap& backPicture);
    bool TurnCard(TImage* slot);
    // Card c's face from pnlCarte, drawn there on first use.
    QPixmap FacePicture(int card);
    void ShowReading();
    void hbFinitoClick();
    void hbSalvaClick();
    void ShowWaitNote();
    void hbStampaClick();
    void mnuStampaClick();
    void PrintEnded(JobEnd end);
    void popOpzPopup();
    // "Stampa" (menu and button) and "Imposta...", as the reading and the printer allow.
    void ShowPrintCommands();
    void mnuGClick();
    void mnuSClick();
    void mnuMClick();
    void ImpostaClick();
    void mnuAClick();
    void mnuIClick();
    void mnuEClick();
    void hbHlpClick();
    void hbInfClick();
    void hbEscClick();

    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_bookPath;
    bool m_bookPending = false; // there at start-up, not read yet
    TextBook m_book;
    TextBlock m_block;
    Reading m_reading;
    ClockRandom m_clockRandom;
    RandomSource* m_random = &m_clockRandom;
    std::function<QDateTime()> m_clock;
    // Counts the deals: a save that ends after "Finito" leaves the next reading's "Salva" alone.
    unsigned m_deal = 0;
    // Saves asked for and not yet ended.
    int m_saving = 0;
    TReadingView* m_view = nullptr;
    TypedTextValidator* m_questionTyping = nullptr;
    QString m_omitted;                     // left out of the question since it was last empty
    std::unique_ptr<QWidget> m_faceHolder; // pnlCarte, which has no parent
    TPrinter m_printer;
    QString m_savedCaption; // the caption to give back when a printout ends
    QelWindows m_windows;
    TJournalRunner* m_journal = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
