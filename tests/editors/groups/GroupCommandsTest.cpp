/*
 * Triggers the group editors' menu items on a real frmMaine and watches the windows they bring up.
 * start() builds the window, installs the commands and opens a configuration, and has to run
 * before a test touches the menu. Relay, inputs and force group open as child windows, which are
 * looked up by name afterwards. The audio, time and music groups run as modal dialogs, so a
 * ModalDriver must be started first to work the dialog while trigger() is still waiting for it.
 */
#include "GroupFixture.h"

#include "editors/groups/ui/GroupCommands.h"
#include "editors/groups/ui/frmGroups.h"
#include "editors/groups/ui/frmRelay.h"
#include "shell/UnbuiltCommands.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTableWidget>

namespace qmb::test
{
namespace
{

class GroupCommands : public GroupFixture
{
  protected:
    // The context gets the new window before the commands are installed, and
    // FileOpen_DoMenu_Options comes last because it follows an opened configuration. The version
    // is left to the test, since the editors differ by format.
    void start(Single version)
    {
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        InstallGroupCommands(*window);
        window->show();
        openConfig(version);
        window->FileOpen_DoMenu_Options();
    }
    // The window is closed and destroyed before the fixture's own main window is put back, so the
    // context does not keep a pointer to a deleted frmMaine. A test that never called start() has
    // no window to close.
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        Ctx().mainWindow = &guard.mainWindow;
    }
    std::unique_ptr<frmMaine> window;
};

TEST_F(GroupCommands, ChildEditorsOpenOnceAndRelabelAfterTheAudioGroups)
{
    start(kVer5_08);
    for (const char* item :
         {"mnuRelays", "mnuInputs", "mnuForceGroup", "mnuAudioGroups", "mnuTimeGroups", "mnuMusicGroups"}) {
        EXPECT_TRUE(window->HasCommand(QLatin1String(item))) << item;
        EXPECT_FALSE(IsUnbuiltCommand(QLatin1String(item))) << item;
    }
    window->Item(QStringLiteral("mnuRelays"))->trigger();
    window->Item(QStringLiteral("mnuInputs"))->trigger();
    // Kept as a pointer to compare with after the second trigger: the same address means that no
    // second editor was built.
    auto* relay = dynamic_cast<frmRelay*>(FindChildWindow(*window, QStringLiteral("frmRelay")));
    ASSERT_NE(relay, nullptr);
    ASSERT_NE(FindChildWindow(*window, QStringLiteral("frmInputs")), nullptr);
    window->Item(QStringLiteral("mnuRelays"))->trigger();
    EXPECT_EQ(FindChildWindow(*window, QStringLiteral("frmRelay")), relay) << "a second use only brings it forward";
    EXPECT_FALSE(Ctx().config.DataChanged);
    // Row 1 stands for audio group 1, which shows its bare number while it has no name.
    EXPECT_EQ(relay->grdFollow->item(1, 0)->text(), QStringLiteral("1"));

    ModalDriver driver;
    driver.then(QStringLiteral("frmAudio"), [](QWidget* w) {
        auto* d = static_cast<frmGroups*>(w);
        d->txtName->setText(QStringLiteral("Stage"));
        ClickButton(w, "cmdClose");
    });
    driver.start();
    // Returns once the driver has closed the dialog. By then the name is stored, and the relay
    // window, open all along, must have changed its label from 1 to 1 - Stage without being
    // reopened.
    window->Item(QStringLiteral("mnuAudioGroups"))->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(relay->grdFollow->item(1, 0)->text(), QStringLiteral("1 - Stage"));
    EXPECT_TRUE(Ctx().config.DataChanged);

    ModalDriver music;
    music.then(QStringLiteral("frmMusicGroups"), [](QWidget* w) { ClickButton(w, "cmdClose"); });
    music.start();
    window->Item(QStringLiteral("mnuMusicGroups"))->trigger();
    EXPECT_TRUE(music.done());
}

TEST_F(GroupCommands, ChildEditorsOpenCentredWithTheProgramIcon)
{
    start(kVer4_01);
    // A pixmap made here gives the window an icon of its own. Copies of a QIcon share their
    // cacheKey, so equal keys show that an editor took this icon and not a default one.
    QPixmap pm(16, 16);
    pm.fill(Qt::darkCyan);
    window->setWindowIcon(QIcon(pm));
    // Large enough for the editors to fit in the area, since a window bigger than its room could
    // not be centred in it; the loop asserts this before it measures.
    window->resize(1600, 1200);
    const qint64 icon = window->windowIcon().cacheKey();
    auto* area = window->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    for (const auto& [item, name] : {std::pair{"mnuRelays", "frmRelay"}, std::pair{"mnuInputs", "frmInputs"},
                                     std::pair{"mnuForceGroup", "frmForceGroup"}}) {
        window->Item(QLatin1String(item))->trigger();
        QWidget* w = FindChildWindow(*window, QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr) << name;
        const QRect room = area->viewport()->rect();
        ASSERT_TRUE(room.width() >= sub->width() && room.height() >= sub->height()) << name;
        // Two pixels are allowed because QRect::center() rounds to whole pixels.
        EXPECT_LE(std::abs(sub->geometry().center().x() - room.center().x()), 2) << name;
        EXPECT_LE(std::abs(sub->geometry().center().y() - room.center().y()), 2) << name;
        EXPECT_EQ(w->windowIcon().cacheKey(), icon) << name;
        // Closed so that the next editor opens into an empty area.
        sub->close();
    }

    ModalDriver driver;
    // Filled in while the dialog is open, because it is the callback that has the dialog in hand.
    // It stays 0 if the callback never runs.
    qint64 dialogIcon = 0;
    driver.then(QStringLiteral("frmTimeGroup"), [&](QWidget* w) {
        dialogIcon = w->windowIcon().cacheKey();
        ClickButton(w, "cmdClose");
    });
    driver.start();
    window->Item(QStringLiteral("mnuTimeGroups"))->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(dialogIcon, icon);
}

// The older format must offer both the time group dialog and the force group editor, and looking
// at them must leave the configuration unmarked.
TEST_F(GroupCommands, TimeGroupsAtTheOldFormat)
{
    start(kVer4_01);
    ModalDriver driver;
    driver.then(QStringLiteral("frmTimeGroup"), [](QWidget* w) { ClickButton(w, "cmdClose"); });
    driver.start();
    window->Item(QStringLiteral("mnuTimeGroups"))->trigger();
    EXPECT_TRUE(driver.done());
    window->Item(QStringLiteral("mnuForceGroup"))->trigger();
    EXPECT_NE(FindChildWindow(*window, QStringLiteral("frmForceGroup")), nullptr);
    EXPECT_FALSE(Ctx().config.DataChanged) << "opening an editor marks nothing changed";
}

} // namespace
} // namespace qmb::test
