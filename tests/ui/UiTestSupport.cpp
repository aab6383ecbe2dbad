/*
 * Gives the window tests a program to drive: a temporary program folder, the real windows started
 * over it, a card source that can be told what to deal, and scripts that answer modal windows. A
 * test fills the folder first, since StartProgram creates the windows over what is there, then
 * calls helpers such as Deal and Finish that act by mouse clicks. DealtCards feeds the main
 * window's shuffle, so the cards must be asked for before the click that deals. ModalScript runs
 * on a timer inside whatever event loop is waiting, and the scripts alive share one stack of which
 * the newest answers.
 */
#include "UiTestSupport.h"

#include "app/Qel_Main.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"
#include "journal/Qel_code.h"
#include "platform/Image.h"
#include "windows/Qel_Gda.h"
#include "windows/Qel_Inf.h"
#include "windows/Qel_Opz.h"
#include "windows/Qel_Sel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
// At namespace scope these outlive each application object built over them; Qt's application
// classes keep using argc and argv as long as they live.
int g_argc = 1;
char g_name[] = "qel";
char* g_argv[] = {g_name, nullptr};
} // namespace

ProgramFolder::ProgramFolder(const QString& subfolder)
{
    EXPECT_TRUE(m_dir.isValid());
    // The closing slash is part of the path, so the Put methods can append a bare file name.
    m_path = m_dir.path() + QLatin1Char('/');
    if (!subfolder.isEmpty()) {
        m_path += subfolder + QLatin1Char('/');
        EXPECT_TRUE(QDir().mkpath(m_path));
    }
}

QString ProgramFolder::Path() const
{
    return m_path;
}

void ProgramFolder::PutBook(const QString& source)
{
    // QFile::copy refuses to overwrite, so a second book in the same folder fails the test.
    ASSERT_TRUE(QFile::copy(source, Path() + QStringLiteral("QEL.TXT")));
}

void ProgramFolder::PutFile(const QString& name, const QByteArray& bytes)
{
    QFile file(Path() + name);
    // WriteOnly truncates: putting a name again replaces the earlier file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void ProgramFolder::PutJournal(const std::vector<JournalEntry>& entries)
{
    QByteArray bytes;
    for (const JournalEntry& e : entries) {
        const JournalRecord r = EncodeJournalEntry(e);
        bytes.append(reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size()));
    }
    PutFile(QStringLiteral("QEL.LOG"), bytes);
}

void DealtCards::Seed()
{
    m_call = 0;
    // Taking m_top empties it, so a request serves one shuffle; without a new Next the following
    // Seed leaves m_dealing empty and Below turns random.
    m_dealing = std::exchange(m_top, {});
    for (int i = 0; i < kDeckSize; ++i)
        m_deck[static_cast<std::size_t>(i)] = static_cast<Card>(i);
}

// Steers a shuffle that swaps each place with the place returned here, while m_deck mirrors its
// swaps. Returning the place itself is a swap that changes nothing. With cards 7 and 0 asked for,
// call 216 (pass 9, place 0) finds 7 at index 7 and returns 7; the swap moves 0 there, so call 217
// returns 7 again.
int DealtCards::Below(int n)
{
    if (m_dealing.empty())
        return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
    // The shuffle's ten passes over the 24 places: the first nine leave every card where it
    // is, the last brings each card asked for to its place.
    const int pass = m_call / kDeckSize;
    const int place = m_call % kDeckSize;
    ++m_call;
    if (pass < 9 || place >= static_cast<int>(m_dealing.size()))
        return place;
    // Each card must be in the deck and asked for once: a repeat would be found at its earlier
    // place and pulled out of it.
    const auto from = std::find(m_deck.begin(), m_deck.end(), m_dealing[static_cast<std::size_t>(place)]);
    const int r = static_cast<int>(from - m_deck.begin());
    std::swap(m_deck[static_cast<std::size_t>(place)], *from);
    return r;
}

void ProgramWindows::StartProgram(bool waitForJournal)
{
    // The assignment builds the new application before freeing an old one, and Qt allows one at a
    // time, so a running program has to go through EndProgram first.
    app = std::make_unique<Application>(g_argc, g_argv);
    w = CreateQelWindows(*app, folder.Path());
    main().SetRandom(cards);
    if (waitForJournal)
        WaitForJournal();
}

std::vector<Form*> ProgramWindows::Windows() const
{
    return {w.frmQel, w.frmGiCo, w.frmGda, w.frmInf, w.frmSEl, w.frmOpz, w.frmCode};
}

void ProgramWindows::WaitForJournal()
{
    // As the main window's first paint does: the book and the entries are read.
    main().EnsureTextBook();
    runner().ReadEntries(w.frmQel, {});
    ASSERT_TRUE(runner().WaitUntilIdle()) << "the journal's work never ended";
}

bool ProgramWindows::SaveReading(const Reading& reading, const QString& question)
{
    // Empty means the callback has not run, which a plain bool could not tell from a save that was
    // refused. The wait below runs the event loop, so a ModalScript can answer the code prompt
    // meanwhile.
    std::optional<bool> saved;
    main().SaveReading(reading, question, [&saved](bool done) { saved = done; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 30000)) << "the save never ended";
    return saved.value_or(false);
}

void ProgramWindows::EndProgram()
{
    // The windows go before the application, because widgets must not outlive it.
    w = {};
    app.reset();
}

void ProgramWindows::RestartProgram()
{
    EndProgram();
    StartProgram();
}

void ProgramWindows::ShowMain()
{
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
}

void ProgramWindows::Deal(const std::vector<Card>& six)
{
    // Must precede the click: the shuffle's Seed picks the request up.
    cards.Next(six);
    Click(main().hbQel);
    const Deck& deck = main().CurrentReading().deck;
    EXPECT_TRUE(std::equal(six.begin(), six.end(), deck.begin())) << "the cards asked for were not dealt";
}

void ProgramWindows::Finish(const std::vector<Card>& six)
{
    Deal(six);
    for (TImage* slot : main().img)
        Click(slot);
    ASSERT_TRUE(main().Finished());
}

void Click(QWidget* widget, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, widget->rect().center());
}

ModalStep Press(const QString& buttonName)
{
    // The button is looked up when the step runs, since the window does not exist yet when the
    // test writes its script.
    return [buttonName](QWidget* modal) {
        auto* button = modal->findChild<QWidget*>(buttonName);
        ASSERT_NE(button, nullptr) << "no button " << buttonName.toStdString() << " in \""
                                   << modal->windowTitle().toStdString() << '"';
        if (auto* standard = qobject_cast<QAbstractButton*>(button))
            standard->click();
        else
            Click(button);
    };
}

ModalStep CloseUnanswered()
{
    return [](QWidget* modal) { modal->close(); };
}

namespace {
// The scripts alive, the newest last.
std::vector<ModalScript*>& Scripts()
{
    // Used as a stack: a script made inside another's step goes on top and the one below rests
    // until it is gone.
    static std::vector<ModalScript*> scripts;
    return scripts;
}

void CloseAnyway(QWidget* modal)
{
    modal->close();
    // A box whose buttons all answer cannot be closed: it is left as Esc would leave it.
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
        dialog->reject();
}
} // namespace

ModalScript::ModalScript(std::initializer_list<ModalStep> steps) : m_steps(steps), m_required(steps.size())
{
    Scripts().push_back(this);
    // The timer also fires in the nested loop of a modal exec(), which is how a script acts while
    // the test's own call is still blocked.
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

ModalScript::~ModalScript()
{
    // Off the stack first, so the script below answers again. The subtraction in the message is
    // evaluated just on failure, when m_next is below m_required: three steps and one window give
    // "2 of 3".
    std::erase(Scripts(), this);
    EXPECT_TRUE(Done()) << m_required - m_next << " of " << m_required
                        << " windows the script waited for never came";
}

ModalScript& ModalScript::Then(ModalStep step)
{
    // The two are equal until ThenIfAny adds a step that is not counted. A later Then would count
    // that one as required too.
    EXPECT_EQ(m_required, m_steps.size()) << "a step after the one that may not come";
    m_steps.push_back(std::move(step));
    m_required = m_steps.size();
    return *this;
}

ModalScript& ModalScript::ThenIfAny(ModalStep step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

QString ModalScript::Text(std::size_t window) const
{
    return window < m_seen.size() ? m_seen[window].text : QString();
}

QString ModalScript::Title(std::size_t window) const
{
    return window < m_seen.size() ? m_seen[window].title : QString();
}

void ModalScript::Poll()
{
    if (Scripts().empty() || Scripts().back() != this)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // A window stays the active modal one while its step runs; without this check every tick would
    // spend another step on it.
    if (std::find(m_answering.begin(), m_answering.end(), modal) != m_answering.end())
        return;
    ModalSeen seen{modal->windowTitle(), {}};
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        seen.text = box->text();
    m_seen.push_back(seen);
    ModalStep step;
    // m_next advances when the window comes, not when it is answered. With no step left, step
    // stays empty and Answer just closes the window.
    if (m_next < m_steps.size()) {
        step = m_steps[m_next++];
    } else {
        ADD_FAILURE() << "a window the script did not expect: \"" << seen.title.toStdString() << "\" "
                      << seen.text.toStdString();
    }
    m_answering.emplace_back(modal);
    // The step runs outside this timer's handler, which is not run again while it runs: a
    // window the step opens and waits in is then answered too.
    QTimer::singleShot(0, &m_timer, [this, modal = QPointer<QWidget>(modal), step] { Answer(modal, step); });
}

void ModalScript::Answer(QPointer<QWidget> modal, const ModalStep& step)
{
    if (modal && modal->isVisible() && step) {
        // As a window manager would: a box shown over the shown main window may stay inactive.
        if (!modal->isActiveWindow())
            modal->activateWindow();
        (void)QTest::qWaitForWindowActive(modal, 1000);
        step(modal);
    }
    // The step may have closed or even deleted the window, in which case the QPointer is null, so
    // it is tested again.
    if (modal && modal->isVisible())
        CloseAnyway(modal);
    // Lets the same window object get a new step if it is shown again. A deleted window's entry
    // has become null and equals the null modal, so it goes as well.
    std::erase(m_answering, modal);
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // Only the soft limit is lowered; the hard one stays, so the destructor can raise the soft
    // limit again without privileges.
    const rlimit lim{limit, m_old.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
}

JournalEntry SavedJourney()
{
    // The suits are those of kMoving, and the indices are one less than its sections: 26 for [27],
    // 11 for [12].
    JournalEntry entry;
    entry.SavedAt = 739000.5;
    entry.Question = "viaggio";
    entry.SignIndex = 26;
    entry.ChangedIndex = 11;
    entry.Moving = true;
    entry.SuitNames = {"Cuori", "Quadri", "Picche", "Quadri", "Fiori", "Picche"};
    return entry;
}

Reading FinishedReading()
{
    Reading r;
    // Six turned cards make the reading complete; moving agrees with the Cuori at positions 0 and
    // 5 and the Fiori at 2.
    r.turnedCount = 6;
    r.signIndex = 42;
    r.changedIndex = 11;
    r.moving = true;
    r.suitNames = {"Cuori", "Quadri", "Fiori", "Picche", "Quadri", "Cuori"};
    return r;
}
