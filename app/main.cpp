#include "app/QelWindows.h"
#include "core/files/ProgramFiles.h"
#include "platform/Application.h"
#include "platform/PrinterSetup.h"
#include "platform/ProgramDirectory.h"

#include <QFile>

#include <cstdlib>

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

int main(int argc, char** argv)
{
    Application app(argc, argv);
#ifdef QEL_INSTALLED_LAYOUT
    SetPrinterSetupLibrary(QString::fromUtf8(kLibraryDirectory) + QLatin1Char('/') +
                           QLatin1String(kPrinterSetupLibrary));
#endif
    const std::string programDirectory = QFile::encodeName(ProgramDirectory()).toStdString();
    CreateQelWindows(app, LocateProgramFiles(kLayout, programDirectory, kDataDirectory,
                                             HomeFolder(std::getenv("HOME")).c_str(),
                                             std::getenv("XDG_DATA_HOME")));
    return app.Run();
}
