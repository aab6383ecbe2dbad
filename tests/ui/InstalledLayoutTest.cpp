// The program's windows as an installed package makes them: the book from a read-only data
// folder, the journal in the user's own data folder, made only when the first reading is saved.
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "core/files/ProgramFiles.h"
#include "journal/JournalRunner.h"
#include "platform/Application.h"

#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace {

int g_argc = 1;
char g_name[] = "qel";
char* g_argv[] = {g_name, nullptr};

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Saves the reading, leaving the code prompt with OK; the message that followed, if any, is
// answered with OK and its text given back.
QString SaveAnswering(TfrmQel& main, bool& saved)
{
    ModalScript script;
    script.Press(QStringLiteral("hbOK")).ThenIfAny(Press(QStringLiteral("OK")));
    std::optional<bool> done;
    main.SaveReading(FinishedReading(), QStringLiteral("domanda"), [&](bool d) { done = d; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 30000));
    saved = done.value_or(false);
    return script.Text(1);
}

} // namespace

TEST(InstalledLayout, BookFromTheDataFolderJournalInTheUsersOwnMadeAtTheFirstSave)
{
    ProgramFolder data;
    data.PutBook(QStringLiteral(QEL_BOOK));
    ProgramFolder home;
    const ProgramFiles files =
        LocateProgramFiles(FileLayout::Installed, "/nowhere/", QFile::encodeName(data.Path()).toStdString(),
                           QFile::encodeName(home.Path()).constData(), nullptr);
    const QString journal = home.Path() + QStringLiteral(".local/share/qel/QEL.LOG");
    Application app(g_argc, g_argv);
    const QelWindows w = CreateQelWindows(app, files);
    ASSERT_TRUE(w.journal->WaitUntilIdle());

    EXPECT_EQ(w.frmQel->BookPath(), data.Path() + QStringLiteral("QEL.TXT"));
    EXPECT_TRUE(w.frmQel->EnsureTextBook());
    EXPECT_FALSE(w.frmQel->Book().empty());
    EXPECT_EQ(w.journal->Path(), journal);
    EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral(".local"))) << "nothing made at start-up";

    bool saved = false;
    EXPECT_EQ(SaveAnswering(*w.frmQel, saved), QString());
    EXPECT_TRUE(saved);
    EXPECT_EQ(QFileInfo(journal).size(), 130);
    EXPECT_EQ(ModeOf(journal), 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(journal).path()), 0700u);
    EXPECT_TRUE(w.frmQel->mnuG->isEnabled());
    EXPECT_EQ(QDir(data.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QEL.TXT"});

    // A message about the journal names the file where it is.
    ASSERT_TRUE(QFile::remove(journal));
    ASSERT_TRUE(QDir().mkdir(journal));
    EXPECT_EQ(SaveAnswering(*w.frmQel, saved), journal + QStringLiteral("\nErrore nella scrittura."));
    EXPECT_FALSE(saved);
}

// A data folder of the program's that others may enter, made before the program made it
// private or opened since: start-up closes it before the journal is read.
TEST(InstalledLayout, AnOpenDataFolderIsMadePrivateAtStartUp)
{
    ProgramFolder data;
    data.PutBook(QStringLiteral(QEL_BOOK));
    ProgramFolder home;
    const QString folder = home.Path() + QStringLiteral(".local/share/qel");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const ProgramFiles files =
        LocateProgramFiles(FileLayout::Installed, "/nowhere/", QFile::encodeName(data.Path()).toStdString(),
                           QFile::encodeName(home.Path()).constData(), nullptr);
    Application app(g_argc, g_argv);
    const QelWindows w = CreateQelWindows(app, files);
    ASSERT_TRUE(w.journal->WaitUntilIdle());
    EXPECT_EQ(ModeOf(folder), 0700u);
}
