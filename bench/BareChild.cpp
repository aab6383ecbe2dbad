// The least a Qt Widgets program does to show a window: one empty top-level widget, as large as
// the program's main window. With --text it shows one line of text too, and so pays for setting
// up the fonts as every program with words in it does.
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(596, 453);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("Qel, il Programma dei Mutamenti"), &window))->move(8, 8);
    FirstPaintProbe probe(&window);
    window.show();
    return QApplication::exec();
}
