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
};

// The two paths for a layout. programDirectory ends with "/" (beside the program);
// dataDirectory is the package's data folder (installed). home and xdgDataHome are the
// variables as the process has them, null when unset: an XDG_DATA_HOME that is empty or not
// absolute counts as unset, and the journal then goes to home + "/.local/share".
ProgramFiles LocateProgramFiles(FileLayout layout, std::string_view programDirectory,
                                std::string_view dataDirectory, const char* home, const char* xdgDataHome);

// The user's home folder: the variable when it is an absolute path, else the user's entry in
// the password database ("/" when there is none).
std::string HomeFolder(const char* homeVariable);
