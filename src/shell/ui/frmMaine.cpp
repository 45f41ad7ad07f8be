/*
 * Runs the program's main window: menus, tool bar, status bar, link timers and the area of child
 * windows. Menu items and buttons are kept by name, and a click on either ends in runCommand,
 * which looks for a handler an area installed, then for a command of the window itself. Menu
 * states come as plans that ApplyPlan carries out. Closing goes through closeEvent, which first
 * closes the child windows and saves the settings only when none refused. The menus, tool bar and
 * status bar must be built before MDIForm_Load, which looks their parts up.
 */
#include "shell/ui/frmMaine.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "core/ui/ElidedLabel.h"
#include "core/ui/SystemCalls.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/frmDebug.h"
#include "core/ui/frmLinkError.h"
#include "fileset/FileCatalog.h"
#include "fileset/files/RegisterAll.h"
#include "link/modWinCom.h"
#include "shell/EditorContract.h"
#include "shell/Help.h"
#include "shell/UnbuiltCommands.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/Manual.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmManual.h"
#include "startup/Settings.h"
#include "startup/ui/frmChangePswd.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QResizeEvent>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace qmb {

namespace {

// Set through SetMainWindow and cleared by the destructor of the window it points to, so
// MainWindow() answers null before and after that window's life.
frmMaine* g_mainWindow = nullptr;
IMainWindow g_noWindow; // what the logic talks to once the main window is gone

// The module name under which this window's failures are reported.
constexpr const char* kModule = "frmMaine";

/// The top menus whose state DisableMenus remembers, in its order.
const char* const kRememberedMenus[6] = {"mnuConfigure", "mnuGroups", "mnuProgramming",
                                         "mnuOptions",   "mnuOstrel", "mnuTransfer"};

/// A menu of the main window whose entry (in the menu bar or in its parent
/// menu) is turned on and off by the menu rules alone. A plain menu copies
/// its own enabled state onto its entry whenever that state changes, so
/// that disabling the main window while a command runs and enabling it
/// again afterwards would turn on every menu the rules had turned off.
class RuleMenu : public QMenu {
public:
    RuleMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            // QWidget's handler is called in place of QMenu's: the menu itself still takes the
            // change, but its entry keeps the state the rules gave it. Other change events go the
            // usual way below.
            QWidget::changeEvent(event);
            return;
        }
        QMenu::changeEvent(event);
    }
};

/// A child window's frame. Closing the active window gives the activation
/// back to the window that was active before it. Left to itself, the focus
/// would pass along the focus chain as the window's controls are hidden, and
/// bring up whichever window is next in that chain: the oldest one, as a rule.
class ChildFrame : public QMdiSubWindow {
public:
    ChildFrame(QWidget* child, QWidget* area) : QMdiSubWindow(area)
    {
        // The frame never takes more than the main window's area; what the
        // window then has no room for scrolls inside it.
        ScrollWhenSmaller(child);
        setWidget(child);
        setAttribute(Qt::WA_DeleteOnClose);
        // The frame watches the area it sits in, as it gets no event of its own when only the area
        // changes size.
        area->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a resize of the area counts here. The event is passed on in either case, so the
        // filter holds nothing back.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            KeepInArea(this);
        return QMdiSubWindow::eventFilter(watched, event);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QMdiSubWindow::resizeEvent(event);
        // KeepInArea may resize this frame and so come back into this method. The flag lets that
        // inner call do the base class's work only; without it the fitting would call itself
        // again.
        if (!keeping_) {
            keeping_ = true;
            // A size the user gives the frame (by its edges, or by the keys
            // of its menu's Size) is the one it keeps as the area changes.
            KeepInArea(this, sizing_);
            keeping_ = false;
            // The frame's outline (the mask that gives it its corners, and
            // its grip) follows the size it was given above. A frame sized
            // on the way to being shown hears of no size after the one it
            // is shown with, and would keep the outline of that one: the
            // part of it beyond that outline (its right edge, the title
            // bar's buttons) would not be drawn.
            if (size() != event->size()) {
                // Qt sent the event before the fitting, so its size is stale once KeepInArea has
                // changed the frame. If the event said 900 by 700 and the frame now has 800 by
                // 600, the base class gets a second event from the first size to the second.
                QResizeEvent now(size(), event->size());
                QMdiSubWindow::resizeEvent(&now);
            }
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Set before the base class sees the press and cleared after it has seen the release, so
        // that each resize of a drag in between counts as the user's.
        sizing_ = true;
        QMdiSubWindow::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QMdiSubWindow::mouseReleaseEvent(event);
        sizing_ = false;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // A resize by keys happens inside the base class's handler, so the flag is needed only for
        // the length of that call.
        sizing_ = true;
        QMdiSubWindow::keyPressEvent(event);
        sizing_ = false;
    }
    void showEvent(QShowEvent* event) override
    {
        QMdiSubWindow::showEvent(event);
        // The fitting is done again at each showing, when the room in the area may differ from
        // what it was when the size was set.
        KeepInArea(this);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The area is fetched before the base class handles the close, and the previous window is
        // held by a QPointer, because either window may go away while the close runs.
        QMdiArea* area = mdiArea();
        QPointer<QMdiSubWindow> previous;
        QPointer<QWidget> focus;
        // Closing a window that is not the active one moves no activation, so nothing is
        // remembered for it and the base class does all the work.
        if (area && area->activeSubWindow() == this) {
            // The history lists the most recently active window last.
            const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
            // Walks back from the most recent window to the first one that can take over. With the
            // history A, B, C and C closing, B is tried first; if B is minimised, A is taken. With
            // none left, previous stays null.
            for (qsizetype i = history.size() - 1; i >= 0 && !previous; --i)
                if (history[i] != this && !history[i]->isHidden() && !history[i]->isMinimized())
                    previous = history[i];
            // The frame holds the focus while its window closes, so that
            // the focus leaves it for no other window on the way.
            QWidget* f = QApplication::focusWidget();
            if (f && isAncestorOf(f)) {
                // Remembered so that a refused close can put the focus back on the very control
                // that had it.
                focus = f;
                setFocus(Qt::OtherFocusReason);
            }
        }
        QMdiSubWindow::closeEvent(event);
        if (!event->isAccepted()) {
            // The window stays, so the focus goes from the frame back to the control it was taken
            // from, if that control still exists.
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Checked again because the closing window may have closed or hidden the other one
        // meanwhile.
        if (area && previous && !previous->isHidden())
            area->setActiveSubWindow(previous);
    }

private:
    // True while resizeEvent fits the frame, which marks the resizes it causes itself.
    bool keeping_ = false;
    bool sizing_ = false; ///< the user's mouse or keys work on the frame
};

} // namespace

frmMaine* MainWindow() { return g_mainWindow; }
// Takes no ownership. The start-up code calls it once the window is built, so MainWindow() is
// still null while the constructor runs.
void SetMainWindow(frmMaine* window) { g_mainWindow = window; }

frmMaine::frmMaine(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMaine"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    // A window opened or chosen while another is maximised keeps its own
    // state: it shows framed where it places itself, above the maximised
    // one, which stays maximised. (Left to itself the area would maximise
    // the newcomer, a window of a fixed size included, and restore the other.)
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // When the active window closes, the area itself picks the window that
    // was active before it, not the oldest one.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi_);

    // The three timers are only made here, none is started. The heartbeat ticks every 18 seconds
    // and the serial poll every 100 milliseconds once they are started from elsewhere.
    timerHeartbeat = new QTimer(this);
    timerHeartbeat->setObjectName(QStringLiteral("timerHeartbeat"));
    timerHeartbeat->setInterval(18000);
    tmr100msHack = new QTimer(this);
    tmr100msHack->setObjectName(QStringLiteral("tmr100msHack"));
    tmr100msHack->setInterval(100);
    timerfor8Min = new QTimer(this);
    timerfor8Min->setObjectName(QStringLiteral("timerfor8Min"));
    // The callbacks are looked up at each tick, not now, so they may be set after the window is
    // built; a tick with none set does nothing.
    connect(timerHeartbeat, &QTimer::timeout, this, [this] {
        if (onHeartbeat)
            onHeartbeat();
    });
    connect(tmr100msHack, &QTimer::timeout, this, [this] {
        if (onSerialPoll)
            onSerialPoll();
    });
    connect(timerfor8Min, &QTimer::timeout, this, [this] {
        if (onRomLockTick)
            onRomLockTick();
    });

    // The order matters: MDIForm_Load looks up items and buttons by name, sizes the remembered
    // button states by the number of buttons and writes to a status panel, so all three must exist
    // by then.
    buildMenus();
    buildToolBar();
    buildStatusBar();
    InstallFileNewConvert(*this);
    MDIForm_Load();
}

frmMaine::~frmMaine()
{
    // Each pointer is cleared only if it still points to this window, so the end of an old window
    // does not cut off a newer one. The context gets g_noWindow instead of null, so code that
    // calls it without a check still has an object to call.
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    if (Ctx().mainWindow == this)
        Ctx().mainWindow = &g_noWindow;
}

// --- Building ----------------------------------------------------------------

QAction* frmMaine::addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut)
{
    auto* a = menu->addAction(QString::fromUtf8(caption));
    // One name serves three times: as object name, as key in items_ and as the command that
    // runCommand looks up. Captions can change freely, even at run time; the names cannot.
    const QString n = QString::fromLatin1(name);
    a->setObjectName(n);
    if (shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    items_[n] = a;
    // The name is captured by value and looked up at the click, so a handler installed or replaced
    // after the menus were built is the one that runs.
    connect(a, &QAction::triggered, this, [this, n] { runCommand(n); });
    return a;
}

QMenu* frmMaine::addMenu(QMenu* parent, const char* name, const char* caption)
{
    const QString n = QString::fromLatin1(name);
    // The owner is the parent menu or the menu bar; the cast only gives both branches one type.
    QMenu* m = new RuleMenu(QString::fromUtf8(caption), parent ? static_cast<QWidget*>(parent) : menuBar());
    if (parent)
        parent->addMenu(m);
    else
        menuBar()->addMenu(m);
    m->setObjectName(n);
    m->menuAction()->setObjectName(n);
    menus_[n] = m;
    // The entry is stored beside the plain items, so Item() finds a menu as well and the rules can
    // hide or disable a whole menu like a single command. Menu() gives the menu itself.
    items_[n] = m->menuAction();
    return m;
}

void frmMaine::addSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    // Separators are kept by name too, so that they can be hidden with the items around them, as
    // refreshRecentVisibility does with mnuFileBar7.
    items_[a->objectName()] = a;
}

// Lays out the whole menu bar. The names are the contract with the rest of the program: the plans,
// the command handlers and the tool bar find items by them, so a name must stay exactly as
// spelled, or be changed wherever it is looked up.
void frmMaine::buildMenus()
{
    QMenu* f = addMenu(nullptr, "mnuFile", "&File");
    addItem(f, "mnuFileNew", "&New", "Ctrl+N");
    addItem(f, "mnuFileOpen", "&Open...", "Ctrl+O");
    addItem(f, "mnuFileClose", "&Close");
    addSeparator(f, "mnuFileBar1");
    addItem(f, "mnuFileSave", "&Save", "Ctrl+S");
    addItem(f, "mnuFileSaveAs", "Save &As...");
    addItem(f, "mnuConvertFiles", "Convert &Files...");
    addSeparator(f, "mnuFileBar2");
    addItem(f, "mnuLoadVoiceChip", "&Load Voice Chip File...");
    addItem(f, "mnuLoadRAFiles", "Load Audio Ph&rases From System...");
    addItem(f, "mnuUnloadVoiceChip", "&Unload Voice Chip File...");
    addItem(f, "mnuUnloadRAFiles", "Unloa&d Audio Phrases From Files...");
    addItem(f, "mnuClearCache", "Clear Audio File Cac&he...");
    addSeparator(f, "mnuFileBar3");
    QMenu* book = addMenu(f, "mnuAddressBook", "&Edit Address Book");
    addItem(book, "mnuNetworkAddresses", "&Network Addresses...");
    addItem(book, "mnuModemNumbers", "&Modem Numbers...");
    addItem(f, "mnuChangePswd", "Change Pass&word...");
    addSeparator(f, "mnuFileBar4");
    // Checkable and ticked from the start; SetStartupChecked later brings the tick in line with
    // what its caller passes.
    QAction* startup = addItem(f, "mnuStartup", "&View Startup Screen");
    startup->setCheckable(true);
    startup->setChecked(true);
    addSeparator(f, "mnuFileBar5");
    addItem(f, "mnuFilePrint", "&Print Reports...", "Ctrl+P");
    addSeparator(f, "mnuFileBar6");
    QMenu* comm = addMenu(f, "mnuCommnunications", "Co&mmunications");
    QMenu* setup = addMenu(comm, "mnuComSetup", "&Setup");
    addItem(setup, "mnuComport", "&Comport...");
    addItem(setup, "mnuRemoteCommands", "Remote &Modem Commands...");
    addItem(setup, "mnuRemoteModem", "&Remote Modem...");
    addItem(comm, "mnuDirectConnect", "Direct &Connection");
    QMenu* modem = addMenu(comm, "mnuModemConnect", "&Modem Connection");
    addItem(modem, "mnuModemManual", "&Manual Connect...");
    addItem(modem, "mnuModemNormal", "&Normal Connect...");
    QMenu* net = addMenu(comm, "mnuNetwork", "&Network");
    addItem(net, "mnuNetConnect", "&Net Connect...");
    addItem(net, "mnuSMDR", "&View SMDR...");
    addItem(net, "mnuTransferSettings", "&Transfer Settings...");
    addSeparator(comm, "mnuFileCommBar1");
    addItem(comm, "mnuDisconnect", "&Disconnect");
    addSeparator(f, "mnuFileBar7");
    for (int i = 1; i <= 4; ++i) {
        // Gives mnuMRUFile1 to mnuMRUFile4. The caption is the name without its first three
        // letters, such as MRUFile1, and stands only until SetRecentCaption writes a folder there.
        const QByteArray name = "mnuMRUFile" + QByteArray::number(i);
        QAction* a = addItem(f, name.constData(), name.mid(3).constData());
        // Drops the link to runCommand that addItem made. A recent entry is no command with a
        // handler of its own; a click opens the folder that its caption shows at that moment.
        a->disconnect(this);
        connect(a, &QAction::triggered, this, [this, a] {
            Attempt({kModule, "mnuMRUFile_Click"}, [&] { OpenMRUFile(a->text().trimmed()); });
        });
    }
    addSeparator(f, "mnuFileBar8");
    addItem(f, "mnuFileExit", "E&xit");

    QMenu* c = addMenu(nullptr, "mnuConfigure", "&Configuration");
    addItem(c, "mnuCards", "C&ards...");
    addItem(c, "mnuSystemConfig", "&System...");
    addItem(c, "mnuCopyStation", "&Copy Station Programming...");
    QMenu* seq = addMenu(c, "mnuSequential", "Sequential &Programming");
    addItem(seq, "mnuArchSeq", "&Arch Number...");
    addItem(seq, "mnuLEDSeq", "&LED Number...");
    addItem(seq, "mnuWiringFault", "&Wiring Fault Detection...");
    QMenu* un = addMenu(c, "mnuUnassignData", "&Unassigned Data");
    addItem(un, "mnuUnassignArchs", "Unassigned &Archs...");
    addItem(un, "mnuUnassignLEDS", "Unassigned &LEDS...");

    QMenu* g = addMenu(nullptr, "mnuGroups", "&Groups");
    addItem(g, "mnuAudioGroups", "&Audio Groups (1 - 72)");
    addItem(g, "mnuMusicGroups", "&Music Groups (1 - 3)");
    addItem(g, "mnuTimeGroups", "&Time Groups (1 - 8)");

    QMenu* p = addMenu(nullptr, "mnuProgramming", "&Programming");
    addItem(p, "mnuAdmin", "Program &Admin Stations...");
    addItem(p, "mnuRelays", "Program &Relays...");
    addItem(p, "mnuSchedEvents", "Program Schedule &Events...");
    addItem(p, "mnuSchedDates", "Program Schedule &Dates...");

    QMenu* o = addMenu(nullptr, "mnuOptions", "&Options");
    addItem(o, "mnuAssignHolidays", "Assign &Holidays...");
    addItem(o, "mnuAutoDST", "&Auto DST...");
    addItem(o, "mnuDayNightTiming", "&Day/Night Timing...");
    addItem(o, "mnuEmergency", "&Emergency...");
    addItem(o, "mnuInitializeTones", "&Initialize Tones...");
    addItem(o, "mnuInputs", "In&puts...");
    addItem(o, "mnuForceGroup", "Force Time &Group Audio Settings...");
    addItem(o, "mnuVoiceVolumes", "Phrase &Volumes...");
    addItem(o, "mnuQueueTimeout", "&Queue Timeout...");
    addItem(o, "mnuSampleTones", "Sa&mple Tones...");
    addItem(o, "mnuSMDROptions", "&SMDR Options...");
    addItem(o, "mnuSpecialLists", "Special &Lists...");
    addItem(o, "mnuSystemFeatures", "System &Features...");
    addItem(o, "mnuSystemInfo", "S&ystem Information...");
    addItem(o, "mnuTimeClockSynch", "Time &Clock Synch...");
    addItem(o, "mnuTimeServer", "Time Se&rver...");
    addItem(o, "mnuToneControl", "&Tone Control...");

    QMenu* os = addMenu(nullptr, "mnuOstrel", "&Ostrel");
    addItem(os, "mnuMessages", "&Messages...");
    addItem(os, "mnuServerSetup", "&Server Setup...");
    addItem(os, "mnuToneMessages", "&Tone Messages...");

    QMenu* t = addMenu(nullptr, "mnuTransfer", "&Transfer ");
    addItem(t, "mnuReceive", "&Receive Data Files...");
    addItem(t, "mnuSend", "&Send Data Files...");
    addItem(t, "mnuFirmware", "&Program Firmware...");
    QMenu* audio = addMenu(t, "mnuManageAudioFiles", "Manage &Audio Files");
    addItem(audio, "mnuTransferRA", "Transfer &Audio Files...");
    addItem(audio, "mnuTransferVCI", "Transfer &VCI File...");
    QMenu* sd = addMenu(t, "mnuSystemData", "System &Data");
    addItem(sd, "mnuConfig", "&Configuration...");
    addItem(sd, "mnuID", "System &Information...");
    addItem(sd, "mnuSaveROM", "&Save to ROM Card");
    addItem(sd, "mnuLoadROM", "&Load from ROM Card");
    addItem(sd, "mnuDate", "Date and &Time...");
    addItem(sd, "mnuChgPassword", "Change System &Password...");
    addItem(sd, "mnuSysMsg", "&View System Messages...");
    addItem(sd, "mnuLoadDefaults", "Load &Defaults");
    addItem(sd, "mnuReboot", "&Reboot Device");

    QMenu* w = addMenu(nullptr, "mnuWindow", "&Window");
    addItem(w, "mnuWindowCascade", "&Cascade");
    // Marks where the window list begins: what comes before it stays, what comes after it is made
    // anew each time the menu opens.
    auto* listSep = w->addSeparator();
    listSep->setObjectName(QStringLiteral("mnuWindowListBar"));
    // The open child windows are listed below the Window menu's own items.
    connect(w, &QMenu::aboutToShow, this, [this, w, listSep] {
        // A copy of the list, so removing actions does not disturb the loop. With Cascade at 0 and
        // the separator at 1, removal starts at 2. The old entries are freed later, through the
        // event loop.
        const QList<QAction*> all = w->actions();
        for (int i = int(all.indexOf(listSep)) + 1; i < all.size(); ++i) {
            w->removeAction(all[i]);
            all[i]->deleteLater();
        }
        const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
        int n = 0;
        for (QMdiSubWindow* sub : subs) {
            if (sub->isHidden())
                continue;
            // The number counts only the windows shown. With windows A, B and C in order of
            // creation and B hidden, the entries are 1 A and 2 C. The digit after the ampersand is
            // the key that picks the entry.
            QAction* a = w->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
            a->setCheckable(true);
            a->setChecked(sub == mdi_->activeSubWindow());
            // The window may have closed by the time its entry is chosen, so the entry holds a
            // pointer that turns null with it.
            QPointer<QMdiSubWindow> target(sub);
            connect(a, &QAction::triggered, this, [this, target] {
                if (target)
                    mdi_->setActiveSubWindow(target);
            });
        }
        listSep->setVisible(n > 0);
    });

    QMenu* h = addMenu(nullptr, "mnuHelp", "&Help");
    addItem(h, "mnuHelpContents", "&Help", "F1");
    addSeparator(h, "mnuHelpBar1");
    addItem(h, "mnuHelpAbout", "&About...");
    addItem(h, "mnuDebug", "&Debug...");
}

// A null caption makes a separator. A button passes its key to tbToolBar_ButtonClick, whose table
// names the menu command to run.
void frmMaine::addButton(const char* key, const char* caption, const char* tip, const char* command)
{
    const QString k = QString::fromLatin1(key);
    QAction* a = nullptr;
    if (!caption) {
        a = toolBar_->addSeparator();
    } else {
        a = toolBar_->addAction(QString::fromLatin1(caption));
        a->setToolTip(QString::fromLatin1(tip));
        connect(a, &QAction::triggered, this, [this, k] { tbToolBar_ButtonClick(k); });
    }
    a->setObjectName(QStringLiteral("btn") + k);
    a->setData(k);
    buttons_[k] = a;
    // Separators are counted in the order as well. DisableButtons and EnableButtons both go
    // through this list, so the position of a button is also the place of its remembered state.
    buttonOrder_ << a;
    (void)command;
}

void frmMaine::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("tbToolBar"));
    toolBar_->setMovable(false);
    addButton("New", "New", "New", "mnuFileNew");
    addButton("Open", "Open", "Open", "mnuFileOpen");
    addButton("Save", "Save", "Save", "mnuFileSave");
    addButton("Separator1", nullptr, nullptr, nullptr);
    addButton("Print", "Print", "Print", "mnuFilePrint");
    addButton("Separator2", nullptr, nullptr, nullptr);
    addButton("Direct", "Direct", "Direct Connect", "mnuDirectConnect");
    addButton("Modem", "Modem", "Modem Connect", "mnuModemNormal");
    addButton("Network", "Network", "Net Connect", "mnuNetConnect");
    addButton("Disconnect", "  Release  ", "Disconnect", "mnuDisconnect");
    addButton("Separator3", nullptr, nullptr, nullptr);
    addButton("Help", "Help", "Help", "mnuHelpContents");
}

void frmMaine::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("sbStatusBar"));
    // Panels 0 and 1 hold the status and the connection text and share the free width 3 to 2.
    // Panels 2 and 3 hold date and time and sit at the right as permanent widgets, which temporary
    // messages do not cover.
    for (int i = 0; i < 4; ++i) {
        // A long text (the name of the controller connected to) shows its
        // start in the panel's room, whole in its tooltip, and never
        // widens the main window.
        panels_[i] = i < 2 ? new ElidedLabel(this) : new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        if (i < 2)
            sb->addWidget(panels_[i], i == 0 ? 3 : 2);
        else
            sb->addPermanentWidget(panels_[i]);
    }
    panels_[0]->setText(QStringLiteral("Ready"));
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &frmMaine::tickClock);
    clock_->start();
    // Called once by hand, so that the date and time show at once and not only after the first
    // second.
    tickClock();
}

void frmMaine::tickClock()
{
    panels_[2]->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[3]->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

// --- Life cycle --------------------------------------------------------------

void frmMaine::MDIForm_Load()
{
    // Each step below has an Attempt of its own, so a failure is reported and the steps after it
    // still run.
    const Where where{kModule, "MDIForm_Load"};
    const AppContext& ctx = Ctx();
    const int tool = ctx.build.ToolSysType;
    tmr100msHack->stop();
    ROMLockMinutes = 0;
    // One place more than there are buttons, since the states are kept from place 1 on: the 12
    // entries of the tool bar use places 1 to 12 of 13.
    buttonWasEnabled_.assign(size_t(buttonOrder_.size()) + 1, false);
    setWindowTitle(ctx.build.ToolTitle);

    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // Each stored value that is not a number leaves that one step to the design size.
    Attempt(where, [&] {
        bool ok = true;
        // Without a stored size the window gets five sixths of the screen's free area: 1600 of
        // 1920 pixels in width. Width and height are checked apart, so one bad value does not
        // spoil the other.
        const QString w = GetSetting(QStringLiteral("MainWidth"), QString::number(screen.width() * 5 / 6));
        const QString h = GetSetting(QStringLiteral("MainHeight"), QString::number(screen.height() * 5 / 6));
        const double width = w.toDouble(&ok);
        if (ok && width > 0)
            resize(int(width), height());
        const double hh = h.toDouble(&ok);
        if (ok && hh > 0)
            resize(this->width(), int(hh));
    });
    Attempt(where, [&] {
        bool okL = true, okT = true;
        // Runs after the size is set, because the default centres the window by its present size:
        // 1920 less 1600, halved, gives 160.
        int left = GetSetting(QStringLiteral("MainLeft"), QString::number((screen.width() - width()) / 2)).toInt(&okL);
        int top = GetSetting(QStringLiteral("MainTop"), QString::number((screen.height() - height()) / 2)).toInt(&okT);
        if (!okL || !okT)
            return;
        // A position from a larger or second screen may lie outside this one: a stored 2500 on a
        // screen 1920 wide becomes 0, as does a negative value. Left and top are corrected
        // separately.
        if (left > screen.width() || left < 0)
            left = 0;
        if (top > screen.height() || top < 0)
            top = 0;
        move(left, top);
    });
    Attempt(where, [&] {
        const int state = NumberOfText(GetSetting(QStringLiteral("MainWinState"), QStringLiteral("2")));
        // Only 2 means maximised, which is also the default; other numbers give a normal window.
        // FormUnload writes 2 or 0.
        setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    });

    Attempt(where, [&] { modWinCom::Instantiate(); });
    Attempt(where, [&] {
        comport_ = NumberOfText(GetSetting(QStringLiteral("Comport"), QStringLiteral("1")));
        // Ports 1 to 16 are accepted and anything else becomes 1. The value is written back, so a
        // stored 20 is 1 from then on.
        if (comport_ < 1 || comport_ > 16)
            comport_ = 1;
        SerialLink().SetComport(comport_);
        SaveSetting(QStringLiteral("Comport"), QString::number(comport_));
    });

    // What the tool's system type does not use is hidden, not just disabled. A network-only type
    // loses the serial and modem entries along with their two buttons, and its Network button
    // reads Connect.
    Item(QStringLiteral("mnuTransferSettings"))->setVisible(SysUsesFTPTransfers(tool));
    const bool netOnly = SysUsesNetworkOnly(tool);
    for (const char* item : {"mnuComSetup", "mnuDirectConnect", "mnuModemConnect", "mnuModemNumbers"})
        Item(QString::fromLatin1(item))->setVisible(!netOnly);
    Button(QStringLiteral("Direct"))->setVisible(!netOnly);
    Button(QStringLiteral("Modem"))->setVisible(!netOnly);
    Button(QStringLiteral("Network"))->setText(netOnly ? QStringLiteral("Connect") : QStringLiteral("Network"));

    // Starts as false, so a check that fails counts as having no help, and the item, the button
    // and the separators beside them are hidden together.
    bool help = false;
    Attempt(where, [&] { help = ToolHasHelpFile(); });
    Item(QStringLiteral("mnuHelpContents"))->setVisible(help);
    Item(QStringLiteral("mnuHelpBar1"))->setVisible(help);
    Button(QStringLiteral("Help"))->setVisible(help);
    Button(QStringLiteral("Separator3"))->setVisible(help);

    // As with help, a failed check leaves this false and hides both LED items.
    bool graphics = false;
    Attempt(where, [&] { graphics = CardCatalog().GraphicsCardsAllowed(); });
    Item(QStringLiteral("mnuLEDSeq"))->setVisible(graphics);
    Item(QStringLiteral("mnuUnassignLEDS"))->setVisible(graphics);

    OfferSendOnClose = true;
    // The window starts in the state of no link and no open set. The plan for a closed set is
    // applied second, so its values stand where both plans name the same item.
    MenuNotConnected();
    FileClose_DoMenu_Options();
    Attempt(where, [&] { SetUpFileNames(); });
    // Every file of a set needs its reader and writer before a set is opened or saved.
    Attempt(where, [&] { RegisterAllFileHandlers(); });
}

bool frmMaine::MDIForm_QueryUnload()
{
    AppContext& ctx = Ctx();
    // Cleared first, because a flag left from an earlier attempt to close would refuse this one.
    ctx.config.UnloadCancelled = false;
    bool ok = true;
    // First pass: with a set open, the close command runs as if the user had chosen it, and
    // AskExitAfterSend is off just for that time. The exit goes on only if nothing was cancelled
    // and no window other than link windows remains.
    if (Item(QStringLiteral("mnuFileClose"))->isEnabled()) {
        ctx.link.AskExitAfterSend = false;
        runCommand(QStringLiteral("mnuFileClose"));
        ctx.link.AskExitAfterSend = true;
        ok = !ctx.config.UnloadCancelled && FormsAllClosed(1);
    }
    if (ok) {
        // Second pass: closes whatever is still open, link windows included, without asking and
        // with the changes dropped. The first pass has already dealt with an open set and its
        // editors.
        closeAllForms(0, false, false);
        ok = !ctx.config.UnloadCancelled && FormsAllClosed(0);
    }
    return ok;
}

void frmMaine::FormUnload()
{
    const Where where{kModule, "FormUnload"};
    // The link is released first, through the same command as the menu's, and only if that command
    // is enabled, that is, if there is something to release.
    if (Item(QStringLiteral("mnuDisconnect"))->isEnabled())
        Attempt(where, [&] { runCommand(QStringLiteral("mnuDisconnect")); });
    Attempt(where, [&] {
        // A minimised window saves none of this. A maximised one saves only its state, so the
        // position and size stored from its last normal closing stay for the time it is shown
        // framed again.
        if (!isMinimized()) {
            SaveSetting(QStringLiteral("MainWinState"), isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
            if (!isMaximized()) {
                SaveSetting(QStringLiteral("MainLeft"), QString::number(x()));
                SaveSetting(QStringLiteral("MainTop"), QString::number(y()));
                SaveSetting(QStringLiteral("MainWidth"), QString::number(width()));
                SaveSetting(QStringLiteral("MainHeight"), QString::number(height()));
            }
        }
    });
    Attempt(where, [&] { SaveSetting(QStringLiteral("DataDir"), Ctx().config.CurDataDir); });
    Attempt(where, [&] { SaveSetting(QStringLiteral("Comport"), QString::number(SerialLink().GetComport())); });
    Attempt(where, [&] {
        // The captions of the recent items are the list, so they are read here and stored as
        // MRUFile1 to MRUFile4.
        const auto recent = RecentFolders();
        for (int i = 0; i < 4; ++i)
            SaveSetting(QStringLiteral("MRUFile%1").arg(i + 1), recent[i].trimmed());
    });
    Db::close(kConfigDbConnection);
    Db::close(kSysDbConnection);
}

void frmMaine::closeEvent(QCloseEvent* event)
{
    // Once the unloading has begun, a further close event is accepted at once; otherwise the
    // settings would be saved and onUnloaded called a second time.
    if (unloading_) {
        event->accept();
        return;
    }
    // False until the query says otherwise, so a failure inside it keeps the window open.
    bool ok = false;
    Attempt({kModule, "MDIForm_QueryUnload"}, [&] { ok = MDIForm_QueryUnload(); });
    if (!ok) {
        event->ignore();
        return;
    }
    // Set before FormUnload, so that a close event arriving during the disconnect does not start
    // the unloading again.
    unloading_ = true;
    FormUnload();
    event->accept();
    if (onUnloaded)
        onUnloaded();
}

// --- Status and save services ------------------------------------------------

void frmMaine::SetStatusMsg(const QString& text) { panels_[0]->setText(text); }
void frmMaine::SetConnectMsg(const QString& text) { panels_[1]->setText(text); }

void frmMaine::BeginWait(const QString& text)
{
    // Only the outermost wait resets the time and the stop flag. A wait begun inside another
    // carries on with the count and with a Cancel already given.
    if (waitCovered_.isEmpty()) {
        waitStopped_ = false;
        waitedMs_ = 0;
    }
    // The covered texts form a stack. Over Ready, a wait A and an inner wait B leave Ready and A
    // here; the first EndWait shows A again, the second Ready. Each BeginWait also adds one
    // override cursor, so it needs exactly one EndWait.
    waitCovered_ << panels_[0]->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    panels_[0]->setText(text);
    // The wait holds up the event loop: the text is painted now or never.
    panels_[0]->repaint();
}

bool frmMaine::WaitAMoment(int ms)
{
    // A brief wait only keeps the windows painted; one that lasts shows a
    // box whose Cancel stops it, and which alone takes the user's input
    // meanwhile: no other command starts inside the wait.
    constexpr qint64 kBoxAfterMs = 300;
    // After a Cancel each further call answers false at once. The flag holds until EndWait, or a
    // new outermost BeginWait, clears it.
    if (waitStopped_)
        return false;
    // waitedMs_ adds up over the calls. With calls of 100 milliseconds the limit is reached after
    // about three, so the box comes up near the fourth; a wait that ends sooner shows none.
    if (!waitBox_ && waitedMs_ >= kBoxAfterMs) {
        auto* box = new QDialog(this);
        box->setObjectName(QStringLiteral("frmWaitForFolder"));
        box->setWindowTitle(QCoreApplication::applicationName());
        box->setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(box);
        auto* text = new QLabel(panels_[0]->text(), box);
        text->setObjectName(QStringLiteral("lblWait"));
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, box);
        buttons->setObjectName(QStringLiteral("btnsWait"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
        layout->addWidget(buttons);
        // Sets the flag and ends the loop now running, so that Cancel works at once and not only
        // when the current slice of time is over.
        auto stop = [this] {
            waitStopped_ = true;
            if (waitLoop_)
                waitLoop_->quit();
        };
        connect(buttons, &QDialogButtonBox::rejected, box, stop);
        // The box can also be left by Escape or by its close button, which counts as Cancel.
        connect(box, &QDialog::rejected, box, stop);
        waitBox_ = box;
        // The pointer shows that the box still takes a click.
        QApplication::changeOverrideCursor(Qt::BusyCursor);
        box->show();
    }
    QEventLoop loop;
    waitLoop_ = &loop;
    // Bound to the loop: if Cancel ends the loop early, the timer finds it gone and does nothing.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QElapsedTimer stopwatch;
    stopwatch.start();
    // Until the box is up, user input is held back by Qt and delivered later, not lost. With the
    // box up everything is handled, and its modality keeps input away from the other windows.
    loop.exec(waitBox_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The loop lives on the stack, so the pointer is cleared before the method returns; stop tests
    // it for that reason.
    waitLoop_ = nullptr;
    waitedMs_ += stopwatch.elapsed();
    return !waitStopped_;
}

void frmMaine::EndWait()
{
    if (waitBox_) {
        waitBox_->hide();
        waitBox_->deleteLater();
        waitBox_ = nullptr;
    }
    waitStopped_ = false;
    waitedMs_ = 0;
    // With no wait under way there is no text to give back and no cursor to take off, so an extra
    // call leaves both alone.
    if (waitCovered_.isEmpty())
        return;
    panels_[0]->setText(waitCovered_.takeLast());
    // Takes off one cursor for one BeginWait. WaitAMoment only changed the top cursor and added
    // none, so the numbers match.
    QApplication::restoreOverrideCursor();
}

void frmMaine::SetSavePossible(bool possible)
{
    // The menu item and the button always change together here, so the two ways to save agree.
    Item(QStringLiteral("mnuFileSave"))->setEnabled(possible);
    Button(QStringLiteral("Save"))->setEnabled(possible);
}

void frmMaine::UpdateFileSaveOption()
{
    // Changed set data is enough to allow a save. Otherwise the open windows are asked, and the
    // first editor with unsaved edits settles it; link windows are passed over.
    if (Ctx().config.DataChanged) {
        SetSavePossible(true);
        return;
    }
    bool possible = false;
    for (QWidget* w : Children()) {
        if (IsCommForm(w->objectName()))
            continue;
        if (auto* e = dynamic_cast<IEditorWindow*>(w); e && e->InfoChanged()) {
            possible = true;
            break;
        }
    }
    SetSavePossible(possible);
}

void frmMaine::DisableMenus()
{
    // Cleared first, so a menu that is off or skipped now stays off in EnableMenus. The calls must
    // come in pairs: a second DisableMenus before EnableMenus would find the six menus already off
    // and remember that.
    menuWasEnabled_.fill(false);
    for (const char* top : {"mnuFile", "mnuWindow", "mnuHelp"})
        Item(QString::fromLatin1(top))->setEnabled(false);
    for (int i = 0; i < 6; ++i) {
        QAction* m = Item(QString::fromLatin1(kRememberedMenus[i]));
        // Place 4 is mnuOstrel, which is left alone in both methods while it is hidden.
        if (i == 4 && !m->isVisible())
            continue;
        if (m->isEnabled()) {
            menuWasEnabled_[i] = true;
            m->setEnabled(false);
        }
    }
}

void frmMaine::EnableMenus()
{
    // These three are turned on without a remembered state, while the six below return to what
    // they were before DisableMenus.
    for (const char* top : {"mnuFile", "mnuWindow", "mnuHelp"})
        Item(QString::fromLatin1(top))->setEnabled(true);
    for (int i = 0; i < 6; ++i) {
        QAction* m = Item(QString::fromLatin1(kRememberedMenus[i]));
        if (i == 4 && !m->isVisible())
            continue;
        m->setEnabled(menuWasEnabled_[i]);
    }
}

void frmMaine::DisableButtons()
{
    for (int i = 0; i < buttonOrder_.size(); ++i) {
        QAction* b = buttonOrder_[i];
        // The state is stored for each button, on or off, so EnableButtons turns on only those
        // that were on before. As with the menus, a second call without EnableButtons between
        // would remember them all as off.
        buttonWasEnabled_[size_t(i) + 1] = b->isEnabled();
        if (b->isEnabled())
            b->setEnabled(false);
    }
}

void frmMaine::EnableButtons()
{
    for (int i = 0; i < buttonOrder_.size(); ++i)
        buttonOrder_[i]->setEnabled(buttonWasEnabled_[size_t(i) + 1]);
}

std::array<QString, 4> frmMaine::RecentFolders() const
{
    // The captions of the four menu items are the list itself; this window keeps no second copy.
    // An empty place gives an empty text.
    std::array<QString, 4> r;
    for (int i = 0; i < 4; ++i)
        r[i] = Item(QStringLiteral("mnuMRUFile%1").arg(i + 1))->text();
    return r;
}

void frmMaine::SetRecentCaption(int index, const QString& folder)
{
    // The index counts from 0, the item names from 1: index 0 is mnuMRUFile1. Visibility is not
    // touched, so a caller that fills places needs AddMRU afterwards to show them.
    Item(QStringLiteral("mnuMRUFile%1").arg(index + 1))->setText(folder);
}

void frmMaine::refreshRecentVisibility()
{
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        QAction* a = Item(QStringLiteral("mnuMRUFile%1").arg(i + 1));
        // Empty places are hidden, and the separator shows only if at least one place is filled,
        // so an empty list leaves no double bar.
        a->setVisible(!a->text().isEmpty());
        any = any || a->isVisible();
    }
    Item(QStringLiteral("mnuFileBar7"))->setVisible(any);
}

void frmMaine::AddMRU(const QString& folder)
{
    Attempt({kModule, "AddMRU"}, [&] {
        // The new list is worked out from all four captions before any is written, since writing
        // one place changes what RecentFolders reads.
        const auto next = AddToRecentList(RecentFolders(), folder);
        for (int i = 0; i < 4; ++i)
            SetRecentCaption(i, next[i]);
        refreshRecentVisibility();
    });
}

void frmMaine::RefreshEditors()
{
    // Each editor gets an Attempt of its own, so one that fails to refresh does not keep the
    // others from it. Child windows that are no editors are passed over.
    for (QWidget* w : Children())
        if (auto* e = dynamic_cast<IEditorWindow*>(w))
            Attempt({kModule, "RefreshEditors"}, [&] { e->RefreshForm(); });
}

void frmMaine::StartHeartbeat() { timerHeartbeat->start(); }
void frmMaine::StopHeartbeat() { timerHeartbeat->stop(); }

void frmMaine::ResetHeartbeat()
{
    // Starting a running timer begins its interval anew: a reset 10 seconds after the last tick
    // puts the next tick 18 seconds from now. A stopped heartbeat stays stopped.
    if (timerHeartbeat->isActive())
        timerHeartbeat->start();
}

// Setting the tick from code does not trigger the action, so mnuStartup_Click does not run and the
// setting is not written.
void frmMaine::SetStartupChecked(bool ticked) { Item(QStringLiteral("mnuStartup"))->setChecked(ticked); }
void frmMaine::SetSerialPollEnabled(bool on)
{
    if (on)
        tmr100msHack->start();
    else
        tmr100msHack->stop();
}

// --- Menu states -------------------------------------------------------------

void frmMaine::ApplyPlan(const MenuPlan& plan)
{
    for (const auto& [name, s] : plan.items) {
        // A name the menus do not have is passed over. For a known item only the values the plan
        // holds are set; visibility, enabled state or caption left out of the plan stay as they
        // are.
        QAction* a = Item(name);
        if (!a)
            continue;
        if (s.visible)
            a->setVisible(*s.visible);
        if (s.enabled)
            a->setEnabled(*s.enabled);
        if (s.caption)
            a->setText(*s.caption);
    }
    for (const auto& [key, on] : plan.buttonsEnabled)
        if (QAction* b = Button(key))
            b->setEnabled(on);
    for (const auto& [key, on] : plan.buttonsVisible)
        if (QAction* b = Button(key))
            b->setVisible(on);
    for (const auto& [key, text] : plan.buttonCaptions)
        if (QAction* b = Button(key))
            b->setText(text);
    if (plan.windowCaption)
        setWindowTitle(*plan.windowCaption);
    // Done last, so that the save state worked out from the actual changes stands over whatever
    // the plan set for the Save item and button.
    if (plan.updateSaveState)
        UpdateFileSaveOption();
}

void frmMaine::FileClose_DoMenu_Options()
{
    Attempt({kModule, "FileClose_DoMenu_Options"}, [&] {
        AppContext& ctx = Ctx();
        // The state of the closed set is cleared before the plan is applied: UpdateFileSaveOption,
        // which the plan may ask for, reads DataChanged and would otherwise keep Save on.
        ctx.config.DataChanged = false;
        ctx.config.OstrelInUse = false;
        currentFolder_.clear();
        ctx.config.FileSetRevision.clear();
        ctx.config.CurFileRevision.clear();
        ctx.config.CurFileVersion = 0.0f;
        ctx.config.CurSystemType = 0;
        for (QString& l : ctx.config.SlotLetters)
            l.clear();
        ApplyPlan(FileClosedPlan(CurrentFileClosedInputs()));
    });
}

void frmMaine::FileOpen_DoMenu_Options()
{
    Attempt({kModule, "FileOpen_DoMenu_Options"}, [&] { ApplyPlan(FileOpenPlan(CurrentFileOpenInputs(currentFolder_))); });
}

void frmMaine::CardSet_DoMenu_Options()
{
    Attempt({kModule, "Group_Menu_Options"}, [&] { ApplyPlan(CardSetPlan(CurrentFileOpenInputs(currentFolder_))); });
}

void frmMaine::MenuConnected(int linkType, bool romCardFitted)
{
    Attempt({kModule, "MenuConnected"}, [&] {
        ApplyPlan(ConnectedPlan(CurrentLinkInputs(linkType, romCardFitted, ROMLockMinutes)));
        Ctx().link.CommandBusy = false;
    });
}

void frmMaine::MenuNotConnected()
{
    Attempt({kModule, "MenuNotConnected"}, [&] {
        // Both link timers are stopped here, this one and the serial poll below, so neither ticks
        // on without a link. MDIForm_Load uses the method as well, to set the first state.
        timerHeartbeat->stop();
        ApplyPlan(NotConnectedPlan());
        Ctx().link.forgetController();
        SetConnectMsg(QString());
        tmr100msHack->stop();
    });
}

// --- Child windows -------------------------------------------------------------

QMdiSubWindow* frmMaine::AddChild(QWidget* child)
{
    // The frame is built on the area's viewport, the widget its event filter compares with. It
    // frees itself and the child when it closes, so a caller that keeps the returned pointer
    // should hold it in a QPointer.
    QMdiSubWindow* sub = mdi_->addSubWindow(new ChildFrame(child, mdi_->viewport()));
    // The frame's own size is what its window asks for, whatever room the
    // area has now (the area caps a new frame at its own size): as it shows,
    // KeepInArea fits it into the room and keeps that size for when the room
    // comes.
    sub->resize(sub->sizeHint().expandedTo(sub->minimumSizeHint()).expandedTo(sub->minimumSize()));
    MakeRoomForTitle(sub);
    sub->show();
    return sub;
}

QList<QWidget*> frmMaine::Children() const
{
    QList<QWidget*> out;
    // A hidden frame counts as closed: a frame that has accepted its close is hidden at once but
    // freed only later, and must not turn up here in between. The list is in order of creation.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && sub->widget())
            out << sub->widget();
    return out;
}

namespace {
bool selectedBy(int mode, bool link)
{
    // Mode 1 picks the windows that are not link windows, mode 2 the link windows, and any other
    // value, such as 0, all of them.
    if (mode == 1)
        return !link;
    if (mode == 2)
        return link;
    return true;
}
} // namespace

bool frmMaine::closeAllForms(int mode, bool keepChanges, bool askSave)
{
    bool result = false;
    AppContext& ctx = Ctx();
    // Cleared at the start, so that the flag tells about this round only; the caller can read it
    // afterwards.
    ctx.config.UnloadCancelled = false;
    Attempt({kModule, "closeAllForms"}, [&] {
        const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
        // Goes from the newest window to the oldest over a list taken once. Closing one window may
        // take others with it, so each is held by a QPointer and skipped if it has gone or is
        // hidden.
        for (qsizetype i = subs.size() - 1; i >= 0; --i) {
            QPointer<QMdiSubWindow> sub(subs[i]);
            if (!sub || sub->isHidden())
                continue;
            QWidget* w = sub->widget();
            if (!selectedBy(mode, w && IsCommForm(w->objectName())))
                continue;
            mdi_->setActiveSubWindow(sub);
            if (auto* e = dynamic_cast<IEditorWindow*>(w)) {
                // Without keepChanges the edits are marked as none before the close, so there is
                // nothing left to save or ask about. The askSave value is handed on either way.
                if (!keepChanges)
                    e->SetInfoChanged(false);
                e->SetAskSave(askSave);
            }
            // A window that refuses to close counts as a cancelled unload.
            if (!sub->close())
                ctx.config.UnloadCancelled = true;
            // The flag is set by the refusal above or by the window itself, as Cancel in an option
            // window does. Either way the older windows stay open.
            if (ctx.config.UnloadCancelled)
                break;
        }
    });
    // The answer is true only if nothing was cancelled and no window of this mode is still shown.
    if (!ctx.config.UnloadCancelled)
        result = FormsAllClosed(mode);
    return result;
}

bool frmMaine::FormsAllClosed(int mode) const
{
    for (QWidget* w : Children())
        if (selectedBy(mode, IsCommForm(w->objectName())))
            return false;
    return true;
}

bool frmMaine::SaveAllOpenChildren()
{
    bool result = true;
    Attempt({kModule, "SaveAllOpenChildren"}, [&] {
        for (QWidget* w : Children()) {
            if (IsCommForm(w->objectName()))
                continue;
            auto* e = dynamic_cast<IEditorWindow*>(w);
            // SaveData is called only for editors that hold edits. The first one that answers
            // false ends the loop, so the editors after it stay unsaved and keep their edits.
            if (e && e->InfoChanged() && !e->SaveData()) {
                result = false;
                break;
            }
        }
    });
    return result;
}

// --- Commands ----------------------------------------------------------------

QAction* frmMaine::Item(const QString& name) const
{
    const auto it = items_.find(name);
    // An unknown name gives null. ApplyPlan tests for that, but most callers in this window use
    // the result straight away, so the names they pass must exist in buildMenus.
    return it == items_.end() ? nullptr : it->second;
}

QMenu* frmMaine::Menu(const QString& name) const
{
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QAction* frmMaine::Button(const QString& key) const
{
    const auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

void frmMaine::SetCommandHandler(const QString& item, std::function<void()> handler)
{
    // A later handler for the same item replaces the earlier one. An empty function counts as no
    // handler: runCommand then goes on to the window's own commands.
    handlers_[item] = std::move(handler);
}

void frmMaine::RunMenuCommand(const QString& item) { runCommand(item); }

namespace {
// Commands of the main window itself; the others are installed by their areas.
using OwnCommand = void (frmMaine::*)();
// Built at the first call and shared from then on. A handler installed under one of these names
// goes before the entry here, because runCommand looks among the handlers first.
const std::map<QString, OwnCommand>& ownCommands()
{
    static const std::map<QString, OwnCommand> own = {
        {QStringLiteral("mnuFileExit"), &frmMaine::mnuFileExit_Click},
        {QStringLiteral("mnuWindowCascade"), &frmMaine::mnuWindowCascade_Click},
        {QStringLiteral("mnuHelpContents"), &frmMaine::mnuHelpContents_Click},
        {QStringLiteral("mnuHelpAbout"), &frmMaine::mnuHelpAbout_Click},
        {QStringLiteral("mnuDebug"), &frmMaine::mnuDebug_Click},
        {QStringLiteral("mnuSMDR"), &frmMaine::mnuSMDR_Click},
        {QStringLiteral("mnuStartup"), &frmMaine::mnuStartup_Click},
        {QStringLiteral("mnuChangePswd"), &frmMaine::mnuChangePswd_Click},
    };
    return own;
}
} // namespace

bool frmMaine::HasCommand(const QString& item) const
{
    // Follows the first two lookups of runCommand. An item that would only bring up the unbuilt
    // message does not count as a command.
    const auto h = handlers_.find(item);
    return (h != handlers_.end() && h->second) || ownCommands().count(item) > 0;
}

void frmMaine::runCommand(const QString& item)
{
    const auto h = handlers_.find(item);
    // Three places are tried in turn: an installed handler, an own command, the list of unbuilt
    // commands. An item found in none of them does nothing.
    if (h != handlers_.end() && h->second) {
        // Failures are reported under the item's name, such as mnuFileSave_Click. The array is a
        // variable of its own because Attempt gets only a pointer into it.
        const QByteArray proc = (item + QStringLiteral("_Click")).toLatin1();
        Attempt({kModule, proc.constData()}, [&] { h->second(); });
        return;
    }
    const auto o = ownCommands().find(item);
    if (o != ownCommands().end()) {
        (this->*(o->second))();
        return;
    }
    if (IsUnbuiltCommand(item))
        MsgBox(UnbuiltCommandText(), MsgButtons::OK, MsgIcon::Information);
}

void frmMaine::tbToolBar_ButtonClick(const QString& key)
{
    // Joins the button keys to menu commands, so a button and its menu item run the same handler.
    // Modem stands for the normal connection, not the manual one. A key that is not listed does
    // nothing.
    static const std::pair<const char*, const char*> commands[] = {
        {"New", "mnuFileNew"},         {"Open", "mnuFileOpen"},         {"Save", "mnuFileSave"},
        {"Print", "mnuFilePrint"},     {"Direct", "mnuDirectConnect"},  {"Modem", "mnuModemNormal"},
        {"Network", "mnuNetConnect"},  {"Disconnect", "mnuDisconnect"}, {"Help", "mnuHelpContents"},
    };
    for (const auto& [k, item] : commands)
        if (key == QLatin1String(k)) {
            runCommand(QString::fromLatin1(item));
            return;
        }
}

void frmMaine::OpenMRUFile(const QString& folder)
{
    // Nothing happens while no area has set the callback. OpenHelp and the file commands are not
    // involved: the folder goes straight to it.
    if (onOpenMRUFile)
        Attempt({kModule, "OpenMRUFile"}, [&] { onOpenMRUFile(folder); });
}

void frmMaine::mnuFileExit_Click()
{
    // Goes through closeEvent like the window's own close button, so the child windows are asked
    // and the settings saved in the same way.
    Attempt({kModule, "mnuFileExit_Click"}, [&] { close(); });
}

void frmMaine::mnuWindowCascade_Click()
{
    Attempt({kModule, "mnuWindowCascade_Click"}, [&] { mdi_->cascadeSubWindows(); });
}

void frmMaine::mnuHelpContents_Click()
{
    Attempt({kModule, "mnuHelpContents_Click"}, [&] {
        // The section of the window Help is asked from: a modal window's
        // (the start-up windows' Help buttons), else the active child window's.
        QString from;
        if (QWidget* modal = QApplication::activeModalWidget())
            from = modal->objectName();
        else if (QMdiSubWindow* sub = mdi_->activeSubWindow(); sub && sub->widget() && sub->isVisible())
            from = sub->widget()->objectName();
        // The callbacks are the ways OpenHelp may use: start a document, show a message with a
        // link, or open the manual at a page and anchor. The last argument is the section for the
        // window found above; with no such window the name passed on is empty.
        OpenHelp([](const QString& target, bool) { return StartDoc(target); },
                 [this](const QString& caption, const QString& message, const QString& link) {
                     frmLinkError w(this);
                     w.strCaption = caption;
                     w.strMessage = message;
                     w.strLink = link;
                     w.exec();
                 },
                 [this](const QString& page, const QString& anchor) { ShowManual(this, page, anchor); },
                 ManualSectionFor(from));
    });
}

void frmMaine::mnuHelpAbout_Click()
{
    Attempt({kModule, "mnuHelpAbout_Click"}, [&] {
        frmAbout about(this);
        about.exec();
    });
}

void frmMaine::mnuDebug_Click()
{
    Attempt({kModule, "mnuDebug_Click"}, [&] {
        frmDebug dlg(this);
        dlg.exec();
    });
}

void frmMaine::mnuSMDR_Click()
{
    Attempt({kModule, "mnuSMDR_Click"}, [&] { LaunchSMDRViewer(); });
}

void frmMaine::mnuStartup_Click()
{
    Attempt({kModule, "mnuStartup_Click"}, [&] {
        // The tick is the new state already, so it is stored as it stands: 1 when ticked, 0 when
        // not.
        QAction* a = Item(QStringLiteral("mnuStartup"));
        // A checkable action has already toggled itself when it was triggered.
        SaveSetting(QStringLiteral("StartScreen"), a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void frmMaine::mnuChangePswd_Click()
{
    Attempt({kModule, "mnuChangePswd_Click"}, [&] {
        frmChangePswd dlg(this);
        dlg.exec();
    });
}

} // namespace qmb
