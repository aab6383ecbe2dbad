// Starts the program as its main() does, with the program directory given on the command
// line, and reports the main window's first paint. With --after-journal it reports once the
// journal has also been read (after that paint), for the peak memory of a program in use.
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "bench/FirstPaint.h"
#include "journal/JournalRunner.h"
#include "platform/Application.h"

#include <QString>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    const bool afterJournal = argc == 3 && std::strcmp(argv[2], "--after-journal") == 0;
    if (argc != 2 && !afterJournal) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIRECTORY/ [--after-journal]\n", argv[0]);
        return 2;
    }
    const QString programDirectory = QString::fromLocal8Bit(argv[1]);
    Application app(argc, argv);
    const QelWindows windows = CreateQelWindows(app, programDirectory);
    if (!afterJournal) {
        FirstPaintProbe probe(windows.frmQel);
        return app.Run();
    }
    // The first paint asks for the entries; once all of them are in, nothing more runs.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(argv[1]) / "QEL.LOG", error);
    const std::size_t expected = error ? 0 : static_cast<std::size_t>(size / kJournalEntrySize);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!windows.journal->Busy() && windows.journal->journal().Entries().size() == expected &&
            windows.frmQel->isVisible()) {
            std::printf("painted %ld\n", PeakResidentKb());
            std::fflush(stdout);
            poll.stop();
        }
    });
    poll.start(5);
    return app.Run();
}
