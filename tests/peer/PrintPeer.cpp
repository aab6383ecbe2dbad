// A copy of the program's printing, for the test that a job killed on its way to the print
// system leaves no copy of its question behind: it prints one reading to the default queue and,
// while the job is being handed over, says so and waits to be killed.
//
//   qel_print_peer BOOK QUESTION SPOOLER_PID
//
// Once the print system has told where the job goes, the spooler SPOOLER_PID is stopped
// (SIGSTOP), so that the hand-over cannot end. It prints "handing over" while the job is on its
// way, or "not handed over" when the job did not get that far.
#include "core/oracle/TextBook.h"
#include "platform/Printer.h"
#include "print/ReadingPrintout.h"

#include <QApplication>
#include <QDateTime>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qel_print_peer BOOK QUESTION SPOOLER_PID\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BookFile book = ReadTextBookFile(argv[1]);
    const auto spooler = static_cast<pid_t>(std::atol(argv[3]));
    PrintedReading reading;
    reading.question = QString::fromUtf8(argv[2]);
    reading.segno = {QStringLiteral("1. Il Creativo"), QStringLiteral("il Cielo"), QStringLiteral("il Cielo"),
                     QStringLiteral("il Cielo"), 0};
    TPrinter printer;
    printer.Prepare([&] {
        ::kill(spooler, SIGSTOP);
        PrintReading(printer, book.book, reading, QDateTime::currentDateTime());
        std::puts(printer.HandingOver() ? "handing over" : "not handed over");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
