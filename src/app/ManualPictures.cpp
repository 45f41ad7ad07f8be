#include "app/ManualPictures.h"

#include "app/Commands.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "core/Version.h"
#include "core/ui/WindowSizing.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "startup/WorkingDb.h"
#include "startup/ui/frmBoardConfig.h"
#include "shell/ui/frmManual.h"
#include "startup/ui/frmLogin.h"
#include "startup/ui/frmSelectCPU.h"
#include "startup/ui/frmStartup.h"
#include "connect/ui/frmAEDPhoneList.h"
#include "connect/ui/frmAddress.h"
#include "connect/ui/frmConnect.h"
#include "connect/ui/frmRemoteCommands.h"
#include "core/ui/frmDebug.h"
#include "shell/ui/frmAbout.h"
#include "connect/ui/frmReceiveFiles.h"
#include "connect/ui/frmSendFiles.h"
#include "core/Database.h"
#include "core/Paths.h"
#include "report/ui/ReportPrinters.h"
#include "report/ui/frmPrint.h"
#include "shell/ui/frmSaveFiles.h"
#include "startup/SysDatabase.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace qmb
{

namespace
{

using WindowMaker = std::function<QWidget*()>;

/// Writes a window's picture as PNG with zlib's fastest compression (Qt's
/// quality 80): a window's flat colours pack as small as at the default
/// level (the manual's 14 pictures come within 1 % of it) in two thirds of
/// the time, and the pictures are drawn on every build.
bool savePicture(const QPixmap& picture, const QString& path)
{
    return picture.save(path, "PNG", 80);
}

QtMessageHandler qtHandler = nullptr;
void passOnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

/// The home folder a picture shows. The pictures are drawn in a home of
/// their own (a temporary folder): a path box that shows a folder in it
/// shows it under this home instead, as a user's would read.
constexpr char kPicturedHome[] = "/home/installer";

/// The path box of a window that shows a folder in the home, showing it
/// under the pictured home (selected as it was).
void showPicturedHome(QWidget* window)
{
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtPath"));
    const QString home = QDir::homePath() + QLatin1Char('/');
    if (!box || !box->text().startsWith(home))
        return;
    const bool wholeSelected = box->selectedText() == box->text();
    box->setText(QLatin1String(kPicturedHome) + QLatin1Char('/') + box->text().mid(home.size()));
    if (wholeSelected) // read from its start, as the box selects a path
        box->setSelection(int(box->text().size()), -int(box->text().size()));
}

/// The windows pictured as each first shows, by file name.
std::vector<std::pair<QString, WindowMaker>> pictured()
{
    return {
        {QStringLiteral("frmLogin_start.png"), [] { return new frmLogin; }},
        {QStringLiteral("frmStartup_start.png"), [] { return new frmStartup; }},
        {QStringLiteral("frmStartupComm_start.png"), [] { return new frmStartupComm; }},
        {QStringLiteral("frmSelectCPU_start.png"), [] { return new frmSelectCPU; }},
    };
}

/// The help window, drawn last so that the pictures its page shows are there.
std::pair<QString, WindowMaker> helpWindow(const QString& manualFolder)
{
    return {QStringLiteral("frmManual_start.png"), [manualFolder] {
                auto* w = new frmManual(nullptr, manualFolder);
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->ShowSection(manualFolder + QStringLiteral("start.html"), QString());
                return w;
            }};
}

/// The windows of a new configuration as File > New leaves it (the default
/// cards of the newest format), by file name: the card-slot dialog, the main
/// window with the System Configuration window, and the schedule windows.
const QStringList& sceneFiles()
{
    static const QStringList files = {
        QStringLiteral("frmBoardConfig_new.png"),
        QStringLiteral("frmMaine_new.png"),
        QStringLiteral("frmScheds_new.png"),
        QStringLiteral("frmSchedDates_new.png"),
    };
    return files;
}

/// The windows of the open configuration's files and of the link, drawn
/// over the main window: Save (a first save), Print, Send, Receive and the
/// network's Connect window, the address book's two windows, the remote
/// modem's commands, About and the error log.
const QStringList& dialogFiles()
{
    static const QStringList files = {
        QStringLiteral("frmSaveFiles_new.png"),
        QStringLiteral("frmPrint_new.png"),
        QStringLiteral("frmSendFiles_new.png"),
        QStringLiteral("frmReceiveFiles_new.png"),
        QStringLiteral("frmConnect_new.png"),
        QStringLiteral("frmAddress_new.png"),
        QStringLiteral("frmAEDPhoneList_new.png"),
        QStringLiteral("frmRemoteCommands_new.png"),
        QStringLiteral("frmAbout_new.png"),
        QStringLiteral("frmDebug_new.png"),
    };
    return files;
}

/// The menu commands of the main window's editor table whose windows are
/// pictured in the new configuration (each as "<window>_new.png"), in the
/// table's order: every row that configuration offers but the
/// configuration and schedule windows, which are pictured above.
QStringList tableItems()
{
    static const QStringList drawnAbove = {QStringLiteral("mnuSystemConfig"), QStringLiteral("mnuSchedEvents"),
                                           QStringLiteral("mnuSchedDates")};
    static const QStringList offered = PicturedTableItems();
    QStringList items;
    for (const EditorCommand& row : EditorCommandTable())
        if (offered.contains(QLatin1String(row.item)) && !drawnAbove.contains(QLatin1String(row.item)))
            items << QLatin1String(row.item);
    return items;
}

QString tablePicture(const QString& item)
{
    const EditorCommand* row = FindEditorCommand(item);
    return row ? QLatin1String(row->window) + QStringLiteral("_new.png") : QString();
}

/// Draws the new configuration's windows; false (why) when one cannot be
/// made or written. The configuration is closed again afterwards.
bool writeScene(const QString& folder, QString* why,
                const std::function<void(QWidget* window, const QString& file)>& looked)
{
    bool written = true;
    const auto save = [&](QWidget* shown, QWidget* judged, const QString& file) {
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(file);
        if (!savePicture(WindowAsSeen(shown), path)) {
            written = false;
            if (why)
                *why = path;
        }
        if (looked)
            looked(judged, file);
    };
    IMainWindow* before = Ctx().mainWindow;
    CardCatalog().InitSystemCards(std::int16_t(Ctx().build.ToolSysType));
    RegisterAllFileHandlers();
    // The main window first: its start closes any configuration.
    auto main = std::make_unique<frmMaine>();
    Ctx().mainWindow = main.get();
    SetMainWindow(main.get());
    InstallCommands(*main);
    const auto done = [&] {
        main.reset();
        SetMainWindow(nullptr);
        Ctx().mainWindow = before;
        CloseWorkingDatabase();
    };
    if (!BeginNewConfiguration(Ctx().build.ToolSysType, kVer5_08)) {
        done();
        if (why)
            *why = QStringLiteral("a new configuration");
        return false;
    }
    main->show();
    // A main window of a usual size rather than the whole screen.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1000, 640);
    // At the top left of the screen's free area, as a desktop places it:
    // wherever the window system left the window, it may reach past it.
    main->move(main->screen()->availableGeometry().topLeft());
    {
        // Three cards chosen, as a newcomer's first configuration has them,
        // and the dialog's OK.
        frmBoardConfig cards(main.get());
        cards.IsNewSystem = true;
        cards.show();
        QApplication::processEvents();
        int slot = 0;
        for (const char* card : {"PX-103", "PX-112", "PX-116"})
            if (auto* combo = cards.findChild<QComboBox*>(QStringLiteral("Combo1_%1").arg(++slot)))
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->itemText(i).startsWith(QLatin1String(card)))
                        combo->setCurrentIndex(i);
        save(&cards, &cards, sceneFiles().at(0));
        if (auto* ok = cards.findChild<QPushButton*>(QStringLiteral("cmdOK")))
            ok->click();
    }
    NewConfigurationAccepted();
    main->FileOpen_DoMenu_Options();
    const auto child = [&](const char* command, const QString& file, bool whole, bool ownSize = false) {
        main->RunMenuCommand(QString::fromLatin1(command));
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        if (!sub) {
            written = false;
            if (why)
                *why = file;
            return;
        }
        if (ownSize) {
            // The window at the size its layout asks for, whole: the main
            // window grows to hold it, as far as the screen's free area lets.
            const QSize frame = sub->size() - sub->widget()->size();
            const QSize own = sub->widget()->sizeHint().expandedTo(sub->widget()->minimumSizeHint()) + frame;
            const QSize area = main->mdiArea()->viewport()->size();
            const QSize grow = (own - area).expandedTo(QSize(0, 0));
            const QRect free = main->screen()->availableGeometry();
            main->resize((main->size() + grow).boundedTo(free.size() - QSize(0, TitleBarHeight(main.get()))));
            QApplication::processEvents();
            sub->resize(own.boundedTo(main->mdiArea()->viewport()->size()));
        }
        sub->move(0, 0);
        QWidget* shown = whole ? static_cast<QWidget*>(main.get()) : sub;
        save(shown, whole ? shown : sub->widget(), file);
    };
    child("mnuSystemConfig", sceneFiles().at(1), true);
    child("mnuSchedEvents", sceneFiles().at(2), false);
    // Its text names the letters of "Set Defaults:", the holidays' H the last.
    child("mnuSchedDates", sceneFiles().at(3), false, true);
    main->closeAllForms(0, false, false);
    // The address book of the network's Connect window and the program's
    // own password live in the system database: the shipped default, copied
    // as a first start does.
    const bool ownSysDb = !SysDb().isOpen();
    if (ownSysDb) {
        QFile::copy(DefaultSysDBPath(), SysDBPath());
        QFile::setPermissions(SysDBPath(), QFile::ReadOwner | QFile::WriteOwner);
        Db::open(kSysDbConnection, SysDBPath());
    }
    // The windows of the editor table: a child window in its frame at its
    // own size, a dialog as it opens (drawn and closed from inside its own
    // event loop).
    for (const QString& item : tableItems()) {
        const QString file = tablePicture(item);
        QAction* action = main->Item(item);
        if (!action || !action->isVisible() || !action->isEnabled()) {
            written = false;
            if (why)
                *why = file + QStringLiteral(" (") + item + QStringLiteral(" is not offered)");
            continue;
        }
        if (FindEditorCommand(item)->how == OpenAs::Child) {
            child(item.toLatin1().constData(), file, false, true);
            main->closeAllForms(0, false, false);
            continue;
        }
        bool drawn = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || drawn)
                return;
            drawn = true;
            save(dialog, dialog, file);
            dialog->reject();
        });
        poll.start();
        main->RunMenuCommand(item);
        poll.stop();
        if (!drawn) {
            written = false;
            if (why)
                *why = file;
        }
        main->closeAllForms(0, false, false);
    }
    {
        const auto dialog = [&](QDialog* window, const QString& file) {
            window->show();
            showPicturedHome(window);
            save(window, window, file);
            window->close();
        };
        {
            frmSaveFiles w(main.get());
            dialog(&w, dialogFiles().at(0));
        }
        {
            PdfPrinterService printers(folder, {QStringLiteral("Office Laser")});
            frmPrint w(main.get(), &printers, false);
            dialog(&w, dialogFiles().at(1));
        }
        {
            frmSendFiles w(main.get());
            w.FilePath = SetsFolder();
            dialog(&w, dialogFiles().at(2));
        }
        {
            frmReceiveFiles w(main.get(), main.get());
            w.FilePath = SetsFolder();
            // The same picture from every build.
            w.ProposedAt = QDateTime(QDate(2024, 3, 4), QTime(9, 30));
            dialog(&w, dialogFiles().at(3));
        }
        {
            frmConnect w(main.get());
            dialog(&w, dialogFiles().at(4));
        }
        {
            frmAddress w(main.get());
            dialog(&w, dialogFiles().at(5));
        }
        {
            frmAEDPhoneList w(main.get());
            dialog(&w, dialogFiles().at(6));
        }
        {
            frmRemoteCommands w(main.get(), false);
            dialog(&w, dialogFiles().at(7));
        }
        {
            frmAbout w(main.get());
            dialog(&w, dialogFiles().at(8));
        }
        {
            frmDebug w(main.get());
            dialog(&w, dialogFiles().at(9));
        }
    }
    if (ownSysDb)
        Db::close(kSysDbConnection);
    main->hide();
    done();
    return written;
}

} // namespace

QStringList PicturedTableItems()
{
    return {QStringLiteral("mnuAdmin"), QStringLiteral("mnuRelays"), QStringLiteral("mnuDayNightTiming"),
            QStringLiteral("mnuEmergency"), QStringLiteral("mnuInitializeTones"), QStringLiteral("mnuInputs"),
            QStringLiteral("mnuVoiceVolumes"), QStringLiteral("mnuQueueTimeout"), QStringLiteral("mnuSampleTones"),
            QStringLiteral("mnuSMDROptions"), QStringLiteral("mnuSystemFeatures"), QStringLiteral("mnuSystemInfo"),
            QStringLiteral("mnuToneControl"), QStringLiteral("mnuChangePswd"), QStringLiteral("mnuUnassignArchs"),
            QStringLiteral("mnuMusicGroups"), QStringLiteral("mnuArchSeq"), QStringLiteral("mnuCopyStation"),
            QStringLiteral("mnuTimeServer"), QStringLiteral("mnuAutoDST"), QStringLiteral("mnuAudioGroups"),
            QStringLiteral("mnuLEDSeq"), QStringLiteral("mnuUnassignLEDS")};
}

QByteArray OffscreenPlatform(const QString& folder, double scale, QSize room)
{
    const QString path = folder + QStringLiteral("/screen.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QByteArrayLiteral("offscreen");
    f.write(QStringLiteral(R"({ "screens": [ { "name": "pictures", "x": 0, "y": 0, "width": %1, "height": %2,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })")
                .arg(qRound(room.width() * scale))
                .arg(qRound(room.height() * scale))
                .toLatin1());
    return QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(path);
}

void QuietenWindowManagerWarnings() { qtHandler = qInstallMessageHandler(passOnMessage); }

QPixmap WindowAsSeen(QWidget* window)
{
    const QPixmap body = window->grab();
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::SplashScreen ||
        type == Qt::Popup || type == Qt::ToolTip)
        return body;
    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    bar.text = window->windowTitle();
    bar.icon = window->windowIcon();
    bar.titleBarState = Qt::WindowActive;
    bar.titleBarFlags = window->windowFlags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    bar.state |= QStyle::State_Active;
    bar.subControls = QStyle::SC_All;
    const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window);
    bar.rect = QRect(0, 0, window->width(), height);
    const qreal ratio = body.devicePixelRatio();
    QPixmap framed(QSize(window->width(), height + window->height()) * ratio);
    framed.setDevicePixelRatio(ratio);
    framed.fill(Qt::transparent);
    QPainter p(&framed);
    window->style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &p, window);
    p.drawPixmap(0, height, body);
    return framed;
}

QStringList ManualPictureNames()
{
    QStringList names;
    for (const auto& [file, make] : pictured())
        names << file;
    QStringList table;
    for (const QString& item : tableItems())
        table << tablePicture(item);
    return names + sceneFiles() + table + dialogFiles() + QStringList{helpWindow(QString()).first};
}

bool WriteManualPictures(const QString& folder, const QString& manualFolder, QString* why,
                         const std::function<void(QWidget* window, const QString& file)>& looked)
{
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = folder;
        return false;
    }
    bool written = true;
    const QString manual = QDir::cleanPath(manualFolder) + QLatin1Char('/');
    const auto draw = [&](const QString& file, const WindowMaker& make) {
        std::unique_ptr<QWidget> window(make());
        window->show();
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(file);
        if (!savePicture(WindowAsSeen(window.get()), path)) {
            written = false;
            if (why)
                *why = path;
        }
        if (looked)
            looked(window.get(), file);
        window->close();
    };
    for (const auto& [file, make] : pictured())
        draw(file, make);
    written = writeScene(folder, why, looked) && written;
    const auto [file, make] = helpWindow(manual);
    draw(file, make);
    return written;
}

} // namespace qmb
