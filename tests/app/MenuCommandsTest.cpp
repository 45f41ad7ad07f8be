// Every menu command of the main window either runs a handler or is on the
// list of commands not built yet, which tells the user so.
#include "app/Commands.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "core/Version.h"
#include "shell/UnbuiltCommands.h"
#include "shell/ui/frmMaine.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"
#include "support/WindowWalk.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>

namespace qmb::test
{
namespace
{

// Puts a main window into each state its menus can be in here, file open and then three kinds of
// link, and triggers the choosable items that have no handler to see the message they give. The
// fixture sets up options, cards and the window before the commands are installed on it. Both
// tests share the window and the global context, so a state has to be left before the next one is
// entered. The second test checks the list of unbuilt commands against the same window.
class MenuCommandsTest : public ::testing::Test
{
  protected:
    MenuCommandsTest()
    {
        InitSysOptions();
        CardCatalog().InitSystemCards(4);
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        InstallCommands(*window);
    }
    ~MenuCommandsTest() override { window.reset(); }

    /// Every item that can be chosen has a handler or says it is not built.
    void expectEveryChoosableItemAnswers(const char* state)
    {
        // With no items the loop below would pass without checking anything, hence the minimum of
        // six.
        const QStringList items = ChoosableMenuItems(*window);
        EXPECT_GT(items.size(), 5) << state;
        for (const QString& item : items) {
            if (window->HasCommand(item))
                continue;
            EXPECT_TRUE(IsUnbuiltCommand(item))
                << state << ": " << item.toStdString() << " does nothing and is not on the list of unbuilt commands";
            // The expectation above records a failure but does not stop, so an unlisted item is
            // skipped here before it can be triggered.
            if (!IsUnbuiltCommand(item))
                continue;
            // Emptied for each item, so that the count of one belongs to this trigger alone.
            guard.messages.asked.clear();
            window->Item(item)->trigger();
            ASSERT_EQ(guard.messages.asked.size(), 1u) << item.toStdString();
            EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("This command is not available in this version."));
        }
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
    std::unique_ptr<frmMaine> window;
};

TEST_F(MenuCommandsTest, EveryCommandWorksOrSaysItIsNotBuiltWithAFileOpenAndWithALink)
{
    Ctx().config.CurSystemType = 4;
    Ctx().config.CurFileVersion = kVer5_08;
    window->FileOpen_DoMenu_Options();
    expectEveryChoosableItemAnswers("file open");

    window->FileClose_DoMenu_Options();
    Ctx().link.ConnectedSystemLevel = 4;
    Ctx().link.ConnectedVersion = kVer5_08;
    for (int linkType : {1, 2, 3}) {
        window->MenuConnected(linkType, true);
        expectEveryChoosableItemAnswers(linkType == 1 ? "direct link" : linkType == 2 ? "modem link" : "network link");
        window->MenuNotConnected();
        // Set again so that the next link type starts from the same level and version, whatever
        // disconnecting leaves.
        Ctx().link.ConnectedSystemLevel = 4;
        Ctx().link.ConnectedVersion = kVer5_08;
    }
}

TEST_F(MenuCommandsTest, TheUnbuiltListIsSortedAndNamesOnlyRealCommandsWithoutHandlers)
{
    const QStringList& list = UnbuiltCommands();
    // Strictly less, so a repeated name fails as well as a misplaced one.
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1], list[i]) << "the list is kept sorted, each name once";
    for (const QString& item : list) {
        QAction* a = window->Item(item);
        ASSERT_NE(a, nullptr) << item.toStdString() << " is no menu item";
        EXPECT_EQ(a->menu(), nullptr) << item.toStdString() << " is a submenu";
        EXPECT_FALSE(window->HasCommand(item))
            << item.toStdString() << " has a handler now: remove it from the list of unbuilt commands";
    }
}

} // namespace
} // namespace qmb::test
