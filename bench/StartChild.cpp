// Starts the program as its main() does, with the program directory given on the command
// line, and reports the main window's first paint.
#include "app/QelWindows.h"
#include "app/Qel_Main.h"
#include "bench/FirstPaint.h"
#include "platform/Application.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIRECTORY/\n", argv[0]);
        return 2;
    }
    const QString programDirectory = QString::fromLocal8Bit(argv[1]);
    Application app(argc, argv);
    const QelWindows windows = CreateQelWindows(app, programDirectory);
    FirstPaintProbe probe(windows.frmQel);
    return app.Run();
}
