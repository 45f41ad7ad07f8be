// Draws the pictures of the windows the manual shows into the manual's
// pictures folder, from the program's own windows, and then the whole
// manual as one PDF file:
//   make-manual-pictures MANUAL_FOLDER
// writes MANUAL_FOLDER/pictures/<window>_<scene>.png and MANUAL_FOLDER/manual.pdf.
// The windows of the link are drawn connected to a simulated controller
// (and its modem) inside this program: no port or address of the machine's
// is opened.
#include "app/ManualPdf.h"
#include "app/ManualPictures.h"
#include "app/ProgramIcon.h"
#include "core/Capabilities.h"
#include "support/PicturedLink.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-manual-pictures MANUAL_FOLDER\n");
        return 2;
    }
    // The windows read and write settings and log their errors: in a folder
    // of the run's own, never the user's.
    QTemporaryDir own;
    if (!own.isValid()) {
        std::fprintf(stderr, "make-manual-pictures: cannot make a temporary folder\n");
        return 1;
    }
    qputenv("QMB_DATA_DIR", QFile::encodeName(own.filePath(QStringLiteral("data"))));
    // A first save proposes a folder in the documents folder, and the file
    // dialogs keep their folders: in a home of the run's own.
    for (const auto& [name, sub] : {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "home/.config"},
                                    std::pair{"XDG_DATA_HOME", "home/.local/share"},
                                    std::pair{"XDG_CACHE_HOME", "home/.cache"}}) {
        const QString dir = own.filePath(QString::fromLatin1(sub));
        QDir().mkpath(dir);
        qputenv(name, QFile::encodeName(dir));
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own.path()));
    // The windows as a screen of 1366 x 768 shows them.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", qmb::OffscreenPlatform(own.path(), 1.0, QSize(1366, 768)));
    qmb::InitSysOptions();
    qmb::QuietenWindowManagerWarnings();
    QApplication app(argc, argv);
    app.setWindowIcon(qmb::ProgramIcon());
    const QString manual = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const qmb::test::SimulatedPicturedLink link;
    QString why;
    if (!qmb::WriteManualPictures(manual + QStringLiteral("pictures"), manual, link.link(), &why)) {
        std::fprintf(stderr, "make-manual-pictures: cannot write %s\n", qPrintable(why));
        return 1;
    }
    if (!qmb::WriteManualPdf(manual, manual + qmb::kManualPdfName, &why)) {
        std::fprintf(stderr, "make-manual-pictures: cannot write the manual's PDF: %s\n", qPrintable(why));
        return 1;
    }
    return 0;
}
