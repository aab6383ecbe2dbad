#pragma once

#include "app/QelWindows.h"
#include "core/journal/JournalFile.h"
#include "core/oracle/Deck.h"
#include "platform/Application.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <Qt>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

class Form;

class QWidget;
class TJournalRunner;

// Failures then show the texts themselves.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The shipped book, and the small one whose texts the tests quote.
inline const QString kShippedBook = QStringLiteral(QEL_BOOK);
inline const QString kMiniBook = QStringLiteral(QEL_FIXTURES "/mini.txt");

// A program directory of its own for one test, optionally with a text book in it.
class ProgramFolder {
public:
    // The program directory is a folder of that name inside the temporary one, when given.
    explicit ProgramFolder(const QString& subfolder = {});
    QString Path() const; // ends with "/"
    void PutBook(const QString& source);
    void PutFile(const QString& name, const QByteArray& bytes);
    // QEL.LOG holding these entries, in order.
    void PutJournal(const std::vector<JournalEntry>& entries);

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A random source that deals the cards asked for: the next shuffle puts them at the top of the
// deck, in order, the rest after them. Without cards asked for it shuffles at random.
class DealtCards final : public RandomSource {
public:
    void Next(std::vector<Card> top) { m_top = std::move(top); }
    void Seed() override;
    int Below(int n) override;

private:
    std::vector<Card> m_top;
    std::vector<Card> m_dealing; // the cards of the shuffle under way
    Deck m_deck{};               // the deck as the shuffle under way has it
    int m_call = 0;
    std::mt19937 m_engine{20270102};
};

// The program as start-up makes it: the application object and its seven windows, over a
// program folder of their own.
class ProgramWindows {
public:
    explicit ProgramWindows(const QString& subfolder = {}) : folder(subfolder) {}
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;
    virtual ~ProgramWindows() = default;

    // Creates the windows over what the folder holds now, as the program's start-up does, and
    // waits until the journal has been read, unless told not to.
    void StartProgram(bool waitForJournal = true);
    // Ends the program, its windows freed, and starts it again on the same folder.
    void RestartProgram();
    void EndProgram();
    // The main window shown, as the message loop shows it.
    void ShowMain();

    TfrmQel& main() const { return *w.frmQel; }
    TJournalRunner& runner() const { return *w.journal; }
    // The seven windows, in the order start-up makes them.
    std::vector<Form*> Windows() const;
    // Waits until the journal's operations have all ended.
    void WaitForJournal();
    // As "Salva" does it, with the main window's code prompt (for a script to answer): true when
    // the prompt was left with OK and the reading is in the file, once the save has ended.
    bool SaveReading(const Reading& reading, const QString& question);

    // "Dai carte", the given cards dealt first.
    void Deal(const std::vector<Card>& six);
    // Dealt so, then the six cards turned from the left.
    void Finish(const std::vector<Card>& six);

    ProgramFolder folder;
    std::unique_ptr<Application> app;
    QelWindows w;
    DealtCards cards;
};

// A test on the program's windows over the shipped book, the main window shown.
class ProgramTest : public ::testing::Test, public ProgramWindows {
protected:
    void SetUp() override
    {
        folder.PutBook(kShippedBook);
        StartProgram();
        ShowMain();
    }
};

// A card by its suit and its rank from 0 (the eight) to 5 (the king).
constexpr Card Of(Suit suit, int rank)
{
    return static_cast<Card>(static_cast<int>(suit) * 6 + rank);
}

// A reading with all six cards turned, as the journal saves it: Segno 42, Mutamento 11, lines
// moving.
Reading FinishedReading();

// An entry as a save leaves it in the file: the question "viaggio" in clear, Segno 26 and
// Mutamento 11, lines moving.
JournalEntry SavedJourney();

// Two moving lines (Cuori at position 0, Fiori at 4), four still ones: lines 0,1,0,1,1,0 from
// the bottom, section [27], sign 47; after the change 1,1,0,1,0,0, section [12], sign 54.
inline const std::vector<Card> kMoving{Of(Suit::Cuori, 0),  Of(Suit::Quadri, 1), Of(Suit::Picche, 2),
                                       Of(Suit::Quadri, 3), Of(Suit::Fiori, 4),  Of(Suit::Picche, 5)};

// A left click at the middle of the widget.
void Click(QWidget* widget, Qt::KeyboardModifiers modifiers = {});

// What a modal window showed when it came up.
struct ModalSeen {
    QString title;
    QString text; // a message box's text
};

// What to do with one modal window; whatever it leaves open is closed after it.
using ModalStep = std::function<void(QWidget* modal)>;

// Clicks the window's button of that object name (a standard button or one of the program's
// own); a window without it fails the test.
ModalStep Press(const QString& buttonName);
// Leaves the window without an answer, as its close box does.
ModalStep CloseUnanswered();

// Answers the modal windows that come up while it lives, one step each in the order given, and
// notes what each showed. A window that comes when no step is left fails the test and is
// closed, so that the test cannot hang on it; a step whose window never came fails the test
// when the script ends. The newest script alive answers: a step may make a script of its own.
class ModalScript {
public:
    ModalScript(std::initializer_list<ModalStep> steps = {});
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& Then(ModalStep step);
    ModalScript& Press(const QString& buttonName) { return Then(::Press(buttonName)); }
    // A last step for a window that may or may not come, where the test cannot know which.
    ModalScript& ThenIfAny(ModalStep step);

    // Every step but the one that may not come has had its window.
    bool Done() const { return m_next >= m_required; }
    const std::vector<ModalSeen>& Seen() const { return m_seen; }
    // What the window of that place showed; empty when none came.
    QString Text(std::size_t window = 0) const;
    QString Title(std::size_t window = 0) const;

private:
    void Poll();
    void Answer(QPointer<QWidget> modal, const ModalStep& step);

    QTimer m_timer;
    std::vector<ModalStep> m_steps;
    std::size_t m_required = 0; // the steps whose windows must come
    std::size_t m_next = 0;
    std::vector<ModalSeen> m_seen;
    // The windows whose step runs now; a step may wait in a window it opened.
    std::vector<QPointer<QWidget>> m_answering;
};

// Files may grow only to limit bytes while it lives, as with a full quota. The program ignores
// the signal that would otherwise end it, so the write gets an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};
