// Draws the pictures of the start windows into the program's shared files,
// which the windows then map instead of drawing them at every start.
#include "startup/ui/Logos.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-logo-pictures FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QString why;
    if (!QDir().mkpath(folder) || !qmb::WriteLogoPictures(folder, &why)) {
        std::fprintf(stderr, "make-logo-pictures: cannot write %s\n", qPrintable(why.isEmpty() ? folder : why));
        return 1;
    }
    return 0;
}
