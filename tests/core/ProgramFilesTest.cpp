/*
 * Checks which book and journal paths the program settles on for each file layout, how it picks
 * the home folder, and how it makes its journal folder private. The first two tests hand over the
 * values of the environment variables as plain arguments, so they never change the real
 * environment. The last one works on real folders under /tmp, because the owner and mode of a
 * folder are what it is about.
 */
#include "core/files/ProgramFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <stdlib.h>
#include <unistd.h>

namespace {

// One row: the layout and the two variables as LocateProgramFiles receives them, nullptr standing
// for an unset one, then the two paths expected back.
struct LocateCase {
    const char* name;
    FileLayout layout;
    const char* home;
    const char* xdgDataHome;
    const char* book;
    const char* journal;
};

TEST(ProgramFilesTest, BookAndJournalForEachLayoutAndDataFolder)
{
    // An absolute XDG_DATA_HOME wins; unset, empty or relative, it gives way to .local/share under
    // the home folder. A slash at the end is not doubled: "/srv/data/" gives
    // "/srv/data/qel/QEL.LOG", and a home of "/" gives "/.local/share/qel/QEL.LOG".
    const LocateCase cases[] = {
        // Beside the program, the variables change nothing.
        {"beside", FileLayout::BesideProgram, "/home/ada", "/data", "/opt/me/lib/qel/QEL.TXT",
         "/opt/me/lib/qel/QEL.LOG"},
        {"installed, no XDG_DATA_HOME", FileLayout::Installed, "/home/ada", nullptr, "/usr/share/qel/QEL.TXT",
         "/home/ada/.local/share/qel/QEL.LOG"},
        {"installed, XDG_DATA_HOME set", FileLayout::Installed, "/home/ada", "/srv/ada/data",
         "/usr/share/qel/QEL.TXT", "/srv/ada/data/qel/QEL.LOG"},
        {"installed, XDG_DATA_HOME with a slash", FileLayout::Installed, "/home/ada", "/srv/data/",
         "/usr/share/qel/QEL.TXT", "/srv/data/qel/QEL.LOG"},
        {"installed, XDG_DATA_HOME empty", FileLayout::Installed, "/home/ada", "", "/usr/share/qel/QEL.TXT",
         "/home/ada/.local/share/qel/QEL.LOG"},
        {"installed, XDG_DATA_HOME relative", FileLayout::Installed, "/home/ada", "data",
         "/usr/share/qel/QEL.TXT", "/home/ada/.local/share/qel/QEL.LOG"},
        {"installed, HOME with a slash", FileLayout::Installed, "/home/ada/", nullptr,
         "/usr/share/qel/QEL.TXT", "/home/ada/.local/share/qel/QEL.LOG"},
        {"installed, home is the root", FileLayout::Installed, "/", nullptr, "/usr/share/qel/QEL.TXT",
         "/.local/share/qel/QEL.LOG"},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFiles files =
            LocateProgramFiles(c.layout, "/opt/me/lib/qel/", "/usr/share/qel", c.home, c.xdgDataHome);
        EXPECT_EQ(files.bookPath, c.book);
        EXPECT_EQ(files.journalPath, c.journal);
    }
}

TEST(ProgramFilesTest, HomeFromAnAbsoluteVariableElseThePasswordDatabase)
{
    EXPECT_EQ(HomeFolder("/home/ada"), "/home/ada");
    // Unset or empty: the user's own entry, which is never empty.
    const std::string fromDatabase = HomeFolder(nullptr);
    EXPECT_FALSE(fromDatabase.empty());
    EXPECT_EQ(fromDatabase.front(), '/');
    // The account running the test is not known beforehand, so the fallback is compared with the
    // answer for an unset variable, not with a fixed path.
    EXPECT_EQ(HomeFolder(""), fromDatabase);
    // Relative, it would lead somewhere below wherever the program was started.
    EXPECT_EQ(HomeFolder("ada"), fromDatabase);
    // A slash further in does not make a path absolute; only one at the front counts.
    EXPECT_EQ(HomeFolder("./home/ada"), fromDatabase);
}

} // namespace

TEST(ProgramFilesTest, TheProgramsOwnFolderIsMadePrivateAnotherUsersIsLeftAlone)
{
    EXPECT_TRUE(LocateProgramFiles(FileLayout::Installed, "/x/", "/usr/share/qel", "/home/ada", nullptr)
                    .privateJournalFolder);
    EXPECT_FALSE(
        LocateProgramFiles(FileLayout::BesideProgram, "/x/", "", "/home/ada", nullptr).privateJournalFolder);

    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/qel-files-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::filesystem::path base = name;
    const auto mode = [](const std::filesystem::path& p) { return std::filesystem::status(p).permissions(); };
    const std::filesystem::path own = base / "qel";
    std::filesystem::create_directory(own);
    // The mode is set explicitly because the umask decides what create_directory leaves.
    std::filesystem::permissions(own, std::filesystem::perms(0755));
    EXPECT_TRUE(TightenPrivateFolder(own.string()));
    EXPECT_EQ(mode(own), std::filesystem::perms(0700));
    // True means that the folder is private now, not that this call changed it.
    EXPECT_TRUE(TightenPrivateFolder(own.string())) << "already private";

    const std::filesystem::path theirs = base / "altrui";
    std::filesystem::create_directory(theirs);
    std::filesystem::permissions(theirs, std::filesystem::perms(0755));
    // Giving a folder to another user takes root's rights; without them the test stops here.
    ASSERT_EQ(::chown(theirs.c_str(), 65533, 65533), 0);
    // Root could change this mode, so the 0755 found afterwards shows that the folder was declined
    // and not merely out of reach.
    EXPECT_FALSE(TightenPrivateFolder(theirs.string()));
    EXPECT_EQ(mode(theirs), std::filesystem::perms(0755));
    EXPECT_FALSE(TightenPrivateFolder((base / "nessuna").string()));
    std::filesystem::remove_all(base);
}
