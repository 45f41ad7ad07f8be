#include "StationFixture.h"

#include "editors/stations/ui/StationCommands.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/FileNewConvert.h"
#include "shell/ui/frmMaine.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qmb::test
{
namespace
{

/// A child window that stands in for an editor of another area.
class StandInEditor : public EditorWindow, public IConfigurationWindow
{
  public:
    StandInEditor(const char* name, bool saves, QStringList* log) : saves_(saves), log_(log)
    {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(objectName());
    }
    // Logs the call and gives the answer set at construction; false plays a window that refuses to
    // store.
    bool SaveData() override
    {
        *log_ << QStringLiteral("save");
        return saves_;
    }
    void RefreshForm() override { *log_ << QStringLiteral("refresh"); }
    // 7 differs from the 1 that is handed over when no configuration window is open, so the log
    // shows where a dialog's station came from.
    int OverallStation() const override { return 7; }

  private:
    bool saves_;
    // Not owned; it points at the fixture's log, which outlives the windows.
    QStringList* log_;
};

/// A dialog that stands in for one of the table's dialogs.
class StandInDialog : public QDialog
{
  public:
    explicit StandInDialog(QWidget* parent, QStringList* log) : QDialog(parent), log_(log)
    {
        setObjectName(QStringLiteral("frmStandIn"));
    }
    // Overrides the virtual QDialog::exec and returns at once without a modal loop, so no
    // ModalDriver is needed. The station is logged here, after the prepare hook has had its chance
    // to set it.
    int exec() override
    {
        *log_ << QStringLiteral("dialog %1").arg(station);
        return Accepted;
    }
    // Stays 0 when the hooks have no prepare step, which then shows in the log as "dialog 0".
    int station = 0;

  private:
    QStringList* log_;
};

class EditorCommands : public StationFixture
{
  protected:
    void SetUp() override
    {
        main = std::make_unique<frmMaine>();
        Ctx().mainWindow = main.get();
        SetMainWindow(main.get());
        openConfig(); // after the main window, which starts with no configuration open
        InstallStationCommands(*main);
    }
    void TearDown() override
    {
        // Children are closed before their main window is destroyed, and the global pointer is
        // cleared once the window is gone.
        main->closeAllForms(0, false, false);
        main.reset();
        SetMainWindow(nullptr);
    }
    void installStandIn(const char* window)
    {
        EditorWindowHooks hooks;
        hooks.create = [this](frmMaine& m) -> QWidget* { return new StandInDialog(&m, &log); };
        // The static_cast holds because the create hook beside it makes nothing but a
        // StandInDialog.
        hooks.prepare = [](QWidget* w, int station) { static_cast<StandInDialog*>(w)->station = station; };
        InstallEditorWindow(*main, QString::fromLatin1(window), hooks);
    }
    StandInEditor* openStandInConfig(bool saves)
    {
        auto* e = new StandInEditor("frmSystemConfig", saves, &log);
        main->AddChild(e);
        return e;
    }
    QMdiSubWindow* sub(const char* name) const
    {
        // The widget found is the editor itself; the MDI frame around it, which carries position
        // and minimised state, is its parent. Null means that no such child is open.
        QWidget* w = FindChildWindow(*main, QString::fromLatin1(name));
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
    std::unique_ptr<frmMaine> main;
    QStringList log;
};

TEST_F(EditorCommands, TheTableNamesEachCommandOnce)
{
    // Collects the items seen so far, so a second row with the same item fails. Each item must
    // also exist in the main window's menu.
    QStringList items;
    for (const EditorCommand& row : EditorCommandTable()) {
        EXPECT_FALSE(items.contains(QLatin1String(row.item))) << row.item;
        items << QLatin1String(row.item);
        EXPECT_NE(main->Item(QLatin1String(row.item)), nullptr) << row.item;
    }
    // These two rows differ in their restore flag and are the pair that the minimising test below
    // uses.
    EXPECT_TRUE(FindEditorCommand(QStringLiteral("mnuAssignHolidays"))->restore);
    EXPECT_FALSE(FindEditorCommand(QStringLiteral("mnuAdmin"))->restore);
}

TEST_F(EditorCommands, SystemOpensOneConfigurationWindow)
{
    main->RunMenuCommand(QStringLiteral("mnuSystemConfig"));
    // The second run must find the window opened by the first, so one child remains rather than
    // two.
    main->RunMenuCommand(QStringLiteral("mnuSystemConfig"));
    ASSERT_NE(sub("frmSystemConfig"), nullptr);
    EXPECT_EQ(main->Children().size(), 1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub("frmSystemConfig"));
    EXPECT_EQ(sub("frmSystemConfig")->pos(), QPoint(0, 0));
}

TEST_F(EditorCommands, AnOpenChildComesForwardAndIsRestoredWhereTheTableSays)
{
    for (const char* window : {"frmHoliday", "frmAdmin"}) {
        EditorWindowHooks hooks;
        const QString name = QString::fromLatin1(window);
        // The name is captured by value because the hook runs after this loop iteration has ended.
        // The temporary Latin-1 buffer only has to last through the constructor, which copies it
        // into a QString.
        hooks.create = [this, name](frmMaine&) -> QWidget* {
            return new StandInEditor(name.toLatin1().constData(), true, &log);
        };
        InstallEditorWindow(*main, name, hooks);
    }
    main->RunMenuCommand(QStringLiteral("mnuAssignHolidays"));
    main->RunMenuCommand(QStringLiteral("mnuAdmin"));
    ASSERT_NE(sub("frmHoliday"), nullptr);
    ASSERT_NE(sub("frmAdmin"), nullptr);
    sub("frmHoliday")->showMinimized();
    sub("frmAdmin")->showMinimized();
    // Both windows are minimised and then chosen again. Only the row with the restore flag brings
    // its window back to normal size, and neither run adds a child.
    main->RunMenuCommand(QStringLiteral("mnuAssignHolidays"));
    main->RunMenuCommand(QStringLiteral("mnuAdmin"));
    EXPECT_FALSE(sub("frmHoliday")->isMinimized()) << "restored";
    EXPECT_TRUE(sub("frmAdmin")->isMinimized()) << "left minimised";
    EXPECT_EQ(main->Children().size(), 2);
}

TEST_F(EditorCommands, AFailedStoreEndsTheCommandWithoutAMessage)
{
    installStandIn("frmArchSeq");
    // The open configuration window refuses to store, so the command stops after "save": neither
    // the refresh nor the dialog may follow in the log.
    openStandInConfig(false);
    main->RunMenuCommand(QStringLiteral("mnuArchSeq"));
    EXPECT_EQ(log, QStringList{QStringLiteral("save")});
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(EditorCommands, StoreAndReloadAroundTheDialog)
{
    installStandIn("frmArchSeq");
    installStandIn("frmCopyStation");
    main->RunMenuCommand(QStringLiteral("mnuArchSeq"));
    main->RunMenuCommand(QStringLiteral("mnuCopyStation"));
    EXPECT_EQ(log, QStringList({QStringLiteral("dialog 1"), QStringLiteral("dialog 1")}))
        << "with the window closed nothing is stored or reloaded; station 1 is handed over";
    log.clear();
    openStandInConfig(true);
    // With the window open the order is store, reload, dialog, reload. The first reload comes
    // before the dialog and the second picks up what the dialog may have changed; station 7 is the
    // window's own answer.
    main->RunMenuCommand(QStringLiteral("mnuCopyStation"));
    EXPECT_EQ(log, QStringList({QStringLiteral("save"), QStringLiteral("refresh"), QStringLiteral("dialog 7"),
                                QStringLiteral("refresh")}));
}

TEST_F(EditorCommands, CardsCancelledLeavesTheClosedWindowsClosed)
{
    // The real window is opened first so that there is something for the cards command to close.
    // Cancelling the card dialog must not bring it back.
    main->RunMenuCommand(QStringLiteral("mnuSystemConfig"));
    ASSERT_NE(sub("frmSystemConfig"), nullptr);
    ModalDriver driver;
    driver.then(QStringLiteral("frmBoardConfig"), [](QWidget* d) { ClickButton(d, "cmdCancel"); });
    driver.start();
    main->RunMenuCommand(QStringLiteral("mnuCards"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(sub("frmSystemConfig"), nullptr);
    EXPECT_TRUE(main->Children().isEmpty());
}

TEST_F(EditorCommands, EditsOnTheRealWindowAreStoredBeforeADialog)
{
    installStandIn("frmWiringSeq");
    main->RunMenuCommand(QStringLiteral("mnuSystemConfig"));
    auto* w = static_cast<frmSystemConfig*>(FindChildWindow(*main, QStringLiteral("frmSystemConfig")));
    ASSERT_NE(w, nullptr);
    // The edit is made without leaving the station, so only the store made by the command can
    // bring 77 into the row.
    w->archno->setText(QStringLiteral("77"));
    EXPECT_TRUE(w->InfoChanged());
    main->RunMenuCommand(QStringLiteral("mnuWiringFault"));
    EXPECT_EQ(field(1, "Arch").toString(), QStringLiteral("77"));
    EXPECT_FALSE(w->InfoChanged());
    // The real window does not write to the log, so the dialog's entry stands alone here although
    // a store took place.
    EXPECT_EQ(log, QStringList{QStringLiteral("dialog 1")});
}

} // namespace
} // namespace qmb::test

namespace qmb::test
{
namespace
{

TEST_F(EditorCommands, TimeServerAndAutoDSTReloadOnlyWhereTheirRulesSay)
{
    bool bcdReset = false;
    EditorWindowHooks hooks;
    hooks.create = [this](frmMaine& m) -> QWidget* { return new StandInDialog(&m, &log); };
    // Captured by reference, so the hook answers with the value at the time of the call and the
    // test can flip it between two runs.
    hooks.reloadAfter = [&bcdReset](QWidget*) { return bcdReset; };
    InstallEditorWindow(*main, QStringLiteral("frmTimeServer"), hooks);
    installStandIn("frmDST");
    openStandInConfig(true);

    main->RunMenuCommand(QStringLiteral("mnuTimeServer"));
    // No prepare hook is installed for this window, hence station 0. The reload after the dialog
    // is missing because the hook answered false.
    EXPECT_EQ(log, QStringList({QStringLiteral("save"), QStringLiteral("refresh"), QStringLiteral("dialog 0")}));
    log.clear();
    bcdReset = true;
    main->RunMenuCommand(QStringLiteral("mnuTimeServer"));
    EXPECT_EQ(log, QStringList({QStringLiteral("save"), QStringLiteral("refresh"), QStringLiteral("dialog 0"),
                                QStringLiteral("refresh")}));

    // Whether the window is stored first depends on the file version, and the expectation asks
    // SysTimeServerAllowed for the same answer. In both cases nothing is reloaded after the
    // dialog.
    for (Single version : {kVer4_01, kVer5_08}) {
        log.clear();
        Ctx().config.CurFileVersion = version;
        main->RunMenuCommand(QStringLiteral("mnuAutoDST"));
        const QStringList expected =
            SysTimeServerAllowed(4, version)
                ? QStringList({QStringLiteral("save"), QStringLiteral("refresh"), QStringLiteral("dialog 1")})
                : QStringList{QStringLiteral("dialog 1")};
        EXPECT_EQ(log, expected) << version;
    }
}

/// A child window whose audio-group lists are relabelled.
class GroupNamesWindow : public StandInEditor, public IAudioGroupNames
{
  public:
    using StandInEditor::StandInEditor;
    // Counts the calls, so a window relabelled twice would fail as well.
    void SetAudioGroupNames() override { ++relabelled; }
    int relabelled = 0;
};

TEST_F(EditorCommands, AudioGroupsRelabelTheOpenWindows)
{
    installStandIn("frmAudio");
    // The window is reached through its IAudioGroupNames interface; its own store and refresh
    // would show in the log if the command called them.
    auto* relays = new GroupNamesWindow("frmRelay", true, &log);
    main->AddChild(relays);
    main->RunMenuCommand(QStringLiteral("mnuAudioGroups"));
    EXPECT_EQ(relays->relabelled, 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("dialog 1")}) << "nothing stored first";
}

TEST_F(EditorCommands, ChoosingAnOpenChildAgainBringsItForward)
{
    for (const char* window : {"frmRelay", "frmInputs"}) {
        EditorWindowHooks hooks;
        const QString name = QString::fromLatin1(window);
        hooks.create = [this, name](frmMaine&) -> QWidget* {
            return new StandInEditor(name.toLatin1().constData(), true, &log);
        };
        InstallEditorWindow(*main, name, hooks);
    }
    main->RunMenuCommand(QStringLiteral("mnuRelays"));
    main->RunMenuCommand(QStringLiteral("mnuInputs"));
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub("frmInputs"));
    // The relay window lies behind the inputs window at this point, so it can only become active
    // if the command raises the existing child.
    main->RunMenuCommand(QStringLiteral("mnuRelays"));
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub("frmRelay"));
    EXPECT_EQ(main->Children().size(), 2);
}

TEST_F(EditorCommands, SavingAllEditorsStoresTheStationScreen)
{
    main->RunMenuCommand(QStringLiteral("mnuSystemConfig"));
    auto* w = static_cast<frmSystemConfig*>(FindChildWindow(*main, QStringLiteral("frmSystemConfig")));
    ASSERT_NE(w, nullptr);
    // The extra spaces check that the caller ID is cleaned on the way to the row: outer spaces go
    // and inner runs become one. The box is expected to show the cleaned text too.
    w->txtCallerID->setText(QStringLiteral("  Front   Desk "));
    EXPECT_TRUE(main->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_TRUE(main->SaveAllOpenChildren());
    EXPECT_EQ(field(1, "CallerID").toString(), QStringLiteral("Front Desk"));
    EXPECT_EQ(w->txtCallerID->text(), QStringLiteral("Front Desk"));
    EXPECT_TRUE(Ctx().config.DataChanged);
}

} // namespace
} // namespace qmb::test
