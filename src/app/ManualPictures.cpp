#include "app/ManualPictures.h"

#include "app/Commands.h"
#include "app/SampleConfiguration.h"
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
#include "startup/ui/frmFirstStart.h"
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
#include "startup/Settings.h"
#include "audio/ui/frmTransferRA.h"
#include "link/LinkSession.h"
#include "link/LinkTimings.h"
#include "link/SerialDevice.h"
#include "link/modWinCom.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
/// under the pictured home (selected as it was), and so a file dialog's
/// "Look in" list. Done last before the window is drawn, with no events
/// between: the "Look in" list takes its texts from the dialog's view of the
/// disk again whenever that view learns more of a folder, which its reading
/// thread may report at any moment.
void showPicturedHome(QWidget* window)
{
    const QString home = QDir::homePath();
    const auto pictured = [&home](const QString& text) {
        return QLatin1String(kPicturedHome) + text.mid(home.size());
    };
    const auto inHome = [&home](const QString& text) {
        return text == home || text.startsWith(home + QLatin1Char('/'));
    };
    if (auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtPath")); box && inHome(box->text())) {
        const bool wholeSelected = box->selectedText() == box->text();
        box->setText(pictured(box->text()));
        if (wholeSelected) // read from its start, as the box selects a path
            box->setSelection(int(box->text().size()), -int(box->text().size()));
    }
    if (auto* lookIn = window->findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        for (int i = 0; i < lookIn->count(); ++i)
            if (inHome(lookIn->itemText(i)))
                lookIn->setItemText(i, pictured(lookIn->itemText(i)));
}

/// The windows pictured as each first shows, by file name.
std::vector<std::pair<QString, WindowMaker>> pictured()
{
    return {
        {QStringLiteral("frmLogin_start.png"), [] { return new frmLogin; }},
        {QStringLiteral("frmFirstStart_start.png"), [] { return new frmFirstStart; }},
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
        QStringLiteral("frmSchedEvents_new.png"),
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

/// The windows of the link that need no connection, by menu command: the
/// serial port's, the remote modem's, the dial window and the manual
/// modem window (which opens once the modem has taken its set-up).
const std::vector<std::pair<const char*, const char*>>& linkSetupWindows()
{
    static const std::vector<std::pair<const char*, const char*>> windows = {
        {"mnuComport", "frmComPort"},
        {"mnuRemoteModem", "frmRemote"},
        {"mnuModemNormal", "frmDialModem"},
        {"mnuModemManual", "frmManConnect"},
    };
    return windows;
}

/// The windows only a connection offers, by menu command.
const std::vector<std::pair<const char*, const char*>>& connectedWindows()
{
    static const std::vector<std::pair<const char*, const char*>> windows = {
        {"mnuConfig", "frmConfig"}, {"mnuID", "frmId"},         {"mnuDate", "frmDate"},
        {"mnuChgPassword", "frmChangePassword"}, {"mnuSysMsg", "frmSysMsg"}, {"mnuLoadVoiceChip", "dlgLoadVoiceChip"},
    };
    return windows;
}

/// The windows a set of the oldest format offers that the newer ones do not.
const std::vector<std::pair<const char*, const char*>>& oldFormatWindows()
{
    static const std::vector<std::pair<const char*, const char*>> windows = {
        {"mnuAssignHolidays", "frmHoliday"},
        {"mnuTimeGroups", "frmTimeGroup"},
        {"mnuForceGroup", "frmForceGroup"},
    };
    return windows;
}

/// The pictures drawn after the dialogs, in their order: the configuration
/// window alone, the link's windows, File > Open's and those of a set of
/// the oldest format.
QStringList laterFiles()
{
    QStringList files{QStringLiteral("frmSystemConfig_new.png"), QStringLiteral("frmWiringSeq_new.png")};
    for (const auto& [item, window] : linkSetupWindows())
        files << QLatin1String(window) + QStringLiteral("_new.png");
    files << QStringLiteral("frmDirectConnecting_new.png") << QStringLiteral("frmConnectPass_new.png");
    for (const auto& [item, window] : connectedWindows())
        files << QLatin1String(window) + QStringLiteral("_new.png");
    files << QStringLiteral("frmTransferRA_new.png");
    files << QStringLiteral("frmOpenFiles_new.png");
    for (const auto& [item, window] : oldFormatWindows())
        files << QLatin1String(window) + QStringLiteral("_legacy.png");
    files << QStringLiteral("frmMapGroups_legacy.png");
    return files;
}

using Answer = std::function<void(QWidget*)>;
using Opener = std::function<void(const QString& item, const QString& window, const QString& file,
                                  const Answer& along, const Answer& answer)>;
using Saver = std::function<void(QWidget* shown, QWidget* judged, const QString& file)>;

/// The Transfer Audio Files window of a controller that keeps recorded
/// announcements and offers them by FTP (answering as a type 5, its lists
/// read from link's FTP server), drawn as it opens and cancelled.
bool drawAnnouncementTransfer(frmMaine& main, const PicturedLink& link, const Saver& save, QString* why)
{
    const QString file = QStringLiteral("frmTransferRA_new.png");
    if (link.ftpPort == 0 || !link.answerAs) {
        if (why)
            *why = file + QStringLiteral(" (no FTP server)");
        return false;
    }
    link.answerAs(5);
    const QString portBefore = GetSetting(QStringLiteral("FTPPort"));
    SaveSetting(QStringLiteral("FTPPort"), QString::number(link.ftpPort));
    QTemporaryDir cache;
    bool drawn = false;
    {
        frmTransferRA window(&main, cache.path());
        window.SystemIP = QStringLiteral("127.0.0.1");
        window.SystemPasswd = link.ftpPassword;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (drawn || !window.isVisible() || window.Working())
                return;
            drawn = true;
            save(&window, &window, file);
            static_cast<QDialog&>(window).reject();
        });
        poll.start();
        // A window that never settles (its lists not read) is given up,
        // and named, rather than waited for.
        QTimer::singleShot(30000, &window, [&window] { static_cast<QDialog&>(window).reject(); });
        window.exec();
    }
    SaveSetting(QStringLiteral("FTPPort"), portBefore);
    link.answerAs(4);
    if (!drawn && why)
        *why = file;
    return drawn;
}

/// Draws the windows of the link: those of its set-up, then connected
/// (Communications > Direct Connection, through link's port) the window of
/// the port's tries, the password prompt (typed in as the user would) and
/// every window only a connection offers; disconnected again afterwards.
bool writeLinkScene(frmMaine& main, const PicturedLink& link, const Opener& opened, const Saver& save, QString* why)
{
    bool written = true;
    if (!link.controller || !link.modem) {
        if (why)
            *why = QStringLiteral("the windows of the link (no controller to connect to)");
        return false;
    }
    // The controller answers at once: the port is read more often than a
    // real line needs, and the modem is given no more than a moment
    // between its set-up commands.
    const LinkTimings saved = Timings();
    Timings().serialPollMs = 5;
    Timings().modemPauseMs = 10;
    Timings().modemShortPauseMs = 10;
    Timings().modemCommandPauseMs = 10;
    for (const auto& [item, window] : linkSetupWindows()) {
        SerialLink().SetDeviceFactory(QLatin1String(item) == QLatin1String("mnuModemManual") ? link.modem
                                                                                              : link.controller);
        opened(QLatin1String(item), QLatin1String(window), QLatin1String(window) + QStringLiteral("_new.png"), {}, {});
    }
    SerialLink().SetDeviceFactory(link.controller);
    // The window of the port's tries is drawn when the tries begin, the
    // password prompt as it comes up.
    bool triesDrawn = false;
    LinkWindowHooks& hooks = LinkHooks();
    const std::function<void(bool)> busy = hooks.busy;
    hooks.busy = [&](bool on) {
        if (busy)
            busy(on);
        if (!on || triesDrawn)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmDirectConnecting") && w->isVisible()) {
                triesDrawn = true;
                save(w, w, QStringLiteral("frmDirectConnecting_new.png"));
                break;
            }
    };
    opened(QStringLiteral("mnuDirectConnect"), QStringLiteral("frmConnectPass"), QStringLiteral("frmConnectPass_new.png"),
           [](QWidget* w) {
               // The window of the tries stays up until the login is done.
               if (w->objectName() == QLatin1String("frmDirectConnecting"))
                   return;
               if (auto* dialog = qobject_cast<QDialog*>(w))
                   dialog->reject();
           },
           [&link](QWidget* prompt) {
               auto* typed = prompt->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
               auto* ok = prompt->findChild<QPushButton*>(QStringLiteral("cmdOK"));
               if (typed && ok) {
                   typed->setText(link.password);
                   ok->click();
               } else if (auto* dialog = qobject_cast<QDialog*>(prompt)) {
                   dialog->reject();
               }
           });
    hooks.busy = busy;
    if (!triesDrawn) {
        written = false;
        if (why)
            *why = QStringLiteral("frmDirectConnecting_new.png");
    }
    if (!Ctx().link.Connected) {
        written = false;
        if (why)
            *why = QStringLiteral("the windows of the connection (the connection failed)");
    } else {
        for (const auto& [item, window] : connectedWindows())
            opened(QLatin1String(item), QLatin1String(window), QLatin1String(window) + QStringLiteral("_new.png"), {},
                   {});
        written = drawAnnouncementTransfer(main, link, save, why) && written;
        main.RunMenuCommand(QStringLiteral("mnuDisconnect"));
    }
    Timings() = saved;
    SerialLink().SetPolling(false);
    SerialLink().Destroy();
    SerialLink().SetDeviceFactory({});
    return written;
}

/// Draws the new configuration's windows; false (why) when one cannot be
/// made or written. The configuration is closed again afterwards.
bool writeScene(const QString& folder, const PicturedLink& link, QString* why,
                const std::function<void(QWidget* window, const QString& file)>& looked)
{
    bool written = true;
    const auto save = [&](QWidget* shown, QWidget* judged, const QString& file) {
        QApplication::processEvents();
        showPicturedHome(shown);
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
        // Four cards chosen, as a newcomer's first configuration has them
        // (one with supervised wiring, for the wiring fault window), and
        // the dialog's OK.
        frmBoardConfig cards(main.get());
        cards.IsNewSystem = true;
        cards.show();
        QApplication::processEvents();
        int slot = 0;
        for (const char* card : {"PX-103", "PX-112", "PX-116", "Supervised Station Card"})
            if (auto* combo = cards.findChild<QComboBox*>(QStringLiteral("Combo1_%1").arg(++slot)))
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->itemText(i).contains(QLatin1String(card)))
                        combo->setCurrentIndex(i);
        save(&cards, &cards, sceneFiles().at(0));
        if (auto* ok = cards.findChild<QPushButton*>(QStringLiteral("cmdOK")))
            ok->click();
    }
    NewConfigurationAccepted();
    main->FileOpen_DoMenu_Options();
    // The address book of the network's Connect window and the program's
    // own password live in the system database: the shipped default, copied
    // as a first start does.
    const bool ownSysDb = !SysDb().isOpen();
    if (ownSysDb) {
        QFile::copy(DefaultSysDBPath(), SysDBPath());
        QFile::setPermissions(SysDBPath(), QFile::ReadOwner | QFile::WriteOwner);
        Db::open(kSysDbConnection, SysDBPath());
    }
    // The configuration holds what an installer's would, so that the lists
    // and grids the manual's text speaks of show rows (the schedules' events
    // and names, the groups', relays' and stations' names, the address book).
    if (const QString unfilled = FillSampleConfiguration(); !unfilled.isEmpty()) {
        written = false;
        if (why)
            *why = QStringLiteral("the sample configuration (") + unfilled + QLatin1Char(')');
    }
    const auto drawChild = [&](QMdiSubWindow* sub, const QString& file, bool whole, bool ownSize) {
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
    const auto child = [&](const char* command, const QString& file, bool whole, bool ownSize = false) {
        main->RunMenuCommand(QString::fromLatin1(command));
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        if (!sub) {
            written = false;
            if (why)
                *why = file;
            return;
        }
        drawChild(sub, file, whole, ownSize);
    };
    // The window a menu command opens, known by its name: a dialog drawn
    // from inside its own event loop as it comes up and cancelled, a child
    // window in its frame at its own size and closed (a dialog is answered
    // by answer instead, where given). Any other window that comes up on
    // the way is handed to along (which answers it as a user would) or,
    // without it, cancelled.
    const auto opened = [&](const QString& item, const QString& window, const QString& file,
                            const std::function<void(QWidget*)>& along, const std::function<void(QWidget*)>& answer) {
        bool drawn = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* modal = QApplication::activeModalWidget();
            if (!modal || drawn)
                return;
            if (modal->objectName() != window) {
                if (along)
                    along(modal);
                else if (auto* other = qobject_cast<QDialog*>(modal))
                    other->reject();
                return;
            }
            drawn = true;
            // A file dialog opens on the folder the program was started in:
            // the home folder, as from a desktop.
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                const QString home = QDir::homePath();
                files->setDirectory(home);
                // Its list is read in a thread of its own, and its "Look in"
                // list set again once it is: drawn when both are done.
                auto* model = files->findChild<QFileSystemModel*>();
                bool loaded = false;
                if (model)
                    QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [&loaded] { loaded = true; });
                QDeadlineTimer limit(5000);
                while (model && !loaded && model->rowCount(model->index(home)) == 0 && !limit.hasExpired())
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                QApplication::processEvents();
                // On a loaded machine the reading of the folder it opened on
                // may end after the home was set, and "Look in" stand on that
                // folder: the home is set again until "Look in" shows it.
                if (auto* lookIn = files->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
                    const auto showsHome = [&] {
                        const QString shown = QDir::cleanPath(lookIn->currentText());
                        return shown == home || shown.startsWith(home + QLatin1Char('/'));
                    };
                    QDeadlineTimer shownLimit(60000);
                    while (!showsHome() && !shownLimit.hasExpired()) {
                        files->setDirectory(home);
                        QDeadlineTimer pause(200);
                        while (!showsHome() && !pause.hasExpired())
                            QApplication::processEvents(QEventLoop::AllEvents, 10);
                    }
                }
            }
            save(modal, modal, file);
            if (answer)
                answer(modal);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        main->RunMenuCommand(item);
        poll.stop();
        if (!drawn)
            for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
                if (sub->widget() && sub->widget()->objectName() == window && !drawn) {
                    drawn = true;
                    drawChild(sub, file, false, true);
                }
        if (!drawn) {
            written = false;
            if (why)
                *why = file + QStringLiteral(" (") + item + QStringLiteral(" opened no ") + window +
                       QStringLiteral(")");
        }
        main->closeAllForms(0, false, false);
    };
    child("mnuSystemConfig", sceneFiles().at(1), true);
    child("mnuSchedEvents", sceneFiles().at(2), false);
    // Its Add opens the Time Events window, drawn as it comes up and cancelled.
    {
        bool drawn = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || drawn || modal->objectName() != QLatin1String("frmSchedEvents"))
                return;
            drawn = true;
            save(modal, modal, sceneFiles().at(3));
            modal->reject();
        });
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        auto* add = sub && sub->widget() ? sub->widget()->findChild<QPushButton*>(QStringLiteral("cmdAdd")) : nullptr;
        if (add && add->isEnabled()) {
            poll.start();
            add->click();
            poll.stop();
        }
        if (!drawn) {
            written = false;
            if (why)
                *why = sceneFiles().at(3);
        }
    }
    // Its text names the letters of "Set Defaults:", the holidays' H the last.
    child("mnuSchedDates", sceneFiles().at(4), false, true);
    main->closeAllForms(0, false, false);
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
    // The configuration window alone, as its menu command opens it.
    child("mnuSystemConfig", QStringLiteral("frmSystemConfig_new.png"), false, true);
    main->closeAllForms(0, false, false);
    opened(QStringLiteral("mnuWiringFault"), QStringLiteral("frmWiringSeq"), QStringLiteral("frmWiringSeq_new.png"), {},
           {});
    written = writeLinkScene(*main, link, opened, save, why) && written;
    // File > Open with no configuration open, and a set of the oldest
    // format: the windows only it offers, and Convert Files' mapping of its
    // time groups (the newest format chosen in the format window).
    // The new configuration is closed without a save.
    main->closeAllForms(0, false, false);
    CloseWorkingDatabase();
    main->FileClose_DoMenu_Options();
    opened(QStringLiteral("mnuFileOpen"), QStringLiteral("frmOpenFiles"), QStringLiteral("frmOpenFiles_new.png"), {}, {});
    if (!CreateNewConfiguration(Ctx().build.ToolSysType, kVer4_01)) {
        written = false;
        if (why)
            *why = QStringLiteral("a new configuration of format 4.01");
    } else {
        NewConfigurationAccepted();
        main->FileOpen_DoMenu_Options();
        for (const auto& [item, window] : oldFormatWindows())
            opened(QLatin1String(item), QLatin1String(window), QLatin1String(window) + QStringLiteral("_legacy.png"), {}, {});
        opened(QStringLiteral("mnuConvertFiles"), QStringLiteral("frmMapGroups"), QStringLiteral("frmMapGroups_legacy.png"),
               [](QWidget* w) {
                   if (w->objectName() != QLatin1String("frmSelectCPU"))
                       return;
                   if (auto* newest = w->findChild<QRadioButton*>(QStringLiteral("optNTP")))
                       newest->setChecked(true);
                   if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOK")))
                       ok->click();
               },
               {});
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
    return names + sceneFiles() + table + dialogFiles() + laterFiles() + QStringList{helpWindow(QString()).first};
}

bool WriteManualPictures(const QString& folder, const QString& manualFolder, const PicturedLink& link, QString* why,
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
    written = writeScene(folder, link, why, looked) && written;
    const auto [file, make] = helpWindow(manual);
    draw(file, make);
    return written;
}

} // namespace qmb
