// Another program holds QEL.LOG (flock -x, as another copy of Qel holds it while it writes):
// start-up, "Salva" and "Elimina" go on without it, the windows answer meanwhile and say what
// they wait for, and the work is done once the journal is free, or told when the wait is given up.
#include "app/Qel_Main.h"
#include "controls/BitBtn.h"
#include "controls/ShadeBtn.h"
#include "controls/WaitNote.h"
#include "journal/JournalList.h"
#include "journal/JournalRunner.h"
#include "journal/Qel_GiCo.h"

#include "UiTestSupport.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

JournalEntry Old(int serial)
{
    JournalEntry e;
    e.SavedAt = 739000.5 + serial;
    e.Question = "vecchia " + std::to_string(serial);
    e.SignIndex = static_cast<HexagramIndex>(serial);
    e.ChangedIndex = e.SignIndex;
    e.SuitNames = {"Quadri", "Picche", "Quadri", "Picche", "Quadri", "Picche"};
    return e;
}

// Whether another process holds a lock on the file that keeps a shared one out.
bool HeldElsewhere(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// `flock -x QEL.LOG sleep SECONDS`, started and waited for until it holds the journal.
class Holder {
public:
    Holder(const QString& path, double seconds)
    {
        m_process.start(QStringLiteral("flock"),
                        {QStringLiteral("-x"), path, QStringLiteral("sleep"), QString::number(seconds)});
        EXPECT_TRUE(m_process.waitForStarted()) << "flock (util-linux) did not start";
        EXPECT_TRUE(QTest::qWaitFor([&] { return HeldElsewhere(path); }, 5000))
            << "flock never held the journal";
    }
    ~Holder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
};

// Counts the turns of the event loop while it lives: a window that waits on the GUI thread
// would stop them.
class LoopTurns {
public:
    LoopTurns()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_turns; });
        m_timer.start(20);
    }
    int Turns() const { return m_turns; }

private:
    QTimer m_timer;
    int m_turns = 0;
};

class JournalWait : public ::testing::Test, public ProgramWindows {
protected:
    void SetUp() override
    {
        folder.PutBook(kShippedBook);
        folder.PutJournal({Old(0), Old(1), Old(2)});
    }
    QString LogPath() const { return folder.Path() + QStringLiteral("QEL.LOG"); }
    qint64 LogSize() const { return QFileInfo(LogPath()).size(); }
    bool Shows(TWaitNote* note) const { return note->isVisible(); }
    // The note as a screen reader finds it.
    static QString ReadNote(TWaitNote* note)
    {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(note);
        return read && !read->state().invisible ? read->text(QAccessible::Name) : QString();
    }
};

} // namespace

TEST_F(JournalWait, StartUpShowsTheWindowAtOnceAndReadsTheJournalWhenItIsFree)
{
    Holder holder(LogPath(), 1.5);
    QElapsedTimer clock;
    clock.start();
    StartProgram(false);
    ShowMain();
    EXPECT_LT(clock.elapsed(), 500) << "start-up waited for the journal";
    EXPECT_FALSE(main().mnuG->isEnabled()) << "the journal is not read yet";
    EXPECT_TRUE(runner().Busy());
    WaitForJournal();
    EXPECT_GE(clock.elapsed(), 1000) << "read before the other program let go of it";
    EXPECT_EQ(w.frmGiCo->Entries().size(), 3u);
    EXPECT_TRUE(main().mnuG->isEnabled());
}

TEST_F(JournalWait, ASaveWaitsWithoutStoppingTheWindowAndSaysWhy)
{
    StartProgram();
    ShowMain();
    Finish(kMoving);
    main().edD->setText(QStringLiteral("Andrà bene?"));
    const qint64 before = LogSize();
    {
        Holder holder(LogPath(), 2);
        LoopTurns turns;
        ModalScript code{Press(QStringLiteral("hbOK"))};
        QElapsedTimer clock;
        clock.start();
        Click(main().hbSalva);
        EXPECT_LT(clock.elapsed(), 1000) << "the click waited for the journal";
        ASSERT_TRUE(code.Done());
        EXPECT_FALSE(main().hbSalva->isEnabled()) << "no second save while one waits";
        EXPECT_FALSE(Shows(main().WaitNote)) << "not at once: a short wait says nothing";

        ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(main().WaitNote); }, 1500));
        EXPECT_GE(clock.elapsed(), 400);
        EXPECT_EQ(main().WaitNote->text(),
                  QStringLiteral("Il giornale è in uso da un'altra copia di Qel: attendo..."));
        EXPECT_EQ(ReadNote(main().WaitNote), main().WaitNote->text());
        // The window answers: it paints, takes keys, and the journal waits.
        QTest::keyClicks(main().edD, QStringLiteral(" Si"));
        EXPECT_EQ(main().edD->text(), QStringLiteral("Andrà bene? Si"));
        EXPECT_FALSE(main().grab().isNull());
        EXPECT_EQ(LogSize(), before) << "written while another held the journal";
        {
            ModalScript none;
            Click(main().hbSalva);
        }
        ASSERT_TRUE(holder.Running());
        WaitForJournal();
        EXPECT_GE(turns.Turns(), 40) << "the event loop stopped while the save waited";
    }
    EXPECT_FALSE(Shows(main().WaitNote));
    EXPECT_EQ(LogSize(), before + 130) << "saved once";
    EXPECT_EQ(w.frmGiCo->Entries().size(), 4u);
    EXPECT_FALSE(main().hbSalva->isEnabled()) << "saved with OK: \"Salva\" is done";
}

TEST_F(JournalWait, ADeletionWaitsWithoutStoppingTheWindowAndSaysWhy)
{
    StartProgram();
    ShowMain();
    TfrmGiCo& g = *w.frmGiCo;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QModelIndex first = g.lstGrn->model()->index(0, 0);
    QTest::mouseClick(g.lstGrn->viewport(), Qt::LeftButton, {}, g.lstGrn->visualRect(first).center());
    {
        Holder holder(LogPath(), 2);
        LoopTurns turns;
        ModalScript confirm{Press(QStringLiteral("Yes"))};
        Click(g.bbElimina);
        ASSERT_TRUE(confirm.Done());
        EXPECT_FALSE(g.bbElimina->isEnabled()) << "no second deletion while one waits";
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(g.WaitNote); }, 1500));
        EXPECT_EQ(ReadNote(g.WaitNote),
                  QStringLiteral("Il giornale è in uso da un'altra copia di Qel: attendo..."));
        EXPECT_EQ(LogSize(), 3 * 130);
        // Lines can still be read and chosen.
        QTest::keyClick(g.lstGrn, Qt::Key_Down);
        EXPECT_TRUE(g.pnlR->isVisible());
        WaitForJournal();
        EXPECT_GE(turns.Turns(), 40) << "the event loop stopped while the deletion waited";
    }
    EXPECT_FALSE(Shows(g.WaitNote));
    EXPECT_TRUE(g.bbElimina->isEnabled());
    EXPECT_TRUE(g.pnlR->isHidden()) << "what was chosen meanwhile may stand at another line now";
    EXPECT_EQ(LogSize(), 2 * 130);
    ASSERT_EQ(g.lstGrn->model()->rowCount(), 2);
    EXPECT_EQ(g.Entries()[0].Question, "vecchia 1");
    g.hide();
}

// The other program holds on past the wait: the Parts' messages, and nothing lost or doubled.
TEST_F(JournalWait, AWaitGivenUpIsToldAndLeavesTheJournalAsItWas)
{
    StartProgram();
    ShowMain();
    runner().SetLockWait(800ms);
    Finish(kMoving);
    const QByteArray before = [&] {
        QFile f(LogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Holder holder(LogPath(), 5);
    {
        ModalScript script{Press(QStringLiteral("hbOK")), Press(QStringLiteral("OK"))};
        Click(main().hbSalva);
        WaitForJournal();
        ASSERT_EQ(script.Seen().size(), 2u);
        EXPECT_EQ(script.Text(1), LogPath() + QStringLiteral("\nErrore nella scrittura."));
    }
    EXPECT_TRUE(main().hbSalva->isEnabled()) << "the reading can be saved again";
    EXPECT_EQ(w.frmGiCo->Entries().size(), 3u);

    TfrmGiCo& g = *w.frmGiCo;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QTest::mouseClick(g.lstGrn->viewport(), Qt::LeftButton, {},
                      g.lstGrn->visualRect(g.lstGrn->model()->index(1, 0)).center());
    {
        ModalScript script{Press(QStringLiteral("Yes")), Press(QStringLiteral("OK"))};
        Click(g.bbElimina);
        WaitForJournal();
        ASSERT_EQ(script.Seen().size(), 2u);
        EXPECT_EQ(script.Title(1), QStringLiteral("Attenzione"));
        EXPECT_EQ(script.Text(1), LogPath() + QStringLiteral("\nErrore nella scrittura."));
    }
    EXPECT_EQ(g.lstGrn->model()->rowCount(), 3);
    g.hide();
    QFile f(LogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// The list is a view of the Journal: Qt's own checks of a model hold through loads, saves and
// deletions.
TEST_F(JournalWait, TheJournalListIsASoundModelOfTheJournal)
{
    StartProgram();
    TfrmGiCo& g = *w.frmGiCo;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QAbstractItemModel* lines = g.lstGrn->model();
    QAbstractItemModelTester tester(lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(lines->rowCount(), 3);
    ModalScript code{Press(QStringLiteral("hbOK"))};
    ASSERT_TRUE(SaveReading(FinishedReading(), QStringLiteral("nuova")));
    EXPECT_EQ(lines->rowCount(), 4) << "the open list follows a save";
    EXPECT_EQ(lines->index(3, 0).data().toString(), EntryCaption(g.Entries()[3]));
    g.RewriteJournal({0, 2});
    WaitForJournal();
    EXPECT_EQ(lines->rowCount(), 2);
    runner().Load();
    WaitForJournal();
    EXPECT_EQ(lines->rowCount(), 2);
    EXPECT_FALSE(lines->index(2, 0).isValid());
    g.hide();
}

// The program ends while its save waits: the reading is kept all the same, once the journal is
// free, before the program is gone.
TEST_F(JournalWait, ASaveWaitingAsTheProgramEndsIsKept)
{
    StartProgram();
    ShowMain();
    Finish(kMoving);
    Holder holder(LogPath(), 1.5);
    {
        ModalScript code{Press(QStringLiteral("hbOK"))};
        Click(main().hbSalva);
    }
    ASSERT_TRUE(runner().Busy());
    main().close();
    EndProgram();
    EXPECT_EQ(LogSize(), 4 * 130);
}
