// Writes the program's icon as the PNG files a desktop looks for:
// <folder>/hicolor/<n>x<n>/apps/qmbtool.png at each size the icon is drawn at.
#include "app/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon-files FOLDER\n");
        return 2;
    }
    const QIcon icon = qmb::ProgramIcon();
    for (const QSize& size : icon.availableSizes()) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%3/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size.width()).arg(size.height());
        if (!QDir().mkpath(dir) || !icon.pixmap(size).save(dir + QStringLiteral("/qmbtool.png"))) {
            std::fprintf(stderr, "make-icon-files: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
