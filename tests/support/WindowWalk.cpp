#include "support/WindowWalk.h"

#include "app/Commands.h"
#include "audio/ui/frmPhraseDescs.h"
#include "audio/ui/frmTransferRA.h"
#include "core/Cards.h"
#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/RowTabBar.h"
#include "core/ui/WheelRule.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "link/LinkSession.h"
#include "link/LinkTimings.h"
#include "link/clsFTP.h"
#include "link/modWinCom.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "shell/UnbuiltCommands.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/StartupWindows.h"
#include "shell/ui/frmMaine.h"
#include "startup/CardSlotSetup.h"
#include "startup/Settings.h"
#include "startup/StartupSequence.h"
#include "startup/WorkingDb.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/FtpServer.h"
#include "support/ScratchFolder.h"
#include "support/SimController.h"
#include "support/UsualHome.h"
#include "support/WindowClosing.h"
#include "support/WindowStates.h"
#include "support/WindowWalkData.h"
#include "support/WindowWalkOpeners.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QExposeEvent>
#include <QRegion>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QScreen>

#include <memory>

namespace qmb::test
{

namespace
{

// A program that walks the windows shows a user's home in them (the main
// window's title, the folder boxes, the file dialogs), not a temporary folder.
[[maybe_unused]] const bool kUsualHome = (UsualHomeWanted() = true);

QSize& walkMainWindowSize()
{
    static QSize size;
    return size;
}

QSize& walkSmallerArea()
{
    static QSize size;
    return size;
}

QSize& walkSmallerAreaShown()
{
    static QSize size;
    return size;
}

bool& walkPaints()
{
    static bool paints = false;
    return paints;
}

bool& walkMeetsOnly()
{
    static bool only = false;
    return only;
}

/// True while the walk draws a window off the screen: those paints are let
/// through, even where a window comes up while another is being shown.
bool& drawingOffScreen()
{
    static bool drawing = false;
    return drawing;
}

/// Draws a window (a child window with its frame) once, off the screen, at
/// the screen's scale, as a picture of it is drawn: whatever its painting
/// does (an error it reports, a fault that ends the program) happens here.
/// The image is kept from one drawing to the next (made larger where a
/// window needs it): nothing reads what is drawn, so it is neither made
/// anew nor cleared for each window and state.
void DrawOffScreen(QWidget* w)
{
    static QImage drawn;
    const qreal scale = w->devicePixelRatioF();
    const QSize size = (QSizeF(w->size()) * scale).toSize();
    if (drawn.width() < size.width() || drawn.height() < size.height()) {
        drawn = QImage(size.expandedTo(drawn.size()), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
    }
    drawn.setDevicePixelRatio(scale);
    drawingOffScreen() = true;
    w->render(&drawn);
    drawingOffScreen() = false;
}

/// Menu items the walk leaves be, as they open no window of their own:
/// - the file commands and the link's own (File > Open and Close, Direct
///   Connection and Disconnect are steps of the walk, and File > New is one
///   once the configuration is closed), Exit;
/// - View Startup Screen (a setting), Cascade (arranges the windows);
/// - Help Contents and View SMDR, which start another program;
/// - Clear Audio File Cache and the two Unload commands, which ask whether
///   to go ahead and then delete the cached audio files or take the phrase
///   descriptions out of the configuration, with no window to back out of.
const QStringList& LeftAlone()
{
    static const QStringList items = {
        QStringLiteral("mnuFileNew"),         QStringLiteral("mnuFileOpen"),      QStringLiteral("mnuFileClose"),
        QStringLiteral("mnuFileSave"),        QStringLiteral("mnuFileExit"),      QStringLiteral("mnuStartup"),
        QStringLiteral("mnuWindowCascade"),   QStringLiteral("mnuHelpContents"),  QStringLiteral("mnuSMDR"),
        QStringLiteral("mnuDirectConnect"),   QStringLiteral("mnuDisconnect"),    QStringLiteral("mnuClearCache"),
        QStringLiteral("mnuUnloadVoiceChip"), QStringLiteral("mnuUnloadRAFiles"),
    };
    return items;
}

/// Commands that can only be chosen while connected and change the
/// controller at once, with no window to back out of: each asks whether to
/// go ahead and, answered Yes, loads the defaults, restarts the controller or
/// copies its memory to or from the ROM card. The walk leaves them be.
/// (Program Firmware, the audio file transfers, Load Audio Phrases From
/// System and the extended System Messages window belong to controllers
/// that take their files over the network by FTP; a type-4 controller never
/// offers them.)
const QStringList& LeftAloneWhileConnected()
{
    static const QStringList items = {
        QStringLiteral("mnuLoadDefaults"),
        QStringLiteral("mnuReboot"),
        QStringLiteral("mnuSaveROM"),
        QStringLiteral("mnuLoadROM"),
    };
    return items;
}

/// The commands of the Transfer menu that close the open configuration
/// before their window opens; they are walked with none open.
const QStringList& TransferWindows()
{
    static const QStringList items = {QStringLiteral("mnuReceive"), QStringLiteral("mnuSend")};
    return items;
}

/// A controller of the walk's type and format that answers on the serial
/// port, for as long as it lives; or, while a modem is asked for, a modem
/// in front of one.
class SimulatedController
{
  public:
    explicit SimulatedController(const QString& format)
    {
        for (SimController* s : {&line_, &modem_}) {
            s->config.revision = QStringLiteral("R") + format;
            s->config.messages = {QStringLiteral("System started"), QStringLiteral("Card 2 fault cleared")};
            s->generateFiles();
        }
        modem_.config.modem = true;
        useModem(false);
        // The controller answers at once: the port is read more often than a
        // real line needs, and the modem is given no more than a moment
        // between its set-up commands, so that each exchange takes
        // milliseconds. Every time-out keeps its real length.
        saved_ = Timings();
        Timings().serialPollMs = 5;
        Timings().modemPauseMs = 10;
        Timings().modemShortPauseMs = 10;
        Timings().modemCommandPauseMs = 10;
    }
    ~SimulatedController()
    {
        Timings() = saved_;
        SerialLink().SetPolling(false);
        SerialLink().Destroy();
        SerialLink().SetDeviceFactory({});
    }
    SimulatedController(const SimulatedController&) = delete;
    SimulatedController& operator=(const SimulatedController&) = delete;

    /// The type the controller answers as from now on: a type 5 answers
    /// the commands of its recorded announcements.
    void setSystemType(int type) { line_.config.systemType = type; }

    /// The password the controller asks for from now on ("" for none).
    void setPassword(const QString& password) { line_.config.password = password; }

    /// The port opened from now on leads to the modem (or to the controller's own line).
    void useModem(bool modem)
    {
        SimController* s = modem ? &modem_ : &line_;
        SerialLink().SetDeviceFactory([s] { return s->makeSerialDevice(); });
    }

  private:
    SimController line_;
    SimController modem_;
    LinkTimings saved_;
};

Single VersionOf(const QString& format)
{
    if (format == QLatin1String("4.01"))
        return kVer4_01;
    if (format == QLatin1String("5.00"))
        return kVer5_0;
    return kVer5_08;
}

/// One card of every kind the type offers for each kind of position: card
/// slots from 1 (a talkback card first), LCD positions from 17, modules from 21.
SlotLetterTable EveryKindOfCard(Single version)
{
    const clsCards& cards = CardCatalog();
    const CardSlotLayout layout = CardSlotLayoutFor(4, version);
    SlotLetterTable letters;
    letters.fill(cards.GetLetterFromType(kCardNone));
    std::vector<clsCardInfo> all;
    cards.GetAllCards(all);
    auto place = [&](int kind, int first, int count, bool talkbackFirst) {
        std::vector<QString> fit;
        for (const clsCardInfo& c : all)
            if (c.CardType() != kCardNone && c.IndexFor(kind) >= 0) {
                if (talkbackFirst && c.IsTalkbackCard() && (fit.empty() || !cards.IsStationCard(fit.front())))
                    fit.insert(fit.begin(), c.CardLetter());
                else
                    fit.push_back(c.CardLetter());
            }
        for (int i = 0; i < count && i < int(fit.size()); ++i)
            letters[std::size_t(first - 1 + i)] = fit[std::size_t(i)];
    };
    place(kCardSlot, 1, std::min(layout.numCardSlots, 15), true);
    if (!layout.noLCDSlots)
        place(kCardLcd, 17, 4, false);
    if (!layout.fixedModules)
        place(kCardModule, 21, layout.numModuleSlots, false);
    return letters;
}

/// The settings the program's start reads for its main window.
StartupSettings StoredStartupSettings()
{
    StartupSettings s;
    for (int i = 0; i < 4; ++i)
        s.MRUFile[std::size_t(i)] = GetSetting(QStringLiteral("MRUFile%1").arg(i + 1), QString());
    s.DebugMenu = GetSetting(QStringLiteral("DebugMenu"), QStringLiteral("0")) == QLatin1String("1") ? 1 : 0;
    return s;
}

/// A folder of the walk's own named after a site ("North Campus", or
/// "North Campus 2" and on while that one is there), made new in the home
/// folder (the test program's own) and taken away with all it holds
/// afterwards.
class SiteFolder
{
  public:
    SiteFolder()
    {
        const QDir home(QDir::homePath());
        for (int n = 1; n <= 99 && path_.isEmpty(); ++n) {
            const QString name = n == 1 ? QStringLiteral("North Campus") : QStringLiteral("North Campus %1").arg(n);
            // Made here, or taken: mkdir fails on a folder that is there.
            if (home.mkdir(name))
                path_ = home.filePath(name);
        }
    }
    ~SiteFolder()
    {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;
    /// "" when no folder could be made.
    QString path() const { return path_; }

  private:
    QString path_;
};

/// The working folder set to a folder while alive, and set back after.
class WorkingFolder
{
  public:
    explicit WorkingFolder(const QString& folder) : old_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(old_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    QString old_;
};

/// Lets the event loop lay out and paint what was just shown.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

/// True while a window does work of its own that started as it opened (the
/// transfer window reads the controller's lists): the user waits for it
/// before doing anything, and so does the walk.
bool BusyWithItsWork(QWidget* w)
{
    auto* transfer = dynamic_cast<frmTransferRA*>(w);
    return transfer && (transfer->Working() || transfer->Timer().TimerCommand.isActive());
}

/// True while Qt's file dialog still lists its folder (its model reads the
/// folder in a thread of its own): the user sees the list once it is filled,
/// and so does the walk. The folder counts as listed once its model says it
/// has read it, or once it holds any entry (read before the walk looked);
/// an empty folder read before that is waited for a few thousand looks at
/// most.
bool StillListing(QWidget* w)
{
    auto* dialog = qobject_cast<QFileDialog*>(w);
    auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (!model)
        return false;
    const QString folder = dialog->directory().absolutePath();
    if (!model->property("walkWatched").toBool()) {
        model->setProperty("walkWatched", true);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [model](const QString& path) {
            model->setProperty("walkLoaded", model->property("walkLoaded").toStringList() << path);
        });
    }
    if (model->property("walkLoaded").toStringList().contains(folder) || model->rowCount(model->index(folder)) > 0)
        return false;
    const int looks = model->property("walkLooks").toInt() + 1;
    model->setProperty("walkLooks", looks);
    return looks < 5000;
}

QWidget* FrameOf(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return w;
}

/// The child windows of the main window at one moment. A window closed
/// since is forgotten, so that a new window made where a closed one was
/// counts as new.
class ChildWindows
{
  public:
    explicit ChildWindows(const frmMaine& main)
    {
        for (QWidget* w : main.Children())
            windows_ << QPointer<QWidget>(w);
    }
    bool had(const QWidget* w) const
    {
        for (const QPointer<QWidget>& p : windows_)
            if (p && p.data() == w)
                return true;
        return false;
    }

  private:
    QList<QPointer<QWidget>> windows_;
};

/// Keeps the screen unpainted while it lives: the walk and its visitors
/// judge what windows hold and where it stands, and pictures of them are
/// drawn afresh (QWidget::grab), so nothing reads what the screen shows;
/// where the walk is asked to, it draws each window and state once itself,
/// off the screen (SetWalkPaints).
/// Repainting every window as it shows and each time a value or a size
/// changes was half of a walk's work. What a window does as it is shown
/// (exposed) on the screen is done, but for the painting: it is told it is
/// exposed with no region to draw, so that its backing store is neither
/// made to the window's size nor filled with its background (a window laid
/// out larger, at scale 2, was some 16 MB filled each time for nothing).
class UnpaintedScreen : public QObject
{
  public:
    UnpaintedScreen() { QCoreApplication::instance()->installEventFilter(this); }
    ~UnpaintedScreen() override { QCoreApplication::instance()->removeEventFilter(this); }
    UnpaintedScreen(const UnpaintedScreen&) = delete;
    UnpaintedScreen& operator=(const UnpaintedScreen&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::UpdateRequest:
            return watched->isWidgetType();
        case QEvent::Expose:
            if (!watched->isWindowType() || exposing_)
                return false;
            // Handed on here, so that the paints it sends can be told apart
            // from those of a picture being drawn.
            exposing_ = true;
            {
                QExposeEvent nothingToDraw{QRegion()};
                watched->event(&nothingToDraw);
            }
            exposing_ = false;
            return true;
        case QEvent::Paint:
            return exposing_ && !drawingOffScreen();
        default:
            return false;
        }
    }

  private:
    bool exposing_ = false;
};

/// Acts on each modal window once, as it comes up, while the code that
/// opened it waits in exec().
class ModalWatch
{
  public:
    std::function<void(QWidget*)> onModal;
    ModalWatch()
    {
        // Looked for often: each modal window of the walk waits for it.
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

  private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        // A window at work may be this very tick's caller (its transfer lets
        // events through): it is taken once the work is done.
        if (!w || !w->isVisible() || w->property("walked").toBool() || BusyWithItsWork(w) || StillListing(w))
            return;
        // One tick shown before it is acted on, so that it is laid out.
        if (!w->property("seen").toBool()) {
            w->setProperty("seen", true);
            return;
        }
        w->setProperty("walked", true);
        if (onModal)
            onModal(w);
    }
    QTimer timer_;
};

class Walk
{
  public:
    Walk(const QString& format, const std::function<void(const WalkStep&)>& visit)
        : format_(format), version_(VersionOf(format)), visit_(visit)
    {
        report_.format = format;
    }

    WalkReport run()
    {
        ScratchFolder data("QMB_DATA_DIR");
        const UnpaintedScreen unpainted;
        // A file dialog with no folder of its own opens in the working
        // folder: the walk's is its home, not wherever the test was started.
        const WorkingFolder working(QDir::homePath());
        Ctx().reset();
        ForgetSecrets();
        Ctx().messages = &messages_;
        Ctx().errorObserver = [this](const ErrorRecord& r) {
            errors_ << QStringLiteral("%1 in %2.%3: %4")
                           .arg(r.number)
                           .arg(r.module, r.procedure, r.description);
        };
        {
            ScratchDatabases dbs;
            InitSysOptions(4);
            CardCatalog().InitSystemCards(4);
            RegisterAllFileHandlers();
            // The main window as the program's start makes it: built while
            // the splash would show, its recent-folder entries given the
            // stored folders, every command installed.
            // The walk's user has turned the Debug menu on, so that its
            // window is walked too.
            SaveSetting(QStringLiteral("DebugMenu"), QStringLiteral("1"));
            // The program's rule for the mouse wheel, as its start installs it.
            InstallWheelRule();
            StartupWindows start;
            start.onMainWindowCreated = [](frmMaine& m) { InstallCommands(m); };
            start.PrepareMainWindow(StoredStartupSettings());
            const std::unique_ptr<frmMaine> made(start.mainWindow());
            frmMaine& main = *made;
            main_ = &main;
            SimulatedController controller(format_);
            controller_ = &controller;
            if (walkMainWindowSize().isValid()) {
                main.setWindowState(Qt::WindowNoState);
                main.setGeometry(QRect(main.screen()->availableGeometry().topLeft(), walkMainWindowSize()));
                main.show();
            } else {
                main.showMaximized();
            }
            Settle();

            // The set in a folder named after its site, as an installer
            // names it (the main window's title and the recent folders show it).
            const SiteFolder site;
            const QString set = site.path();
            if (set.isEmpty())
                report_.setupFailure = QStringLiteral("no folder for the set could be made in ") + QDir::homePath();
            else if (makeSavedSet(set) && reopen(set)) {
                walkMenus();
                walkTransferWindows();
                walkNew();
            }
            if (Ctx().link.Connected)
                main.RunMenuCommand(QStringLiteral("mnuDisconnect"));

            main.closeAllForms(0, false, false);
            CloseWorkingDatabase();
            main.FileClose_DoMenu_Options();
            SetMainWindow(nullptr);
            main_ = nullptr;
            controller_ = nullptr;
        }
        Ctx().reset();
        return report_;
    }

  private:
    struct Mark {
        qint64 total = 0;
        qsizetype asked = 0;
        qsizetype errors = 0;
    };

    static qint64 totalChanges()
    {
        const Db db = ConfigDb();
        if (!db.isOpen())
            return 0;
        return db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    }

    Mark mark() const { return {totalChanges(), qsizetype(messages_.asked.size()), errors_.size()}; }

    bool saveOffered() const { return main_->Item(QStringLiteral("mnuFileSave"))->isEnabled(); }

    /// Fills in what happened since the mark, then puts the configuration
    /// back to unchanged so that the next step is judged on its own.
    void finish(WalkResult& r, const Mark& m)
    {
        r.changed = Ctx().config.DataChanged || saveOffered();
        r.written = totalChanges() != m.total;
        for (qsizetype i = m.asked; i < qsizetype(messages_.asked.size()); ++i)
            r.questions << messages_.asked[std::size_t(i)].text;
        r.asked = !r.questions.isEmpty();
        r.errors = errors_.mid(m.errors);
        if (r.changed) {
            Ctx().config.DataChanged = false;
            main_->UpdateFileSaveOption();
        }
    }

    WalkResult result(const QString& name, const QString& screen, const QString& item) const
    {
        WalkResult r;
        r.name = name;
        r.screen = screen;
        r.format = format_;
        r.item = item;
        return r;
    }
    WalkResult result(const WalkStep& s) const { return result(s.name, s.screen, s.item); }

    void show(const WalkStep& s)
    {
        visit(s);
        if (walkMeetsOnly())
            return;
        // Each state its lists, options and check boxes show is a step of its
        // own; what trying them did counts against the step shown.
        const StatesWalked states = WalkStates(s, [this](const WalkStep& state) {
            visit(state);
            report_.steps.push_back(result(state));
        });
        errors_ << states.problems;
    }

    /// Hands the step to the visitor, and a child window's step again in
    /// the smaller area where one is asked for.
    void visit(const WalkStep& s)
    {
        if (walkPaints())
            if (QWidget* seen = s.frame ? s.frame : s.window)
                DrawOffScreen(seen);
        if (!visit_)
            return;
        visit_(s);
        const QSize smaller = walkSmallerArea();
        if (!smaller.isValid() || !s.frame || s.frame->isWindow() || !main_)
            return;
        QWidget* frame = s.frame;
        const QRect frameWas = frame->geometry();
        const bool maximised = main_->isMaximized();
        const QRect mainWas = main_->geometry();
        main_->setWindowState(Qt::WindowNoState);
        main_->setGeometry(QRect(main_->screen()->availableGeometry().topLeft(), smaller));
        Settle();
        walkSmallerAreaShown() = smaller;
        visit_(s);
        walkSmallerAreaShown() = QSize();
        if (maximised) {
            main_->showMaximized();
        } else {
            main_->setGeometry(mainWas);
        }
        Settle();
        if (frame->geometry() != frameWas) {
            frame->setGeometry(frameWas);
            Settle();
        }
    }

    /// A new configuration of every card kind, saved into folder and closed.
    bool makeSavedSet(const QString& folder)
    {
        if (!BeginNewConfiguration(4, version_)) {
            report_.setupFailure = QStringLiteral("the working database could not be prepared");
            return false;
        }
        ConfigState& cfg = Ctx().config;
        CardSlotOkRequest request;
        request.types = ChoiceFromLetters(EveryKindOfCard(version_), CardSlotLayoutFor(4, version_));
        const QString refused = CardLimitMessage(request.types, CardSlotLayoutFor(4, version_).numCardSlots);
        if (!refused.isEmpty()) {
            report_.setupFailure = QStringLiteral("the card set was refused: ") + refused;
            return false;
        }
        request.oldLetters = cfg.SlotLetters;
        request.isNewSystem = true;
        // The sign system too where the format has it, for the windows of its menu.
        request.useOstrel = SysHasOstrel(4, version_);
        RunCardSlotOk(request);
        NewConfigurationAccepted();
        const QString unfilled = FillWalkConfiguration();
        if (!unfilled.isEmpty()) {
            report_.setupFailure = QStringLiteral("the configuration could not be filled: ") + unfilled;
            return false;
        }
        if (SaveSetIntoFolder(folder, QString()) != SaveIntoOutcome::Written) {
            report_.setupFailure = QStringLiteral("the new configuration could not be saved: ") +
                                   (messages_.texts() + errors_).join(QLatin1String(" | "));
            return false;
        }
        CloseWorkingDatabase();
        main_->FileClose_DoMenu_Options();
        messages_.asked.clear();
        return true;
    }

    /// File > Open of the saved set, through its windows; the configuration
    /// window it shows is walked as the first step.
    bool reopen(const QString& folder)
    {
        std::vector<WalkStep> seen;
        // Only while the open runs: the windows walked afterwards have watches of their own.
        auto watch = std::make_unique<ModalWatch>();
        watch->onModal = [&](QWidget* w) {
            WalkStep s{w->objectName(), QString(), format_, QStringLiteral("mnuFileOpen"), w, w};
            show(s);
            if (w->objectName() == QLatin1String("frmOpenFiles")) {
                if (auto* path = w->findChild<QLineEdit*>(QStringLiteral("txtPath")))
                    path->setText(folder);
                if (auto* b = w->findChild<QPushButton*>(QStringLiteral("cmdOpen")))
                    b->click();
            } else if (w->objectName() == QLatin1String("frmBoardConfig")) {
                if (auto* b = w->findChild<QPushButton*>(QStringLiteral("cmdOK")))
                    b->click();
            } else {
                closeModal(w, s);
            }
            seen.push_back(s);
        };
        const Mark before{0, qsizetype(messages_.asked.size()), errors_.size()};
        main_->Item(QStringLiteral("mnuFileOpen"))->trigger();
        Settle();
        watch.reset();
        if (!ConfigDb().isOpen()) {
            report_.setupFailure = QStringLiteral("File > Open did not open the saved set: ") +
                                   messages_.texts().join(QLatin1String(" | "));
            return false;
        }
        // The open itself: nothing may count as changed once it is done.
        WalkResult opened = result(QStringLiteral("File > Open"), QString(), QStringLiteral("mnuFileOpen"));
        finish(opened, {totalChanges(), before.asked, before.errors});
        opened.written = false; // reading the set writes the working database by design
        report_.steps.push_back(opened);
        for (const WalkStep& s : seen) {
            WalkResult r = result(s);
            r.changed = opened.changed;
            r.asked = opened.asked;
            r.questions = opened.questions;
            report_.steps.push_back(r);
        }
        // The windows the open left up.
        for (QWidget* w : main_->Children())
            walkChild(w, QStringLiteral("mnuFileOpen"), mark());
        return true;
    }

    void closeModal(QWidget* w, WalkStep& s)
    {
        w->close();
        if (w->isVisible()) {
            errors_ << s.name + QStringLiteral(" would not close");
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        }
    }

    /// Visits a child window (and every screen of the configuration window),
    /// then closes it.
    void walkChild(QWidget* w, const QString& item, const Mark& beforeOpen, const QString& screen = QString())
    {
        QPointer<QWidget> guard(w);
        WalkStep s{w->objectName(), screen, format_, item, w, FrameOf(w)};
        Settle();
        show(s);
        // What the opening did, judged before any screen is changed.
        WalkResult r = result(s);
        finish(r, beforeOpen);
        // Its screens once for each way the user opens it.
        auto* config = dynamic_cast<frmSystemConfig*>(w);
        if (config && (item == QLatin1String("mnuSystemConfig") || item == QLatin1String("mnuFileOpen")))
            walkScreens(*config, item);
        if (!config)
            walkTabs(s);
        r.errors << pressWindowOpeners(s);
        const Mark m = mark();
        if (guard)
            FrameOf(w)->close();
        Settle();
        WalkResult closed = result(s);
        if (guard && main_->Children().contains(guard.data())) {
            closed.errors << s.name + QStringLiteral(" would not close");
            main_->closeAllForms(0, false, false);
        }
        finish(closed, m);
        r.changed = r.changed || closed.changed;
        r.written = r.written || closed.written;
        r.questions << closed.questions;
        r.asked = !r.questions.isEmpty();
        r.errors << closed.errors;
        report_.steps.push_back(r);
        // Then by each of its own closing buttons, each judged as a step is.
        if (walkMeetsOnly())
            return;
        auto from = std::make_shared<Mark>();
        const ClosingJudge judge{[this, from] { *from = mark(); }, [this, from](WalkResult& c) { finish(c, *from); }};
        for (const WalkResult& c : CloseEveryWay(*main_, s, judge))
            report_.closings.push_back(c);
    }

    /// Every tab of the window's tab bars and row-tab bars in turn, then
    /// back to the tab it opened on; each tab is a screen of its own.
    void walkTabs(const WalkStep& window)
    {
        for (QTabBar* bar : window.window->findChildren<QTabBar*>())
            if (bar->isVisible())
                walkTabsOf(
                    window, bar->count(), bar->currentIndex(),
                    [bar](int i) { return bar->isTabEnabled(i) && bar->isTabVisible(i); },
                    [bar](int i) { bar->setCurrentIndex(i); }, [bar](int i) { return bar->tabText(i); });
        for (RowTabBar* rows : window.window->findChildren<RowTabBar*>())
            if (rows->isVisible())
                walkTabsOf(
                    window, rows->count(), rows->currentIndex(),
                    [rows](int i) { return rows->isTabVisible(i) && rows->tab(i)->isEnabled(); },
                    [rows](int i) { rows->tab(i)->click(); }, [rows](int i) { return rows->tabText(i); });
    }

    void walkTabsOf(const WalkStep& window, int count, int start, const std::function<bool(int)>& offered,
                    const std::function<void(int)>& choose, const std::function<QString(int)>& text)
    {
        for (int i = 0; i < count; ++i) {
            if (i == start || !offered(i))
                continue;
            const Mark m = mark();
            choose(i);
            Settle();
            WalkStep s = window;
            s.screen = text(i).remove(QLatin1Char('&')).trimmed();
            if (s.screen.isEmpty())
                s.screen = QStringLiteral("Tab %1").arg(i + 1);
            // A window opened beside another keeps saying so on each tab.
            if (!window.screen.isEmpty())
                s.screen = window.screen + QStringLiteral(", ") + s.screen;
            show(s);
            WalkResult r = result(s);
            finish(r, m);
            report_.steps.push_back(r);
        }
        choose(start);
        Settle();
    }

    /// Every tab of the configuration window in turn, as a click would
    /// choose it, and on a station screen a step to the next point and back.
    void walkScreens(frmSystemConfig& w, const QString& item)
    {
        // Each pressed once in the walk, whichever way the window was opened.
        QSet<QString>& pressed = pressedOpeners_;
        for (int t = 0; t < 24; ++t) {
            QAbstractButton* tab = w.SSTab1->tab(t);
            if (tab->isHidden() || !tab->isEnabled())
                continue;
            const Mark m = mark();
            tab->click();
            Settle();
            // The record steppers of the screen (stations, inputs): a step and back.
            for (const char* name : {"HScroll1", "HScroll2"}) {
                auto* bar = w.findChild<QScrollBar*>(QString::fromLatin1(name));
                if (!bar || !bar->isVisible() || !bar->isEnabled() || bar->maximum() == bar->minimum())
                    continue;
                const int at = bar->value();
                bar->setValue(at == bar->maximum() ? at - 1 : at + 1);
                Settle();
                bar->setValue(at);
                Settle();
            }
            WalkStep s{w.objectName(), tab->text(), format_, item, &w, FrameOf(&w)};
            show(s);
            WalkResult r = result(s);
            finish(r, m);
            report_.steps.push_back(r);
            pressOpeners(w, tab->text(), pressed);
        }
    }

    /// The buttons of a screen that open a window of their own, each pressed
    /// once (on the first screen that offers it); the window is walked as a
    /// dialog of the menus is.
    void pressOpeners(QWidget& w, const QString& screen, QSet<QString>& pressed)
    {
        static const char* const openers[] = {"cmdGraphicsOutput", "cmdGraphicsRelay", "cmdGraphicsInput",
                                              "cmdTimeGroup",      "cmdAudioGroup",    "cmdStationPhone",
                                              "cmdMapping"};
        for (const char* name : openers) {
            const QString button = QString::fromLatin1(name);
            if (pressed.contains(button))
                continue;
            auto* b = w.findChild<QPushButton*>(button);
            if (!b || !b->isVisible() || !b->isEnabled())
                continue;
            pressed.insert(button);
            walkModals(button, [b] { b->click(); }, screen);
        }
    }

    /// Every menu command that can be chosen with the configuration open,
    /// each from a work area with no window open.
    void walkMenus()
    {
        main_->closeAllForms(0, false, false);
        Ctx().config.DataChanged = false;
        main_->UpdateFileSaveOption();
        const QStringList items = ChoosableMenuItems(*main_);
        for (const QString& item : items) {
            if (LeftAlone().contains(item) || IsUnbuiltCommand(item))
                continue;
            // The manual modem window opens once the modem has taken its
            // set-up; it is closed before anything is dialled.
            const bool modem = item == QLatin1String("mnuModemManual");
            controller_->useModem(modem);
            walkCommand(item);
            controller_->useModem(false);
            main_->closeAllForms(0, false, false);
        }

        // The commands that store, reload or relabel the configuration
        // window, once more with it open on its general I/O screen (or its
        // first), as it is after File > Open.
        for (const EditorCommand& row : EditorCommandTable()) {
            const QString item = QString::fromLatin1(row.item);
            if ((row.before == BeforeOpen::Nothing && row.after == AfterClose::Nothing) || !items.contains(item))
                continue;
            walkBesideConfig(item);
        }
        for (const char* item : {"mnuCards", "mnuConvertFiles"})
            if (items.contains(QLatin1String(item)))
                walkBesideConfig(QString::fromLatin1(item));

        walkConnected(items);

        // Nothing was changed, so File > Close asks nothing.
        const Mark m = mark();
        WalkResult closed = result(QStringLiteral("File > Close"), QString(), QStringLiteral("mnuFileClose"));
        main_->Item(QStringLiteral("mnuFileClose"))->trigger();
        Settle();
        for (qsizetype i = m.asked; i < qsizetype(messages_.asked.size()); ++i)
            closed.questions << messages_.asked[std::size_t(i)].text;
        closed.asked = !closed.questions.isEmpty();
        closed.errors = errors_.mid(m.errors);
        if (ConfigDb().isOpen())
            closed.errors << QStringLiteral("the configuration stayed open");
        report_.steps.push_back(closed);
    }

    /// Communications > Direct Connection to the simulated controller; the
    /// window that shows the tries of the port is visited while it is up.
    /// True once connected.
    bool connect(const QString& password = QString())
    {
        const Mark m = mark();
        std::vector<WalkStep> prompts;
        // The second connection, to the controller with a password, is a step of its own.
        WalkResult r = result(QStringLiteral("frmDirectConnecting"),
                              password.isEmpty() ? QString() : QStringLiteral("password asked"),
                              QStringLiteral("mnuDirectConnect"));
        bool seen = false;
        // The window is up from before the first try until the login is done;
        // it is visited when the tries begin.
        LinkWindowHooks& hooks = LinkHooks();
        const std::function<void(bool)> busy = hooks.busy;
        hooks.busy = [&](bool on) {
            if (busy)
                busy(on);
            if (!on || seen)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == r.name && w->isVisible()) {
                    seen = true;
                    Settle();
                    show(WalkStep{r.name, r.screen, format_, r.item, w, w});
                    break;
                }
        };
        {
            // The password prompt comes up when the controller has a
            // password; it is typed in as the user would. Nothing else may
            // come up.
            ModalWatch watch;
            watch.onModal = [&](QWidget* w) {
                if (w->objectName() == r.name)
                    return;
                WalkStep s{w->objectName(), QString(), format_, r.item, w, w};
                auto* typed = w->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
                auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));
                if (s.name == QLatin1String("frmConnectPass") && !password.isEmpty() && typed && ok) {
                    show(s);
                    prompts.push_back(s);
                    typed->setText(password);
                    ok->click();
                    return;
                }
                errors_ << s.name + QStringLiteral(" came up while connecting");
                closeModal(w, s);
            };
            main_->Item(r.item)->trigger();
            Settle();
        }
        hooks.busy = busy;
        finish(r, m);
        // Once logged in, the program says so and reminds the user to receive
        // the controller's files first: the connection's own notice.
        for (qsizetype i = r.questions.size() - 1; i >= 0; --i)
            if (r.questions[i].startsWith(QLatin1String("Connection to system was successful.")))
                r.notices << r.questions.takeAt(i);
        r.asked = !r.questions.isEmpty();
        if (!seen)
            r.errors << r.name + QStringLiteral(" was not shown while connecting");
        if (!Ctx().link.Connected)
            r.errors << QStringLiteral("the direct connection to the controller failed");
        if (!password.isEmpty() && prompts.empty())
            r.errors << QStringLiteral("the controller's password was not asked for");
        report_.steps.push_back(r);
        // The prompt is judged with the connection it belongs to.
        for (const WalkStep& s : prompts) {
            WalkResult p = result(s);
            p.changed = r.changed;
            p.written = r.written;
            report_.steps.push_back(p);
        }
        return Ctx().link.Connected;
    }

    /// Communications > Disconnect: the link is closed, and so is every
    /// window that needs it.
    void disconnect()
    {
        const Mark m = mark();
        WalkResult r = result(QStringLiteral("Communications > Disconnect"), QString(), QStringLiteral("mnuDisconnect"));
        main_->Item(r.item)->trigger();
        Settle();
        finish(r, m);
        if (Ctx().link.Connected)
            r.errors << QStringLiteral("the link stayed up");
        report_.steps.push_back(r);
    }

    /// Connected to the controller with the configuration open: every
    /// command that only the link makes choosable (offline: what could be
    /// chosen without it), each from a work area with no window open.
    void walkConnected(const QStringList& offline)
    {
        main_->closeAllForms(0, false, false);
        if (!connect())
            return;
        const QStringList items = ChoosableMenuItems(*main_);
        for (const QString& item : items) {
            if (offline.contains(item) || item == QLatin1String("mnuDisconnect") ||
                LeftAloneWhileConnected().contains(item) || TransferWindows().contains(item) ||
                IsUnbuiltCommand(item))
                continue;
            walkCommand(item);
            main_->closeAllForms(0, false, false);
        }
        disconnect();
    }

    /// With the configuration closed: connected again, the windows of the
    /// Transfer menu that send and receive whole sets, backed out of.
    void walkTransferWindows()
    {
        // This time the controller has a password, and the program asks for it.
        const QString password = QStringLiteral("1234");
        controller_->setPassword(password);
        if (!ConfigDb().isOpen() && connect(password)) {
            const QStringList items = ChoosableMenuItems(*main_);
            for (const QString& item : TransferWindows())
                if (items.contains(item))
                    walkCommand(item);
            walkAnnouncementWindows();
            disconnect();
        }
        controller_->setPassword(QString());
    }

    /// The windows of the controllers that keep recorded announcements and
    /// take them by FTP (a type-4 controller offers neither, so no menu of
    /// the walk opens them): while connected, the transfer window, its lists
    /// read from the tests' FTP server on 127.0.0.1 and its time left from
    /// the controller answering as a type 5, and the window of the
    /// announcements' descriptions, as its Edit button opens it on those lists.
    void walkAnnouncementWindows()
    {
        controller_->setSystemType(5);
        const auto typeBack = qScopeGuard([this] { controller_->setSystemType(4); });
        QTemporaryDir root;
        // Three announcements of 8000 bytes, two of them described.
        const bool put =
            WriteAnnouncementLists(root.path(), {{128, "Fire Drill"}, {129, "Lockdown"}, {140, QByteArray()}});
        FtpServer server(root.path());
        if (!root.isValid() || !put || server.start() == 0) {
            errors_ << QStringLiteral("the announcement windows' FTP server could not be set up");
            return;
        }
        const QString portBefore = GetSetting(QStringLiteral("FTPPort"));
        SaveSetting(QStringLiteral("FTPPort"), QString::number(server.port()));
        SetFtpClientMaker([] { return std::make_unique<clsFTP>(); });
        const QString address = QStringLiteral("127.0.0.1");
        const QString password = QString::fromLatin1(server.config().password);
        const QString cache = root.path() + QStringLiteral("/cache");
        walkModals(QStringLiteral("mnuTransferRA"), [&] {
            frmTransferRA window(main_, cache);
            window.SystemIP = address;
            window.SystemPasswd = password;
            window.exec();
        });
        walkModals(QStringLiteral("cmdEditSystem"), [&] {
            frmTransferRA lists(nullptr, cache);
            AnnouncementTransfer& t = lists.Transfer();
            t.SystemIP = address;
            t.SystemPasswd = password;
            if (!t.RefreshSystemFiles())
                errors_ << QStringLiteral("the announcement lists could not be read for Phrase Descriptions");
            EditPhraseDescriptions(main_, t.SystemFileUsed, t.SystemFileSizes, t.SystemFileDescs, address, password);
        });
        SetFtpClientMaker({});
        SaveSetting(QStringLiteral("FTPPort"), portBefore);
        server.stop();
    }

    /// With no configuration open, File > New: the choice of the
    /// controller's version comes up and is cancelled, which leaves the
    /// program as it was, with no configuration.
    void walkNew()
    {
        if (ConfigDb().isOpen())
            return;
        walkCommand(QStringLiteral("mnuFileNew"));
        if (ConfigDb().isOpen() || Ctx().config.DataChanged)
            errors_ << QStringLiteral("File > New cancelled left a configuration open");
    }

    /// A command chosen while the configuration window is open.
    void walkBesideConfig(const QString& item)
    {
        main_->closeAllForms(0, false, false);
        main_->Item(QStringLiteral("mnuSystemConfig"))->trigger();
        Settle();
        auto* config = dynamic_cast<frmSystemConfig*>(FindChildWindow(*main_, QStringLiteral("frmSystemConfig")));
        if (!config) {
            errors_ << QStringLiteral("Configuration > System opened no window");
            return;
        }
        const QString gio = CardCatalog().GetLetterFromType(kCardGraphIO);
        const auto& letters = Ctx().config.SlotLetters;
        for (int t = 0; t < 24; ++t)
            if (!gio.isEmpty() && letters[std::size_t(t)] == gio && !config->SSTab1->tab(t)->isHidden()) {
                config->SSTab1->tab(t)->click();
                break;
            }
        Settle();
        Ctx().config.DataChanged = false;
        main_->UpdateFileSaveOption();
        walkCommand(item, QStringLiteral("beside frmSystemConfig"));
        main_->closeAllForms(0, false, false);
    }

    /// Runs what opens modal windows; each one that comes up is visited and
    /// closed. Answers how many came up.
    int walkModals(const QString& item, const std::function<void()>& open, const QString& screen = QString())
    {
        const Mark m = mark();
        std::vector<WalkStep> modals;
        ModalWatch watch;
        watch.onModal = [&](QWidget* w) {
            WalkStep s{w->objectName().isEmpty() ? item : w->objectName(), screen, format_, item, w, w};
            show(s);
            walkTabs(s);
            errors_ << pressWindowOpeners(s);
            closeModal(w, s);
            modals.push_back(s);
        };
        open();
        Settle();
        std::vector<WalkResult> results;
        for (const WalkStep& s : modals)
            results.push_back(result(s));
        if (!results.empty()) {
            finish(results.front(), m);
            for (std::size_t i = 1; i < results.size(); ++i) {
                results[i].changed = results.front().changed;
                results[i].written = results.front().written;
            }
            for (WalkResult& r : results)
                report_.steps.push_back(r);
        }
        return int(modals.size());
    }

    void walkCommand(const QString& item, const QString& screen = QString())
    {
        if (qEnvironmentVariableIsSet("QMB_WALK_TRACE"))
            qInfo("walk: %s", qPrintable(item));
        const Mark m = mark();
        const ChildWindows before(*main_);
        QAction* action = main_->Item(item);
        const int modals = walkModals(item, [action] { action->trigger(); }, screen);
        const qsizetype askedAfterOpen = qsizetype(messages_.asked.size());
        bool opened = modals > 0;
        for (QWidget* w : main_->Children())
            if (!before.had(w)) {
                opened = true;
                walkChild(w, item, m, screen);
            }
        if (!opened) {
            QStringList said;
            for (qsizetype i = m.asked; i < askedAfterOpen; ++i)
                said << messages_.asked[std::size_t(i)].text;
            report_.noWindow << (said.isEmpty() ? item : item + QStringLiteral(": ") + said.join(QLatin1String(" | ")));
            WalkResult r = result(item, QString(), item);
            finish(r, m);
            if (r.changed || r.written)
                report_.steps.push_back(r);
        }
    }

    /// The buttons of the window that open windows no menu opens (see
    /// WalkOpeners), each pressed in turn; what comes up is walked as the
    /// windows of a menu command are. Answers the buttons that could not be
    /// pressed.
    QStringList pressWindowOpeners(const WalkStep& s)
    {
        QStringList unpressed;
        for (const WalkOpener& o : WalkOpeners()) {
            if (s.name != QLatin1String(o.window) || (*o.item && s.item != QLatin1String(o.item)) ||
                (*o.format && format_ != QLatin1String(o.format)))
                continue;
            const QString button = QString::fromLatin1(o.button);
            auto* b = s.window->findChild<QAbstractButton*>(button);
            if (o.prepare && b)
                o.prepare(*s.window);
            if (!b || !b->isVisible() || !b->isEnabled()) {
                unpressed << s.name + QStringLiteral(": ") + button + QStringLiteral(" could not be pressed");
                continue;
            }
            // The window that holds it goes; its opener's watch walks what comes next.
            if (o.leadsOn) {
                b->click();
                break;
            }
            const Mark m = mark();
            const ChildWindows before(*main_);
            walkModals(button, [b] { b->click(); }, s.screen);
            for (QWidget* w : main_->Children())
                if (!before.had(w))
                    walkChild(w, button, m, s.screen);
        }
        return unpressed;
    }

    QString format_;
    Single version_;
    std::function<void(const WalkStep&)> visit_;
    QSet<QString> pressedOpeners_;
    ScriptedMessages messages_;
    QStringList errors_;
    frmMaine* main_ = nullptr;
    SimulatedController* controller_ = nullptr;
    WalkReport report_;
};

} // namespace

QStringList ChoosableMenuItems(const frmMaine& main)
{
    QStringList names;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                continue;
            if (a->menu()) {
                walk(a->menu()->actions());
                continue;
            }
            const QString name = a->objectName();
            if (name.startsWith(QLatin1String("mnu")) && !name.startsWith(QLatin1String("mnuMRUFile")))
                names << name;
        }
    };
    walk(main.menuBar()->actions());
    return names;
}

QString WalkResult::label() const
{
    QString s = name;
    if (!screen.isEmpty())
        s += QStringLiteral(" [") + screen + QLatin1Char(']');
    if (!item.isEmpty() && item != name)
        s += QStringLiteral(" (") + item + QLatin1Char(')');
    return s + QLatin1Char(' ') + format;
}

int WalkReport::windows() const
{
    QSet<QString> names;
    for (const WalkResult& r : steps)
        if (!r.name.contains(QLatin1String(" > ")))
            names.insert(r.name);
    return int(names.size());
}

QStringList WalkFormats()
{
    return {QStringLiteral("4.01"), QStringLiteral("5.00"), QStringLiteral("5.08")};
}

void SetWalkMainWindowSize(QSize size)
{
    walkMainWindowSize() = size;
}

void SetWalkSmallerArea(QSize size)
{
    walkSmallerArea() = size;
}

void SetWalkPaints(bool paints)
{
    walkPaints() = paints;
}

void SetWalkMeetsOnly(bool only)
{
    walkMeetsOnly() = only;
}

QSize WalkSmallerAreaShown()
{
    return walkSmallerAreaShown();
}

WalkReport WalkWindows(const QString& format, const std::function<void(const WalkStep&)>& visit)
{
    return Walk(format, visit).run();
}

QString WalkFileName(const QString& name, const QString& screen, const QString& format, const QString& item)
{
    auto clean = [](QString text) {
        QString out;
        for (QChar c : text.trimmed())
            out += c.isLetterOrNumber() ? c : QLatin1Char('-');
        while (out.contains(QLatin1String("--")))
            out.replace(QLatin1String("--"), QLatin1String("-"));
        return out;
    };
    QString f = clean(name);
    if (!screen.isEmpty())
        f += QLatin1Char('_') + clean(screen);
    const QString ownCommand = name.startsWith(QLatin1String("frm")) ? QStringLiteral("mnu") + name.mid(3) : QString();
    if (!item.isEmpty() && item != name && item != ownCommand)
        f += QLatin1Char('_') + clean(item);
    return f + QLatin1Char('_') + QString(format).remove(QLatin1Char('.'));
}

QString WalkFileName(const WalkStep& step)
{
    return WalkFileName(step.name, step.screen, step.format, step.item);
}

} // namespace qmb::test
