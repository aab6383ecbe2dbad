// Thousands of random clicks, keys and commands across the main window and every window it
// opens, with the shipped book and a journal; after each step the main window is in one of
// its states and the journal on disk is the journal in memory.
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "controls/ShadeBtn.h"
#include "controls/ShadeSpd.h"
#include "controls/SpeedButton.h"
#include "controls/TabPanel.h"
#include "core/journal/JournalFile.h"
#include "journal/Qel_GiCo.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "reading/ReadingView.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>

namespace {

// Builds a record wholly from its serial, so the same number gives the same entry in each run.
// Serial 3 gives SavedAt 738003.25, SignIndex 3 and ChangedIndex 21 with Moving true; serial 0
// gives 0 for both indexes, so Moving is false.
JournalEntry Entry(int serial)
{
    JournalEntry e;
    e.SavedAt = 738000.25 + serial;
    e.Question = "domanda " + std::to_string(serial);
    e.SignIndex = static_cast<HexagramIndex>(serial % 64);
    e.ChangedIndex = static_cast<HexagramIndex>((serial * 7) % 64);
    e.Moving = e.SignIndex != e.ChangedIndex;
    static const char* const suits[] = {"Cuori", "Quadri", "Fiori", "Picche"};
    // The suits rotate with the serial: serial 3 starts at "Picche", then wraps to "Cuori" and
    // "Quadri".
    for (std::size_t i = 0; i < e.SuitNames.size(); ++i)
        e.SuitNames[i] = suits[(serial + i) % 4];
    return e;
}

// Qt reports a widget as visible or enabled only if its ancestors are too, so controls on a hidden
// page or in a disabled parent are left out.
bool Usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

// Only where a person could click: on a control that shows.
void ClickCentre(QWidget* w)
{
    // Visibility is the only condition here, unlike Usable: a disabled control is still sent the
    // click.
    if (w->isVisible())
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

class Monkey : public ::testing::Test, public ProgramWindows {
protected:
    void SetUp() override
    {
        folder.PutBook(kShippedBook);
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(AppendJournalEntry(JournalPath(), Entry(i)), JournalWriteStatus::Written);
        StartProgram();
        ShowMain();
        const char* seed = std::getenv("QEL_MONKEY_SEED");
        m_seed = seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20261222u;
        m_random.seed(m_seed);
    }

    void TearDown() override
    {
        // The timer's handlers use this fixture, so it is stopped before the members go. It is
        // null if the test never started it.
        if (m_modalHand)
            m_modalHand->stop();
    }

    std::filesystem::path JournalPath() const
    {
        return (folder.Path() + QStringLiteral("QEL.LOG")).toStdString();
    }

    // Both bounds are inclusive, so Pick(14) gives 0 to 13. n must be at least 1, which is why
    // callers check for empty lists first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Answers whatever modal window or popup is up with a few random moves, then closes it.
    void StartModalHand()
    {
        // A window that runs its own event loop does not return to PlayMain until it closes, so
        // its answers have to come from a timer which that inner loop still serves. The main
        // window owns the timer.
        m_modalHand = new QTimer(&main());
        m_modalHand->setInterval(1);
        // A timer's handler is not run again while it runs: the move goes in a timer of its
        // own, so that this one still answers a window the move opens and waits for.
        QObject::connect(m_modalHand, &QTimer::timeout, m_modalHand, [this] {
            // At most one move waits at a time, however many ticks pass before it runs.
            if (m_movePending)
                return;
            m_movePending = true;
            QTimer::singleShot(0, m_modalHand, [this] {
                // Cleared before the move, not after it: if the move opens another window and
                // waits there, the next tick must be able to queue the move that answers it.
                m_movePending = false;
                PlayWithModal();
            });
        });
        m_modalHand->start();
    }

    void PlayWithModal()
    {
        // A popup takes the input ahead of any modal window beneath it, so it goes first. It is
        // closed without choosing an item.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Counts moves since the last main-window move, over all the modal windows met. Up to 12,
        // a Form is usually played with, with one chance in ten of leaving; from the 13th it gets
        // Esc, so a step cannot go on forever inside one form.
        ++m_modalMoves;
        m_windowsSeen.insert(modal->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            if (!buttons.isEmpty())
                buttons.at(Pick(static_cast<int>(buttons.size())))->click();
            else
                box->reject();
        } else if (m_modalMoves > 12 || Chance(10) || !qobject_cast<Form*>(modal)) {
            // The window's own cancel: Esc, as a user would leave it.
            QTest::keyClick(modal, Qt::Key_Escape);
            // Esc may have closed the window already; close() is for one that stayed up.
            if (modal->isVisible())
                modal->close();
        } else {
            PlayInside(modal);
        }
    }

    void PlayInside(QWidget* window)
    {
        // Gathered afresh for each move, because the last one may have shown, hidden or disabled
        // controls. The search goes down through nested children as well.
        std::vector<QWidget*> targets;
        for (QWidget* c : window->findChildren<QWidget*>()) {
            if (!Usable(c))
                continue;
            if (qobject_cast<TShadeFace*>(c) || qobject_cast<TSpeedButton*>(c) ||
                qobject_cast<QAbstractButton*>(c) || qobject_cast<TImage*>(c) ||
                qobject_cast<TTabPanel*>(c) || qobject_cast<QLineEdit*>(c) ||
                qobject_cast<QAbstractItemView*>(c))
                targets.push_back(c);
        }
        // Pick(0) would ask for the range 0 to -1, which the distribution does not allow.
        if (targets.empty())
            return;
        QWidget* t = targets[static_cast<std::size_t>(Pick(static_cast<int>(targets.size())))];
        if (auto* list = qobject_cast<QAbstractItemView*>(t)) {
            const int rows = list->model() ? list->model()->rowCount() : 0;
            if (rows > 0) {
                const QModelIndex row = list->model()->index(Pick(rows), 0);
                // Item views take mouse input through their viewport, and visualRect is in
                // viewport coordinates, so the click is sent there. About three clicks in ten hold
                // Ctrl, which in an extended selection toggles a row instead of replacing the
                // selection.
                const QRect place = list->visualRect(row);
                if (place.isValid())
                    QTest::mouseClick(list->viewport(), Qt::LeftButton,
                                      Chance(30) ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                                      place.center());
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(t)) {
            // Types the first 1 to 7 characters, so 5 gives "abc x".
            QTest::keyClicks(edit, QString::fromLatin1("abc xyz").left(1 + Pick(7)));
            if (Chance(30))
                QTest::keyClick(edit, Qt::Key_Return);
        } else {
            ClickCentre(t);
        }
    }

    // One move on the main window.
    void PlayMain()
    {
        TReadingView& v = main().View();
        // Cases 1 to 3 share one move, giving the img slots three chances in fourteen, since a
        // reading needs many of those clicks to finish. The value 13 falls to default.
        switch (Pick(14)) {
        case 0:
            ClickCentre(main().hbQel);
            break;
        case 1:
        case 2:
        case 3:
            ClickCentre(main().img[static_cast<std::size_t>(Pick(kLineCount))]);
            break;
        case 4:
            ClickCentre(main().hbFinito);
            break;
        case 5:
            ClickCentre(main().hbSalva);
            break;
        case 6: {
            TShadeSpeed* const views[] = {v.hbSegno, v.hbMuta,  v.hbS_Sen, v.hbS_Imm,
                                          v.hbSem,   v.hbM_Sen, v.hbM_Imm};
            ClickCentre(views[Pick(7)]);
            break;
        }
        case 7:
            ClickCentre(v.hsSeme[static_cast<std::size_t>(Pick(kLineCount))]);
            break;
        case 8:
            QTest::keyClicks(main().edD, QString::fromLatin1("Che sarà?").left(1 + Pick(9)));
            break;
        case 9:
            QTest::keyClick(main().edD, Qt::Key_Return);
            break;
        case 10: {
            // The menu's commands, by their shortcuts; leaving the program is not among them,
            // nor Qt's own printer dialog.
            const char* keys[] = {"Alt+G", "Alt+S", "Alt+M", "Alt+P", "F1", "Alt+I"};
            QTest::keySequence(main().edD, QKeySequence(QString::fromLatin1(keys[Pick(6)])));
            break;
        }
        case 11: {
            // Triggers the actions directly, so these commands are also reached without any key
            // handling.
            QAction* items[] = {main().mnuG,      main().mnuS, main().mnuM,
                                main().mnuStampa, main().mnuA, main().mnuI};
            QAction* item = items[Pick(6)];
            if (item->isEnabled())
                item->trigger();
            break;
        }
        case 12: {
            // The event carries the same point twice, in the panel's coordinates and in the
            // screen's. A popup that it brings up is closed by PlayWithModal.
            QContextMenuEvent event(QContextMenuEvent::Mouse, {5, 5},
                                    main().pnlManoC->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(main().pnlManoC, &event);
            break;
        }
        default:
            ClickCentre(main().hbStampa);
            break;
        }
        // Gives the windows opened by the next main move a full allowance of moves.
        m_modalMoves = 0;
    }

    // The states of the main window: exactly one holds.
    void ExpectAState(int step)
    {
        int turned = 0, shown = 0;
        for (TImage* slot : main().img) {
            shown += slot->isVisible() ? 1 : 0;
            turned += slot->isVisible() && slot->Tag() >= 0 ? 1 : 0;
        }
        const bool ready = shown == 0 && main().hbQel->isEnabled() && !main().pnlR->isVisible() &&
                           !main().pnlManoL->isVisible() && !main().mnuStampa->isEnabled();
        const bool turning = shown == kLineCount && turned < kLineCount && main().hbQel->isEnabled() &&
                             !main().pnlR->isVisible() && !main().pnlManoL->isVisible() &&
                             !main().mnuStampa->isEnabled();
        // While a printout asks the print system, its command waits.
        const bool finished = shown == kLineCount && turned == kLineCount && !main().hbQel->isEnabled() &&
                              main().pnlR->isVisible() && main().pnlManoL->isVisible() &&
                              main().mnuStampa->isEnabled() != main().Printer().Busy();
        ASSERT_EQ(int(ready) + int(turning) + int(finished), 1)
            << "seed " << m_seed << ", step " << step << ": shown " << shown << ", turned " << turned;
        // "Finito" leaves the last reading in memory; a deal starts the count again.
        if (!ready) {
            ASSERT_EQ(turned, main().CurrentReading().turnedCount) << "seed " << m_seed << ", step " << step;
        }
        m_finishedSeen += finished ? 1 : 0;
    }

    void ExpectJournalOnDisk(int step)
    {
        const JournalLoad load = ReadJournalFile(JournalPath());
        ASSERT_NE(load.status, JournalLoadStatus::ReadError) << "seed " << m_seed << ", step " << step;
        ASSERT_TRUE(load.entries == w.frmGiCo->Entries())
            << "seed " << m_seed << ", step " << step << ": file " << load.entries.size() << ", memory "
            << w.frmGiCo->Entries().size();
        // A journal with entries can be opened; once the last is deleted the command keeps its
        // state, so an empty journal may leave it either way.
        if (!w.frmGiCo->Entries().empty()) {
            ASSERT_TRUE(main().mnuG->isEnabled()) << "seed " << m_seed << ", step " << step
                                                  << ": the journal holds entries, \"Giornale...\" is "
                                                  << "disabled";
        }
    }

    std::mt19937 m_random;
    unsigned m_seed = 0;
    QTimer* m_modalHand = nullptr;
    int m_modalMoves = 0;
    bool m_movePending = false;
    // What the run reached, so that a run that never got anywhere does not pass.
    std::set<std::string> m_windowsSeen;
    int m_finishedSeen = 0;
};

TEST_F(Monkey, ThousandsOfRandomMovesKeepTheStatesAndTheJournal)
{
    StartModalHand();
    std::size_t lastSize = w.frmGiCo->Entries().size();
    int saves = 0, deletions = 0;
    const int steps = std::getenv("QEL_MONKEY_STEPS") ? std::atoi(std::getenv("QEL_MONKEY_STEPS")) : 10000;
    for (int step = 0; step < steps; ++step) {
        PlayMain();
        QCoreApplication::processEvents();
        // A save or a deletion ends in the background, its messages answered meanwhile.
        ASSERT_NO_FATAL_FAILURE(WaitForJournal());
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "a window stayed open at step " << step;
        ASSERT_NO_FATAL_FAILURE(ExpectAState(step));
        ASSERT_NO_FATAL_FAILURE(ExpectJournalOnDisk(step));
        ASSERT_TRUE(main().isVisible()) << "the program left at step " << step;
        const std::size_t size = w.frmGiCo->Entries().size();
        saves += size > lastSize ? 1 : 0;
        deletions += size < lastSize ? 1 : 0;
        lastSize = size;
    }
    // Every window the menu opens was played with, readings were finished, and the journal
    // both grew and shrank.
    for (const char* window : {"TfrmGiCo", "TfrmSEl", "TfrmOpz", "TfrmGda", "TfrmInf", "TfrmCode"})
        EXPECT_TRUE(m_windowsSeen.count(window)) << window << " was never opened";
    EXPECT_GT(m_finishedSeen, 0);
    EXPECT_GT(saves, 0);
    EXPECT_GT(deletions, 0);
}

} // namespace
