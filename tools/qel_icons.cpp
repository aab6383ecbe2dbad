// Writes the program's icon as PNG files for the desktop's icon theme: qel-<size>.png for
// every size given, in the folder given first.
#include "art/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: qel_icons <folder> <size>...\n");
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const int size = args.at(i).toInt();
        if (size <= 0 || !QelIconImage(size).save(folder.filePath(QStringLiteral("qel-%1.png").arg(size)))) {
            std::fprintf(stderr, "qel_icons: cannot write the %s icon\n", qPrintable(args.at(i)));
            return 1;
        }
    }
    return 0;
}
