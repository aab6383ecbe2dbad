#include "app/QelWindows.h"
#include "core/files/ProgramFiles.h"
#include "platform/Application.h"
#include "platform/PrinterSetup.h"
#include "platform/ProgramDirectory.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A package for every user of the machine is built with QEL_INSTALLED_LAYOUT: its folders are
// nobody's to write, and each user's journal is theirs alone. Any other build keeps both files
// beside the program.
#ifdef QEL_INSTALLED_LAYOUT
constexpr FileLayout kLayout = FileLayout::Installed;
constexpr const char* kDataDirectory = QEL_DATA_DIRECTORY;
constexpr const char* kLibraryDirectory = QEL_LIBRARY_DIRECTORY;
#else
constexpr FileLayout kLayout = FileLayout::BesideProgram;
constexpr const char* kDataDirectory = "";
#endif

namespace {

// The program takes no arguments of its own; these two only tell about it, and end before any
// window is opened (so they need no screen).
int AnswerOption(const char* option)
{
    if (std::strcmp(option, "--version") == 0) {
        std::printf("Qel %s\n", QEL_VERSION);
        return 0;
    }
    if (std::strcmp(option, "--help") == 0) {
        std::printf("Uso: qel [--help | --version]\n"
                    "Qel, il Programma dei Mutamenti: un oracolo dell'I King con le carte da gioco.\n"
                    "Senza opzioni apre la finestra dell'oracolo.\n"
                    "\n"
                    "  --help     mostra questo aiuto ed esce\n"
                    "  --version  mostra il nome e la versione ed esce\n");
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (const int answered = AnswerOption(argv[i]); answered >= 0)
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? answered : 1;
    Application app(argc, argv);
#ifdef QEL_INSTALLED_LAYOUT
    SetPrinterSetupLibrary(QString::fromUtf8(kLibraryDirectory) + QLatin1Char('/') +
                           QLatin1String(kPrinterSetupLibrary));
#endif
    const std::string programDirectory = QFile::encodeName(ProgramDirectory()).toStdString();
    // Read before the program starts any thread of its own.
    const char* home = std::getenv("HOME");              // NOLINT(concurrency-mt-unsafe)
    const char* dataHome = std::getenv("XDG_DATA_HOME"); // NOLINT(concurrency-mt-unsafe)
    CreateQelWindows(app, LocateProgramFiles(kLayout, programDirectory, kDataDirectory,
                                             HomeFolder(home).c_str(), dataHome));
    return app.Run();
}
