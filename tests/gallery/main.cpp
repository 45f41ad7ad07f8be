// window-gallery OUTDIR [--scale N] [--points P] [--room WxH] [--format 4.01|5.00|5.08]... [--no-start]
//                [--windows-only]
// window-gallery --help
//
// Walks every window of the program as the window-walk test does (a
// configuration of every card kind, saved, opened again through File >
// Open, then every menu command and every screen of the configuration
// window, the windows of the link connected to a simulated controller, and
// the windows that their buttons open) and writes a picture of each window
// and screen into OUTDIR, named after the window, the screen, the item that
// opened it and the format; the main window is pictured too, with the
// configuration window File > Open leaves open on a station card's screen
// (the one whose controls fill it furthest down), and with each of its menus
// dropped down. Every picture is a file of its own: a name that
// comes twice is reported ("repeated name: <file>") and fails the run. Then
// the start's windows, which no menu opens (the splash, the login, the
// first-start and start-up windows, the start-up window's communicate
// window), and the other windows the manual shows (the format choice and
// the help window): "<name>_start.png" (--no-start leaves them out: they
// are the same whatever format is walked; --windows-only pictures each
// window and screen, but not the states of its lists, options and check
// boxes, at a third of the work). With the offscreen
// platform the screen shows 1366 x 768: --scale 2 shows the windows as a
// 2732 x 1536 screen scaled to 200% would. --points 11 sets the
// application's font to 11 points, as common desktops do, and --room
// 1362x685 makes the screen the work area such a desktop leaves of it.
//
// Prints a line for each window or screen that did not go as it should,
// "<name>: <file> changed: yes|no" with what it asked, its errors, and "does
// not fit: ..." when a child window overhangs the work area or a dialog the
// screen, "commands out of view: ..." when a button of the window's commands
// (OK, Close, Add ...) does not show whole as the window opens, "cannot
// write <file>" for a picture not written; then a line of sums a format ("5.08: 310 steps (...), 60 windows,
// ...") and a line of the pictures written: those of the walk's steps (and
// how many steps have none: the commands that open no window, such as
// File > Close, and File > Open, whose windows are pictured as steps of
// their own), those of the main window (with the configuration window
// open, and with each menu dropped down) and those of the start's windows,
// which add up to the pictures written.
// Exits non-zero when any window
// marked the configuration changed, asked something, wrote to the working
// database, did not fit or hid a command, or a picture was not written.
// OUTDIR may be relative to the folder the tool starts in.
#include "app/ManualPictures.h"
#include "app/ProgramIcon.h"
#include "core/Capabilities.h"
#include "startup/ui/frmFirstStart.h"
#include "startup/ui/frmIntro.h"
#include "shell/Manual.h"
#include "support/OwnFolders.h"
#include "support/PicturedLink.h"
#include "support/ReachCheck.h"
#include "support/UsualHome.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QHash>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace
{

/// The quality a picture is written with: the quickest compression
/// (zlib's level 1) short of none.
constexpr int kQuickPng = 80;

const char* const kUsage =
    "usage: window-gallery OUTDIR [--scale N] [--points P] [--room WxH] [--format 4.01|5.00|5.08]... "
    "[--no-start] [--windows-only]\n";

int usage()
{
    std::fputs(kUsage, stderr);
    std::fputs("window-gallery --help tells more.\n", stderr);
    return 2;
}

/// window-gallery --help: what it does, its options and what it prints.
int help()
{
    std::fputs(kUsage, stdout);
    std::fputs(
        "\n"
        "Writes a picture (PNG) of every window of the program into OUTDIR: it makes a\n"
        "configuration that holds every card and module kind, saves it, opens it again\n"
        "through File > Open and opens every window the menus offer and every screen of\n"
        "the configuration window, the windows of the link connected to a simulated\n"
        "controller and the windows their buttons open, in each format; then the main\n"
        "window with each menu dropped down, and the start's windows and the other\n"
        "windows the manual shows (<name>_start.png). A picture is named after the\n"
        "window, the screen, the menu item or button that opened it and the format\n"
        "(frmSystemConfig_Slot-1_508.png).\n"
        "\n"
        "Options:\n"
        "  --scale N          draw the windows as a screen scaled to N (2: 2732 x 1536\n"
        "                     pixels showing 1366 x 768)\n"
        "  --points P         the application's font at P points (11, as common\n"
        "                     desktops set it)\n"
        "  --room WxH         the screen's room in the windows' own units (1366x768;\n"
        "                     1362x685 is the work area a desktop leaves of it)\n"
        "  --format F         walk only format F (4.01, 5.00 or 5.08; may be given\n"
        "                     again); every format otherwise\n"
        "  --no-start         leave out the start's windows and the other windows the\n"
        "                     manual shows (the same whatever format is walked)\n"
        "  --windows-only     picture every window and screen, but not the states of\n"
        "                     its lists, options and check boxes\n"
        "  --help             this text\n"
        "\n"
        "Prints a line only for a window that did not go as it should (\"<name>: <file>\n"
        "changed: yes|no\" with what it asked and its errors, \"does not fit: ...\", or\n"
        "\"commands out of view: ...\" when a button of its commands does not show whole\n"
        "as it opens), \"repeated name: <file>\" for a name that came twice, \"cannot\n"
        "write <file>\" for a picture not written, a line of sums for each format and a\n"
        "line of the pictures written. Exits 0 when every window went as it should and\n"
        "every picture was written, 1 when one changed the configuration, asked, wrote,\n"
        "did not fit or hid a command, or a picture was not written, 2 on wrong\n"
        "arguments. OUTDIR may be relative to the current folder. QMB_SHARE_DIR names the program's shipped files\n"
        "(build/share).\n",
        stdout);
    return 0;
}

/// What the user sees of a window (the program's own picture of it, as the
/// manual's pictures are drawn).
QPixmap Seen(QWidget* window) { return qmb::WindowAsSeen(window); }

/// The main window once with each menu of its menu bar dropped down:
/// "frmMaine_menu-File_508".
void MainWindowPictures(QWidget* main, const QString& format,
                        const std::function<QString(const QPixmap&, const QString&, const QString&)>& save)
{
    const QString suffix = QLatin1Char('_') + QString(format).remove(QLatin1Char('.'));
    const QPixmap seen = Seen(main);
    // The title bar above the window's own top.
    const int titleHeight = qRound(seen.height() / seen.devicePixelRatio()) - main->height();
    auto* bar = main->findChild<QMenuBar*>();
    if (!bar)
        return;
    for (QAction* a : bar->actions()) {
        QMenu* menu = a->menu();
        // Only what the user can drop down.
        if (!menu || !a->isVisible() || !a->isEnabled())
            continue;
        const QRect entry = bar->actionGeometry(a);
        menu->popup(bar->mapToGlobal(entry.bottomLeft()));
        QApplication::processEvents();
        QPixmap picture = seen;
        {
            QPainter p(&picture);
            p.drawPixmap(main->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))) + QPoint(0, titleHeight), menu->grab());
        }
        menu->hide();
        QApplication::processEvents();
        QString title = a->text().remove(QLatin1Char('&')).trimmed();
        title.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        save(picture, main->objectName() + QStringLiteral("_menu-") + title + suffix, title);
    }
}

/// The files of pictures already encoded, by the pixels they show (the
/// image's size, format, scale and bytes, hashed twice with different
/// seeds): a window and a state often look alike (the same screen opened
/// from another menu, a list set to a value that shows nothing new), and
/// the same pixels make the same file.
using EncodedPictures = QHash<std::pair<QByteArray, std::pair<size_t, size_t>>, QByteArray>;

/// Writes a picture into file as a PNG, encoded once for all pictures that
/// show the same pixels: false when it cannot be written.
bool WritePicture(const QPixmap& picture, const QString& file, EncodedPictures& encoded)
{
    const QImage image = picture.toImage();
    const QByteArrayView pixels(image.constBits(), image.sizeInBytes());
    QByteArray shape;
    {
        QDataStream s(&shape, QIODevice::WriteOnly);
        s << image.size() << int(image.format()) << image.devicePixelRatio() << image.dotsPerMeterX()
          << image.dotsPerMeterY() << image.bytesPerLine() << image.textKeys();
    }
    const auto key = std::make_pair(shape, std::make_pair(qHash(pixels, 1), qHash(pixels, 2)));
    auto it = encoded.find(key);
    if (it == encoded.end()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        // Hundreds of pictures of a whole screen each: written with the
        // quickest compression, they take a third less time to write.
        writer.setQuality(kQuickPng);
        if (!writer.write(image))
            return false;
        it = encoded.insert(key, bytes);
    }
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(*it) == it->size() && f.flush();
}

/// How far down the window the controls it shows now reach (labels, boxes,
/// lists, check boxes and options; not the push buttons, which stand at the
/// foot of the window whatever it shows).
int ControlsReach(const QWidget* window)
{
    int reach = 0;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && !qobject_cast<const QPushButton*>(w) &&
            (qobject_cast<const QLabel*>(w) || qobject_cast<const QComboBox*>(w) ||
             qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
             qobject_cast<const QAbstractItemView*>(w)))
            reach = std::max(reach, w->mapTo(window, QPoint(0, w->height())).y());
    return reach;
}

/// Pictures of the start's windows, as a start of a type-4 build shows them;
/// false when one cannot be written or does not fit the screen.
bool StartWindows(const QString& out, QTextStream& text, int& pictures)
{
    qmb::InitSysOptions(4);
    bool written = true;
    const auto picture = [&](QWidget* window) {
        window->show();
        QApplication::processEvents();
        const QString file = window->objectName() + QStringLiteral("_start.png");
        if (Seen(window).save(QDir(out).filePath(file))) {
            ++pictures;
        } else {
            text << "cannot write " << QDir(out).filePath(file) << Qt::endl;
            written = false;
        }
        if (!window->screen()->availableGeometry().contains(window->frameGeometry())) {
            text << window->objectName() << " (start): " << file << " does not fit: "
                 << window->frameGeometry().width() << "x" << window->frameGeometry().height() << Qt::endl;
            written = false;
        }
        window->close();
        delete window;
    };
    picture(new qmb::frmIntro);
    // The windows the manual shows, drawn as the build draws them for it
    // (the login, the welcome, start-up and communicate windows, the format
    // choice and the help window).
    QString why;
    const qmb::test::SimulatedPicturedLink link;
    if (!qmb::WriteManualPictures(out, qmb::ManualFolder(), link.link(), &why, [&](QWidget* window, const QString& file) {
            ++pictures;
            // The manual shows the main window at a size a usual desktop
            // gives it (the work area of a 1366 x 768 screen at least): in a
            // smaller room that is no picture of what a user there sees, and
            // is not judged by it. Every other window fits any room.
            const QRect free = window->screen()->availableGeometry();
            const bool usualRoom = free.width() >= 1362 && free.height() >= 685;
            const bool judged = window->isWindow() && (usualRoom || !window->inherits("QMainWindow"));
            if (judged && !free.contains(window->frameGeometry())) {
                text << window->objectName() << " (start): " << file << " does not fit: "
                     << window->frameGeometry().width() << "x" << window->frameGeometry().height() << Qt::endl;
                written = false;
            }
        })) {
        text << "cannot write " << why << Qt::endl;
        written = false;
    }
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    QString out;
    QByteArray scale;
    double points = 0;
    QSize room(1366, 768);
    QStringList formats;
    bool start = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return help();
        if (a == QLatin1String("--scale") && i + 1 < argc)
            scale = argv[++i];
        else if (a == QLatin1String("--points") && i + 1 < argc)
            points = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (a == QLatin1String("--room") && i + 1 < argc) {
            const QStringList wh = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
            room = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
            if (room.width() < 640 || room.height() < 480)
                return usage();
        } else if (a == QLatin1String("--format") && i + 1 < argc)
            formats << QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--no-start"))
            start = false;
        else if (a == QLatin1String("--windows-only"))
            qmb::test::SetWalkMeetsOnly(true);
        else if (a.startsWith(QLatin1String("--")) || !out.isEmpty())
            return usage();
        else
            out = a;
    }
    if (out.isEmpty())
        return usage();
    // The walk works in a home of its own: a folder given relative to where
    // the tool was started is taken from there.
    out = QDir(out).absolutePath();

    // The walk saves settings and opens file dialogs: in folders of its own,
    // it leaves the user's settings alone.
    const qmb::test::OwnFolders folders;
    // The pictures show the home of a user of their own, never a temporary
    // folder where the system allows (it says so where not).
    qmb::test::EnterUsualHome();
    QTemporaryDir scratch;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qputenv("QT_QPA_PLATFORM", qmb::OffscreenPlatform(scratch.path(),
                                                          scale.isEmpty() ? 1.0 : std::max(1.0, scale.toDouble()), room));
    }
    if (!scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
    qmb::QuietenWindowManagerWarnings();
    QApplication app(argc, argv);

    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out));
        return 1;
    }
    // Windows carry the program's icon, as the program gives it.
    app.setWindowIcon(qmb::ProgramIcon());
    if (points > 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    // The main window fills the screen's free area with its title bar, as a
    // window manager shows a maximised window: the window itself is the
    // area less the title bar drawn above it.
    {
        QWidget probe;
        probe.setWindowTitle(QStringLiteral("Tessaly"));
        const QPixmap seen = Seen(&probe);
        const int titleHeight = qRound(seen.height() / seen.devicePixelRatio()) - probe.height();
        const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
        qmb::test::SetWalkMainWindowSize(QSize(free.width(), free.height() - titleHeight));
    }
    const QStringList walkFormats = formats.isEmpty() ? qmb::test::WalkFormats() : formats;
    QTextStream text(stdout);
    bool clean = true;
    int pictures = 0;
    // The pictures by what they show, and the walk's steps with and without one.
    int stepPictures = 0, mainPictures = 0, startPictures = 0;
    int* kind = &stepPictures;
    qsizetype steps = 0, stepsPictured = 0;
    // The steps with no window to picture: commands that open none, and
    // commands whose windows are pictured as steps of their own (File >
    // Open, its Open window and card-slot dialog).
    QStringList unpictured, openedElsewhere;
    // Every picture is a file of its own: a name that comes again is
    // reported (and the picture kept under a numbered name).
    QSet<QString> written;
    // The pictures that could not be written: each is a fault of the run.
    QSet<QString> unwritten;
    // The files of the pictures encoded so far, by what they show.
    EncodedPictures encoded;
    const auto save = [&](const QPixmap& picture, const QString& base, const QString& label) {
        QString file = base + QStringLiteral(".png");
        if (written.contains(file)) {
            text << "repeated name: " << file << " (" << label << ")" << Qt::endl;
            clean = false;
            for (int n = 2; written.contains(file); ++n)
                file = base + QStringLiteral("-%1.png").arg(n);
        }
        written.insert(file);
        if (WritePicture(picture, QDir(out).filePath(file), encoded)) {
            ++pictures;
            ++*kind;
        }
        else {
            text << "cannot write " << QDir(out).filePath(file) << Qt::endl;
            unwritten.insert(file);
            clean = false;
        }
        return file;
    };
    for (const QString& format : walkFormats) {
        // The picture of each step, by its file name.
        std::map<QString, QString> files;
        std::map<QString, QString> notFitting;
        // The commands (OK, Close, Add ...) a window does not show as it opens, by picture.
        std::map<QString, QString> commandsHidden;
        bool mainPictured = false;
        int furthest = -1;
        QPixmap mainSeen;
        const qmb::test::WalkReport report = qmb::test::WalkWindows(format, [&](const qmb::test::WalkStep& s) {
            const QString base = qmb::test::WalkFileName(s);
            const QString label = s.name + QLatin1Char(' ') + s.screen + QLatin1Char(' ') + s.item;
            const QString file = save(Seen(s.frame), base, label);
            files[base] = file;
            // The main window with the configuration window File > Open
            // left open, on the station card's screen whose controls fill it
            // furthest down as the screen opens (not while a value is tried;
            // another card's when there is none), and with
            // each of its menus dropped down.
            if (s.item == QLatin1String("mnuFileOpen") && s.name == QLatin1String("frmSystemConfig")) {
                // A station card's screen first: the picture shows stations.
                const QWidget* stations = s.window->findChild<QWidget*>(QStringLiteral("frameStation"));
                const int first = stations && stations->isVisible() ? 100000 : 0;
                const int reach = s.screen.contains(QLatin1Char('=')) ? -1 : first + ControlsReach(s.window);
                if (reach > furthest) {
                    furthest = reach;
                    mainSeen = Seen(s.frame->window());
                }
                if (!mainPictured) {
                    mainPictured = true;
                    kind = &mainPictures;
                    MainWindowPictures(s.frame->window(), s.format, save);
                    kind = &stepPictures;
                }
            }
            // A child window must lie inside the work area, a dialog on the screen.
            const bool child = !s.frame->isWindow() && s.frame->parentWidget();
            const QRect room = child ? s.frame->parentWidget()->rect() : s.frame->screen()->availableGeometry();
            const QRect at = child ? s.frame->geometry() : s.frame->frameGeometry();
            if (const QStringList hidden = qmb::test::CommandsOutOfViewFaults(s.frame); !hidden.isEmpty())
                commandsHidden[file] = hidden.join(QLatin1String("; "));
            if (!room.contains(at))
                notFitting[file] = QStringLiteral("%1x%2 at %3,%4 in %5x%6")
                                       .arg(at.width())
                                       .arg(at.height())
                                       .arg(at.x())
                                       .arg(at.y())
                                       .arg(room.width())
                                       .arg(room.height());
        });
        kind = &mainPictures;
        if (!mainSeen.isNull()) {
            const QString file = save(mainSeen, QStringLiteral("frmMaine_") + QString(format).remove(QLatin1Char('.')),
                                      QStringLiteral("frmMaine"));
            // The main window with its title bar lies within the screen's free area.
            const QSize seen = (QSizeF(mainSeen.size()) / mainSeen.devicePixelRatio()).toSize();
            const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
            if (seen.width() > free.width() || seen.height() > free.height()) {
                text << "frmMaine " << format << ": " << file << " does not fit: " << seen.width() << "x"
                     << seen.height() << " in " << free.width() << "x" << free.height() << Qt::endl;
                clean = false;
            }
        }
        if (!report.setupFailure.isEmpty()) {
            text << format << ": " << report.setupFailure << Qt::endl;
            clean = false;
            continue;
        }
        kind = &stepPictures;
        // A line for each step that did not go as it should, then the sums.
        int states = 0;
        steps += report.steps.size();
        int faults = 0;
        QSet<QString> picturedItems;
        for (const qmb::test::WalkResult& r : report.steps)
            if (files.count(qmb::test::WalkFileName(r.name, r.screen, r.format, r.item)))
                picturedItems.insert(r.item);
        for (const qmb::test::WalkResult& r : report.steps) {
            const auto it = files.find(qmb::test::WalkFileName(r.name, r.screen, r.format, r.item));
            const bool fits = it == files.end() || !notFitting.count(it->second);
            const bool shown = it == files.end() || !commandsHidden.count(it->second);
            const bool pictured = it == files.end() || !unwritten.contains(it->second);
            stepsPictured += it == files.end() ? 0 : 1;
            QStringList& without = picturedItems.contains(r.item) ? openedElsewhere : unpictured;
            if (it == files.end() && !without.contains(r.name))
                without << r.name;
            states += r.screen.contains(QLatin1Char('=')) ? 1 : 0;
            if (r.clean() && fits && shown && pictured)
                continue;
            ++faults;
            text << r.label() << ": " << (it == files.end() ? QStringLiteral("-") : it->second)
                 << " changed: " << (r.changed || r.written ? "yes" : "no");
            if (r.written)
                text << " (written)";
            if (r.asked)
                text << " asked: " << r.questions.join(QLatin1String(" | "));
            if (!fits)
                text << " does not fit: " << notFitting[it->second];
            if (!shown)
                text << " commands out of view: " << commandsHidden[it->second];
            if (!pictured)
                text << " (no picture written)";
            if (!r.errors.isEmpty())
                text << " errors: " << r.errors.join(QLatin1String(" | "));
            text << Qt::endl;
            clean = clean && r.clean() && fits && shown && pictured;
        }
        text << format << ": " << report.steps.size() << " steps (" << states << " states of lists, options and check "
             << "boxes), " << report.windows() << " windows, " << report.noWindow.size()
             << " menu commands with no window of their own, " << faults << " steps with a fault" << Qt::endl;
    }
    if (start && !StartWindows(out, text, startPictures))
        clean = false;
    pictures += startPictures;
    text << pictures << " pictures in " << out << ": " << stepPictures << " of the walk's " << steps << " steps ("
         << steps - stepsPictured << " steps without a picture: commands that open no window: "
         << unpictured.join(QLatin1String(", "));
    if (!openedElsewhere.isEmpty())
        text << "; commands whose windows are pictured as steps of their own: "
             << openedElsewhere.join(QLatin1String(", "));
    text << "), " << mainPictures
         << " of the main window (with the configuration window open, and with each menu dropped down), "
         << startPictures << " of the start's windows" << Qt::endl;
    return clean && pictures > 0 ? 0 : 1;
}
