/*
 * Drives a real main window, with scratch databases and message answers prepared by each test, and
 * checks its menus, toolbar, status line, recent folders, child editors and exit. Most tests set
 * the configuration or link state in Ctx(), call the window method that applies it, and read the
 * enabled state of the named items. Editors made by openEditor write their saves to a shared log,
 * so the order of questions and saves can be compared as lists. The options and the card list must
 * be set up before the window is built, and the window must go before the log and the databases it
 * uses.
 */
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "shell/ui/EditorWindow.h"
#include "shell/ui/frmMaine.h"
#include "startup/Settings.h"
#include "core/ui/SystemCalls.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"
#include "support/ForeignFolderLock.h"
#include "fileset/SetFolderLock.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace qmb::test {
namespace {

/// An editor whose save answer and save order a test controls.
class TestEditor : public EditorWindow {
public:
    // The log is borrowed, not owned, and must outlive the editor. The caption also names the
    // editor in the log and in the window's question "Accept changes to ...?".
    TestEditor(const QString& caption, QStringList* log, bool saveWorks = true)
        : log_(log), saveWorks_(saveWorks)
    {
        setObjectName(QStringLiteral("frmTest"));
        setWindowTitle(caption);
    }
    // Logs before it answers, so a save that is refused leaves an entry too; the test of a failing
    // save counts on this.
    bool SaveData() override
    {
        *log_ << QStringLiteral("save ") + windowTitle();
        return saveWorks_;
    }

private:
    QStringList* log_;
    bool saveWorks_;
};

class MainWindowTest : public ::testing::Test {
protected:
    // The window is built last, once the options and cards are there, and is then entered in the
    // context for code that looks it up there.
    MainWindowTest()
    {
        InitSysOptions();
        CardCatalog().InitSystemCards(4);
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
    }
    ~MainWindowTest() override
    {
        // Destroyed by hand because members go in reverse order of declaration: left to itself,
        // the log would go before the window, while open editors still point to it.
        window.reset();
    }

    // By default the editor has unsaved edits and its save succeeds. It is added to the window
    // before its changed flag is set, and the pointer returned is only borrowed: tests do not
    // delete it.
    TestEditor* openEditor(const QString& caption, bool changed = true, bool saveWorks = true)
    {
        auto* e = new TestEditor(caption, &log, saveWorks);
        window->AddChild(e);
        e->SetInfoChanged(changed);
        return e;
    }
    QStringList askedTexts() const { return guard.messages.texts(); }

    // The order of these members counts. They are built from the top down, so the data folder
    // comes before the context and the databases, and destroyed from the bottom up.
    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
    std::unique_ptr<frmMaine> window;
    QStringList log;
};

TEST_F(MainWindowTest, MenusCarryTheirNamesAndCaptions)
{
    // The names are lookup keys and must match letter for letter, odd spellings included. The
    // captions are compared with their "&" marks and blanks, such as the one at the end of
    // "&Transfer ".
    const struct {
        const char* name;
        const char* caption;
    } items[] = {
        {"mnuFile", "&File"},
        {"mnuFileNew", "&New"},
        {"mnuFileOpen", "&Open..."},
        {"mnuFileSaveAs", "Save &As..."},
        {"mnuConvertFiles", "Convert &Files..."},
        {"mnuLoadRAFiles", "Load Audio Ph&rases From System..."},
        {"mnuClearCache", "Clear Audio File Cac&he..."},
        {"mnuChangePswd", "Change Pass&word..."},
        {"mnuStartup", "&View Startup Screen"},
        {"mnuCommnunications", "Co&mmunications"},
        {"mnuRemoteCommands", "Remote &Modem Commands..."},
        {"mnuNetConnect", "&Net Connect..."},
        {"mnuMRUFile1", "MRUFile1"},
        {"mnuMRUFile4", "MRUFile4"},
        {"mnuFileExit", "E&xit"},
        {"mnuConfigure", "&Configuration"},
        {"mnuUnassignLEDS", "Unassigned &LEDS..."},
        {"mnuGroups", "&Groups"},
        {"mnuTimeGroups", "&Time Groups (1 - 8)"},
        {"mnuSchedDates", "Program Schedule &Dates..."},
        {"mnuForceGroup", "Force Time &Group Audio Settings..."},
        {"mnuToneControl", "&Tone Control..."},
        {"mnuOstrel", "&Ostrel"},
        {"mnuTransfer", "&Transfer "},
        {"mnuChgPassword", "Change System &Password..."},
        {"mnuReboot", "&Reboot Device"},
        {"mnuWindowCascade", "&Cascade"},
        {"mnuHelpContents", "&Help"},
        {"mnuDebug", "&Debug..."},
    };
    for (const auto& i : items) {
        auto* a = window->findChild<QAction*>(QString::fromLatin1(i.name));
        // An assertion rather than an expectation, as the next line reads through the pointer.
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text().toStdString(), i.caption) << i.name;
    }
    EXPECT_EQ(window->menuBar()->actions().size(), 9);
    EXPECT_EQ(window->Item(QStringLiteral("mnuFileNew"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(window->Item(QStringLiteral("mnuHelpContents"))->shortcut(), QKeySequence(QStringLiteral("F1")));

    QStringList keys;
    for (const char* k : {"New", "Open", "Save", "Separator1", "Print", "Separator2", "Direct", "Modem", "Network",
                          "Disconnect", "Separator3", "Help"})
        EXPECT_NE(window->Button(QString::fromLatin1(k)), nullptr) << k;
    EXPECT_EQ(window->Button(QStringLiteral("Disconnect"))->text(), QStringLiteral("  Release  "));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("sbPanel1"))->text(), QStringLiteral("Ready"));
    // Intervals are in milliseconds, so this is 18 seconds. The timers have their intervals from
    // the start but do not run yet.
    EXPECT_EQ(window->timerHeartbeat->interval(), 18000);
    EXPECT_FALSE(window->timerHeartbeat->isActive());
    EXPECT_EQ(window->tmr100msHack->interval(), 100);
    EXPECT_FALSE(window->tmr100msHack->isActive());
    EXPECT_FALSE(window->timerfor8Min->isActive());
}

TEST_F(MainWindowTest, LoadLeavesNoConfigurationAndNoLink)
{
    EXPECT_EQ(window->windowTitle(), Ctx().build.ToolTitle);
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileClose"))->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuConfigure"))->isEnabled());
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileNew"))->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuDisconnect"))->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());
    EXPECT_TRUE(window->Item(QStringLiteral("mnuDirectConnect"))->isEnabled());
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
    EXPECT_TRUE(window->Item(QStringLiteral("mnuStartup"))->isChecked());
    // Shown but disabled: the item becomes available once a set is open, as the next test checks.
    EXPECT_TRUE(window->Item(QStringLiteral("mnuConvertFiles"))->isVisible());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuConvertFiles"))->isEnabled());
    // The test stores no port itself, so the value must already be there once the window is built.
    EXPECT_EQ(GetSetting(QStringLiteral("Comport")), QStringLiteral("1"));
}

TEST_F(MainWindowTest, LinkAndFileStatesReachTheMenus)
{
    // MenuConnected and MenuNotConnected work on the link state in the context, so the connected
    // system is described there before the menus are switched.
    Ctx().link.ConnectedSystemLevel = 4;
    Ctx().link.ConnectedVersion = kVer5_08;
    Ctx().link.CommandBusy = true;
    window->MenuConnected(3, false);
    EXPECT_FALSE(Ctx().link.CommandBusy); // both menu states free the audio windows' command flag
    EXPECT_TRUE(window->Item(QStringLiteral("mnuDisconnect"))->isEnabled());
    EXPECT_TRUE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());
    // While a link is up, the menu item and the toolbar button for a network connection are both
    // off, so a second one cannot be started over it.
    EXPECT_FALSE(window->Item(QStringLiteral("mnuNetConnect"))->isEnabled());
    EXPECT_FALSE(window->Button(QStringLiteral("Network"))->isEnabled());
    // Set again by hand, as MenuConnected has just cleared it; otherwise the check after
    // MenuNotConnected would prove nothing.
    Ctx().link.CommandBusy = true;
    window->MenuNotConnected();
    EXPECT_FALSE(Ctx().link.CommandBusy);
    EXPECT_FALSE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());
    // Releasing the link also resets the level from 4 to 0, so a test that connects again must set
    // it anew.
    EXPECT_EQ(Ctx().link.ConnectedSystemLevel, 0);

    Ctx().config.CurSystemType = 4;
    Ctx().config.CurFileVersion = kVer5_0;
    // Set before the set is opened and with no editor open, so this flag alone has to turn Save
    // on.
    Ctx().config.DataChanged = true;
    window->FileOpen_DoMenu_Options();
    EXPECT_EQ(window->windowTitle(), Ctx().build.ToolTitle + QStringLiteral(" - New System"));
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled()) << "an already changed set can be saved";
    EXPECT_TRUE(window->Item(QStringLiteral("mnuConvertFiles"))->isEnabled());
    // Closing undoes both the data flag and the system type, and Save goes off with them.
    window->FileClose_DoMenu_Options();
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(Ctx().config.CurSystemType, 0);
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
}

TEST_F(MainWindowTest, ALongStatusTextKeepsTheWindowsWidthAndIsWholeInItsTooltip)
{
    window->resize(720, 480);
    window->show();
    QCoreApplication::processEvents();
    // Both widths are taken after the pending events have run, so that they describe the finished
    // layout and not one still in progress.
    const int least = window->minimumSizeHint().width();
    const int width = window->width();
    const QString text = QStringLiteral("Connected To Westbrook Unified School Main Office Building 2 AB");
    window->SetConnectMsg(text);
    window->SetStatusMsg(QStringLiteral("Receiving the files of Westbrook Unified School Main Office Building 2 AB..."));
    QCoreApplication::processEvents();
    // A label normally asks for the width of its text, which would raise the window's minimum; the
    // status panels must not pass that on.
    EXPECT_EQ(window->minimumSizeHint().width(), least);
    EXPECT_EQ(window->width(), width);
    auto* panel = window->findChild<QLabel*>(QStringLiteral("sbPanel2"));
    ASSERT_NE(panel, nullptr);
    // The label's text stays whole, however little of it there is room to draw.
    EXPECT_EQ(panel->text(), text);
    // Where the panel's room is less than the text, the pointer resting on
    // it shows the whole.
    panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(text) / 2);
    // No pointer rests on the panel in a test, so the tooltip event is sent by hand. sendEvent
    // returns after the panel has handled it, so the tooltip can be read at once.
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), panel->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(panel, &ask);
    EXPECT_EQ(panel->toolTip(), text);
}

TEST_F(MainWindowTest, RecentFoldersMoveUpAndEmptyEntriesHide)
{
    for (int i = 0; i < 4; ++i)
        window->SetRecentCaption(i, QString());
    // An empty name must not take up an entry: all four stay hidden, and so does the separator
    // that belongs to them.
    window->AddMRU(QString());
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(window->Item(QStringLiteral("mnuMRUFile%1").arg(i))->isVisible());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileBar7"))->isVisible());

    for (const char* f : {"/a/", "/b/", "/c/", "/d/", "/e/"})
        window->AddMRU(QString::fromLatin1(f));
    // The list holds four, so after five additions it reads /e/, /d/, /c/, /b/ and /a/ has dropped
    // out. This name is trimmed and matched to /c/ without regard to case: the old entry moves to
    // the top in the new spelling, giving /C/, /e/, /d/, /b/.
    window->AddMRU(QStringLiteral("  /C/ "));
    const auto recent = window->RecentFolders();
    EXPECT_EQ(recent[0], QStringLiteral("/C/"));
    EXPECT_EQ(recent[1], QStringLiteral("/e/"));
    EXPECT_EQ(recent[2], QStringLiteral("/d/"));
    EXPECT_EQ(recent[3], QStringLiteral("/b/"));
    EXPECT_TRUE(window->Item(QStringLiteral("mnuMRUFile4"))->isVisible());
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileBar7"))->isVisible());
}

TEST_F(MainWindowTest, ClosingAsksTheNewestEditorFirst)
{
    openEditor(QStringLiteral("A"));
    openEditor(QStringLiteral("B"));
    openEditor(QStringLiteral("C"));
    // Answers are used up in the order of the questions, so Yes goes to C, No to B and Yes to A. B
    // therefore closes without being saved.
    guard.messages.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_TRUE(window->closeAllForms(1, true, true));
    EXPECT_EQ(askedTexts(), (QStringList{"Accept changes to C?", "Accept changes to B?", "Accept changes to A?"}));
    EXPECT_EQ(log, (QStringList{"save C", "save A"}));
    EXPECT_TRUE(window->Children().isEmpty());
}

TEST_F(MainWindowTest, CancelOnTheNewestLeavesBothOpen)
{
    openEditor(QStringLiteral("A"));
    openEditor(QStringLiteral("B"));
    // One answer is enough: Cancel at B ends the closing before A is asked, and neither window
    // goes. The flag in the context records the cancel.
    guard.messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(window->closeAllForms(1, true, true));
    EXPECT_EQ(askedTexts(), QStringList{"Accept changes to B?"});
    EXPECT_EQ(window->Children().size(), 2);
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
}

TEST_F(MainWindowTest, ClosingWithoutKeepingDropsEditsAndSparesTheLinkWindow)
{
    openEditor(QStringLiteral("A"));
    auto* date = new TestEditor(QStringLiteral("Date"), &log);
    // The object name is what marks the link window, not its class or caption.
    date->setObjectName(QStringLiteral("frmDate"));
    window->AddChild(date);
    openEditor(QStringLiteral("B"));
    // With 1 as the first argument the link window stays, although it was opened between the two
    // others. Changed editors close here with neither a question nor a save.
    EXPECT_TRUE(window->closeAllForms(1, false, false));
    EXPECT_TRUE(askedTexts().isEmpty());
    EXPECT_TRUE(log.isEmpty());
    ASSERT_EQ(window->Children().size(), 1);
    EXPECT_EQ(window->Children()[0]->objectName(), QStringLiteral("frmDate"));
    // The link window still counts as open here; only closing with 2 takes it as well.
    EXPECT_FALSE(window->FormsAllClosed(2));
    EXPECT_TRUE(window->closeAllForms(2, false, false));
    EXPECT_TRUE(window->FormsAllClosed(0));
}

TEST_F(MainWindowTest, SavingAllStopsAtTheFirstFailure)
{
    openEditor(QStringLiteral("A"));
    openEditor(QStringLiteral("B"), true, false);
    openEditor(QStringLiteral("C"));
    // Saving goes from the oldest editor to the newest, the reverse of the order in which closing
    // asks. B is logged because it was tried, and C is never reached.
    EXPECT_FALSE(window->SaveAllOpenChildren());
    EXPECT_EQ(log, (QStringList{"save A", "save B"}));
}

TEST_F(MainWindowTest, SaveFollowsEditorsButNeverTheLinkWindow)
{
    // This window has unsaved edits, so only its name can be what keeps Save off.
    auto* date = openEditor(QStringLiteral("Date"));
    date->setObjectName(QStringLiteral("frmDate"));
    // Called again because the window was renamed after it had been added and marked as changed.
    window->UpdateFileSaveOption();
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
    auto* e = openEditor(QStringLiteral("A"), false);
    window->UpdateFileSaveOption();
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    // Marking an editor as changed updates Save by itself; no call to UpdateFileSaveOption is
    // needed here.
    e->MarkChanged();
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    e->SetInfoChanged(false);
    // With no edits left in editor A, changed data in the configuration is enough to keep Save on.
    Ctx().config.DataChanged = true;
    window->UpdateFileSaveOption();
    EXPECT_TRUE(window->Button(QStringLiteral("Save"))->isEnabled());
}

TEST_F(MainWindowTest, DisablingMenusRemembersTheirState)
{
    window->DisableMenus();
    for (const char* m : {"mnuFile", "mnuWindow", "mnuHelp", "mnuTransfer"})
        EXPECT_FALSE(window->Item(QString::fromLatin1(m))->isEnabled()) << m;
    // Restores the state each menu had before instead of turning everything on. File was on and
    // comes back; Transfer was off, as there is no link, and must stay off.
    window->EnableMenus();
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFile"))->isEnabled());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled()) << "was disabled before";
    EXPECT_FALSE(window->Item(QStringLiteral("mnuConfigure"))->isEnabled());

    // The toolbar follows the same rule: New comes back, while Save was off before and remains so.
    window->DisableButtons();
    EXPECT_FALSE(window->Button(QStringLiteral("New"))->isEnabled());
    window->EnableButtons();
    EXPECT_TRUE(window->Button(QStringLiteral("New"))->isEnabled());
    EXPECT_FALSE(window->Button(QStringLiteral("Save"))->isEnabled());
}

TEST_F(MainWindowTest, DisablingTheWindowWhileACommandRunsLeavesEveryMenuAsTheRulesSetIt)
{
    // Each menu's entry (in the menu bar or its parent menu) by name.
    auto menuStates = [this] {
        // Only menus whose names start with "mnu" are taken, which leaves out any other menu
        // object within the window.
        std::map<QString, bool> on;
        for (QMenu* m : window->findChildren<QMenu*>())
            if (m->objectName().startsWith(QLatin1String("mnu")))
                on[m->objectName()] = m->menuAction()->isEnabled();
        return on;
    };
    const struct {
        const char* what;
        bool setOpen;
        bool connected;
        bool linkChangesWhileDisabled; ///< the link state is set while the window is off
    } cases[] = {
        {"no set, no link", false, false, false},
        {"no set, connected", false, true, false},
        {"set open, no link", true, false, false},
        {"set open, connected", true, true, false},
        {"no set, connected while disabled", false, true, true},
        {"set open, released while disabled", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because MenuNotConnected in an earlier one has reset the level
        // to 0.
        Ctx().link.ConnectedSystemLevel = 4;
        Ctx().link.ConnectedVersion = kVer5_08;
        if (c.setOpen) {
            Ctx().config.CurSystemType = 4;
            Ctx().config.CurFileVersion = kVer5_08;
            window->FileOpen_DoMenu_Options();
        } else {
            window->FileClose_DoMenu_Options();
        }
        auto setLink = [this](bool connected) {
            if (connected)
                window->MenuConnected(1, false);
            else
                window->MenuNotConnected();
        };
        setLink(c.connected);
        // The states the window shows while it is enabled serve as the expected ones, so the test
        // needs no table of its own for every menu.
        const auto want = menuStates();
        // Without this, an empty map would let the comparing loop at the end pass without checking
        // anything.
        ASSERT_GE(want.size(), 9u);
        EXPECT_EQ(want.at(QStringLiteral("mnuConfigure")), c.setOpen);
        EXPECT_EQ(want.at(QStringLiteral("mnuTransfer")), c.connected);

        if (c.linkChangesWhileDisabled) {
            // The command starts from the other link state and sets its own while the window is off.
            setLink(!c.connected);
            // For "no set, connected while disabled" the link is first released, the window turned
            // off, the link connected and the window turned on. The menus must then match the
            // connected state, not the one from before the window was disabled.
            window->setEnabled(false);
            setLink(c.connected);
        } else {
            window->setEnabled(false);
        }
        EXPECT_FALSE(window->menuBar()->isEnabled()) << "no menu opens while a command runs";
        window->setEnabled(true);
        EXPECT_TRUE(window->menuBar()->isEnabled());
        const auto got = menuStates();
        for (const auto& [name, on] : want)
            EXPECT_EQ(got.at(name), on) << name.toStdString();
    }
}

TEST_F(MainWindowTest, MenuCommandsRunTheirInstalledHandlers)
{
    QStringList ran;
    window->SetCommandHandler(QStringLiteral("mnuFileNew"), [&] { ran << QStringLiteral("new"); });
    window->SetCommandHandler(QStringLiteral("mnuNetConnect"), [&] { ran << QStringLiteral("net"); });
    window->Item(QStringLiteral("mnuFileNew"))->trigger();
    // The toolbar button named Network runs the handler installed for mnuNetConnect, so one
    // handler serves both. The call after it runs a command by name alone, without an action being
    // triggered.
    window->Button(QStringLiteral("Network"))->trigger();
    window->RunMenuCommand(QStringLiteral("mnuFileNew"));
    EXPECT_EQ(ran, (QStringList{"new", "net", "new"}));
}

TEST_F(MainWindowTest, HelpThatCannotOpenTheManualShowsTheLinkErrorWindow)
{
    // A build whose manual is on the web.
    Ctx().build.ToolManualLink = QStringLiteral("https://manual.example/");
    QList<QUrl> opened;
    // The launcher stands in for the desktop: it notes the address and reports failure, which is
    // what brings up the link-error window.
    SetDocumentLauncher([&](const QUrl& u) {
        opened << u;
        return false; // no program takes the manual
    });
    bool shown = false;
    ModalDriver driver;
    // The step presses OK itself. The window is modal, so without this the trigger below would not
    // return.
    driver.then(QStringLiteral("frmLinkError"), [&](QWidget* w) {
        shown = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Help Error"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblMessage"))->text(),
                  QStringLiteral("No web browser could be started to show the manual.  It is at"));
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblLink"))->text().contains(Ctx().build.ToolManualLink));
        ClickButton(w, "cmdOK");
    });
    // Started before the menu item is triggered, since the test's own code cannot act while the
    // window is open.
    driver.start();
    window->Item(QStringLiteral("mnuHelpContents"))->trigger();
    // Taken out again before the test ends, because the callback refers to local variables of this
    // test.
    SetDocumentLauncher(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(shown);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(Ctx().build.ToolManualLink));
    EXPECT_TRUE(guard.messages.asked.empty()) << "no plain message box";
}

TEST_F(MainWindowTest, ExitWithoutAConfigurationClosesEveryWindowAndStoresTheList)
{
    openEditor(QStringLiteral("A"));
    window->SetRecentCaption(0, QStringLiteral(" /school/ "));
    // Editor A has unsaved edits, yet nothing is asked or saved, as no configuration is open.
    // Closing also stores the recent folder without the blanks around it and closes the system
    // database.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(askedTexts().isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(GetSetting(QStringLiteral("MRUFile1")), QStringLiteral("/school/"));
    EXPECT_FALSE(SysDb().isOpen());
}

TEST_F(MainWindowTest, ExitIsCancelledWhenTheCloseCommandLeavesTheConfigurationOpen)
{
    Ctx().config.CurSystemType = 4;
    Ctx().config.CurFileVersion = kVer5_0;
    window->FileOpen_DoMenu_Options();
    openEditor(QStringLiteral("A"));
    // With a configuration open, exit goes through the command installed for File Close. This one
    // asks about the editors but leaves the configuration open when the user cancels.
    window->SetCommandHandler(QStringLiteral("mnuFileClose"),
                              [&] { window->closeAllForms(1, true, true); });
    guard.messages.answers = {MsgAnswer::Cancel};
    // A cancelled exit must leave things usable: the editor is still there and the system database
    // still open.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->Children().size(), 1);
    EXPECT_TRUE(SysDb().isOpen());
}

} // namespace
} // namespace qmb::test

namespace qmb::test {
namespace {

TEST_F(MainWindowTest, ViewStartupScreenTogglesTheTickAndTheSetting)
{
    QAction* a = window->Item(QStringLiteral("mnuStartup"));
    ASSERT_TRUE(a->isChecked());
    // Triggering flips the tick, and the setting is written at once: "0" when the tick goes, "1"
    // when it returns.
    a->trigger();
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(GetSetting(QStringLiteral("StartScreen")), QStringLiteral("0"));
    a->trigger();
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(GetSetting(QStringLiteral("StartScreen")), QStringLiteral("1"));
}

} // namespace
TEST_F(MainWindowTest, AWaitForAnotherCopysFolderKeepsTheWindowLiveAndItsCancelStopsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The separator is needed at the end, as the name of the lock file is appended directly
    // further down.
    const QString folder = dir.path() + QLatin1Char('/');
    ForeignFolderLock other(folder);
    ASSERT_TRUE(other.holding());
    // Well above the 10000 ms accepted below, so a wait that simply ran out would fail the test.
    SetSetFolderLockWait(20000);
    window->show();
    bool waiting = true;
    int ticksWhileWaiting = 0;
    bool cancelled = false;
    // The lock's constructor keeps the test's own code waiting, so only this timer can press
    // Cancel. It fires only if the wait lets events through, which is the very thing to be shown.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Ticks after the constructor has returned do not count, so the number proves that timers
        // ran during the wait itself.
        if (!waiting)
            return;
        ++ticksWhileWaiting;
        auto* box = window->findChild<QDialog*>(QStringLiteral("frmWaitForFolder"));
        if (cancelled || !box || !box->isVisible())
            return;
        if (auto* cancel = box->findChild<QPushButton*>(QStringLiteral("cmdCancel"))) {
            // Set before the click, so that a tick arriving while the click is being handled does
            // not press the button again.
            cancelled = true;
            cancel->click();
        }
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    // Both start as true, so the checks for false pass only if the lock really gave those answers.
    bool held = true;
    bool told = true;
    {
        const SetFolderLock lock(folder);
        waiting = false;
        held = lock.held();
        // This would normally tell the user about a lock not obtained; after a wait the user
        // cancelled, it returns false and shows no message.
        told = lock.heldOrTell();
    }
    const qint64 waited = clock.elapsed();
    // Resets the wait set above, which would otherwise stay in force for later tests.
    SetSetFolderLockWait(-1);
    EXPECT_GT(ticksWhileWaiting, 0) << "the window's timers ran while it waited";
    EXPECT_TRUE(cancelled) << "the wait showed a box with a Cancel button";
    EXPECT_LT(waited, 10000) << "Cancel ended the wait";
    EXPECT_FALSE(held);
    EXPECT_FALSE(told);
    EXPECT_TRUE(askedTexts().isEmpty()) << "a wait the user stopped says nothing: "
                                        << askedTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + kSetFolderLockFile)) << "the other copy's lock is left alone";
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("sbPanel1"))->text(), QStringLiteral("Ready"))
        << "the status line is given back";
}

} // namespace qmb::test
