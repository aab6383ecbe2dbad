#pragma once

#include <string>
#include <string_view>

// Where the program reads its book and keeps its journal.
enum class FileLayout {
    // Both files in the program's own folder: the build folder, or a folder the user installed
    // and owns.
    BesideProgram,
    // A package installed for every user: the book in the package's read-only data folder, each
    // user's journal in that user's own data folder, private to them.
    Installed,
};

struct ProgramFiles {
    std::string bookPath;
    std::string journalPath;
    // The journal's folder is the program's own, for this user alone (installed).
    bool privateJournalFolder = false;
};

// The two paths for a layout. programDirectory ends with "/" (beside the program);
// dataDirectory is the package's data folder (installed). home and xdgDataHome are the
// variables as the process has them, null when unset: an XDG_DATA_HOME that is empty or not
// absolute counts as unset, and the journal then goes to home + "/.local/share".
ProgramFiles LocateProgramFiles(FileLayout layout, std::string_view programDirectory,
                                std::string_view dataDirectory, const char* home, const char* xdgDataHome);

// Makes the program's own folder readable by its owner only when it is the user's and others
// may enter it (made before the program made it private, or opened since): the questions saved
// in it are nobody else's. Another user's folder, or none, is left alone. True when it is
// private now.
bool TightenPrivateFolder(const std::string& folder);

// The user's home folder: the variable when it is an absolute path, else the user's entry in
// the password database ("/" when there is none).
std::string HomeFolder(const char* homeVariable);
