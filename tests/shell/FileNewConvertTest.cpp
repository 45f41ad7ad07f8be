// File > New and File > Convert Files through the main window's menu, with
// their modal windows driven through named controls.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "shell/ui/frmMaine.h"
#include "startup/WorkingDb.h"
#include "startup/ui/frmBoardConfig.h"
#include "startup/ui/frmMapGroups.h"
#include "startup/ui/frmSelectCPU.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qmb::test
{
namespace
{

void clickOK(QWidget* w) { ClickButton(w, "cmdOK"); }

// Makes a driver step that picks a format by its radio button's object name and accepts the
// dialog. The step keeps the pointer and not a copy of the text, so the argument must live until
// the step has run, as a string literal does.
std::function<void(QWidget*)> chooseFormat(const char* option)
{
    return [option](QWidget* w) {
        w->findChild<QRadioButton*>(QString::fromLatin1(option))->setChecked(true);
        clickOK(w);
    };
}

class FileNewConvertTest : public ::testing::Test
{
  protected:
    // The system options and the card catalog are filled before the window is built, and the
    // context then points at that window. The handler puts a counter in the place of the system
    // configuration window, so a case can read how often it would have been shown.
    FileNewConvertTest()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        window->SetCommandHandler(QStringLiteral("mnuSystemConfig"), [this] { ++systemWindowShown; });
    }
    // Ends the window while the working database is still open, and closes the database only after
    // that.
    ~FileNewConvertTest() override
    {
        window.reset();
        CloseWorkingDatabase();
    }

    // Both steps are queued before the trigger, because the trigger runs the modal windows and
    // returns only when they have closed. A failed ASSERT leaves just this helper, not the case
    // that called it.
    void newConfiguration(const char* format)
    {
        driver.then(QStringLiteral("frmSelectCPU"), chooseFormat(format));
        driver.then(QStringLiteral("frmBoardConfig"), clickOK);
        driver.start();
        window->Item(QStringLiteral("mnuFileNew"))->trigger();
        ASSERT_TRUE(driver.done());
    }

    // Members are built in this order and destroyed in reverse, so the scratch folder is there
    // before the context and the window and outlasts both.
    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    std::unique_ptr<frmMaine> window;
    ModalDriver driver;
    int systemWindowShown = 0;
};

TEST_F(FileNewConvertTest, NewOpensAConfigurationOfTheChosenFormat)
{
    newConfiguration("optNTP");
    const ConfigState& cfg = Ctx().config;
    EXPECT_EQ(cfg.CurSystemType, 4);
    EXPECT_EQ(cfg.CurFileRevision.toStdString(), "(5.08)");
    EXPECT_EQ(cfg.FileSetRevision.toStdString(), "(5.08)");
    EXPECT_EQ(cfg.CurFileVersion, kVer5_08);
    EXPECT_TRUE(cfg.DataChanged);
    // The array counts from 0 and the slots from 1: index 0 is slot 1, and index 16 is slot 17.
    EXPECT_EQ(cfg.SlotLetters[0].toStdString(), "A");
    EXPECT_EQ(cfg.SlotLetters[1].toStdString(), "A");
    EXPECT_EQ(cfg.SlotLetters[16].toStdString(), "-") << "no LCD card on this type";
    ASSERT_TRUE(ConfigDb().isOpen());
    EXPECT_EQ(ConfigDb().scalar(QStringLiteral("SELECT count(*) FROM DEFINEDARCH")).toInt(), 360);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - New System")));
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_EQ(systemWindowShown, 1);
}

// The format choice opens over the main window that asks for it, also
// where the main window is smaller than the screen and away from its middle.
TEST_F(FileNewConvertTest, TheFormatChoiceOpensOverTheMainWindow)
{
    window->showNormal();
    window->resize(720, 480);
    window->move(0, 0);
    window->show();
    QCoreApplication::processEvents();
    QRect shown;
    driver.then(QStringLiteral("frmSelectCPU"), [&](QWidget* w) {
        // Pending events are handled before measuring, so that a placement made while showing has
        // taken effect. Escape then closes the dialog, which lets the trigger below return.
        QCoreApplication::processEvents();
        shown = w->frameGeometry();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    driver.start();
    window->Item(QStringLiteral("mnuFileNew"))->trigger();
    ASSERT_TRUE(driver.done());
    const QRect main = window->frameGeometry();
    EXPECT_TRUE(main.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    // manhattanLength adds the offsets across and down: centres 5 apart across and 3 down give 8
    // and pass, while 5 and 4 give 9 and fail.
    EXPECT_LE((shown.center() - main.center()).manhattanLength(), 8)
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

TEST_F(FileNewConvertTest, CancellingTheFormatOrTheCardsLeavesNoConfigurationOpen)
{
    driver.then(QStringLiteral("frmSelectCPU"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    driver.start();
    window->Item(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(Ctx().config.CurSystemType, 0);
    EXPECT_FALSE(QFileInfo::exists(WorkingDBPath())) << "the working database is not touched";

    // The second round goes one window further: a format is chosen, but the card dialog is closed
    // without OK. The steps are queued on the driver started above.
    driver.then(QStringLiteral("frmSelectCPU"), chooseFormat("optLegacy"));
    driver.then(QStringLiteral("frmBoardConfig"), [](QWidget* w) { w->close(); });
    window->Item(QStringLiteral("mnuFileNew"))->trigger();
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(Ctx().config.CurSystemType, 0);
    EXPECT_FALSE(ConfigDb().isOpen());
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_EQ(systemWindowShown, 0);
}

TEST_F(FileNewConvertTest, ConvertingALegacyConfigurationMapsItsTimeGroups)
{
    newConfiguration("optLegacy");
    ASSERT_EQ(Ctx().config.CurFileVersion, kVer4_01);
    ASSERT_TRUE(window->Item(QStringLiteral("mnuConvertFiles"))->isEnabled());
    // Gives group 1 a name that can be followed through the conversion, where it turns up as group
    // 11 of AUDIOGROUPS.
    ConfigDb().exec(QStringLiteral("UPDATE TIMEGROUPS SET GroupName='Halls' WHERE GroupNum=1"));
    // New leaves the flag raised; it is cleared so that the flag seen at the end comes from the
    // conversion.
    Ctx().config.DataChanged = false;

    driver.then(QStringLiteral("frmSelectCPU"), [](QWidget* w) {
        // The format the set already has is not offered as a target.
        EXPECT_FALSE(w->findChild<QRadioButton*>(QStringLiteral("optLegacy"))->isEnabled());
        chooseFormat("optNTP")(w);
    });
    driver.then(QStringLiteral("frmMapGroups"), clickOK);
    window->Item(QStringLiteral("mnuConvertFiles"))->trigger();
    ASSERT_TRUE(driver.done());

    const ConfigState& cfg = Ctx().config;
    EXPECT_EQ(cfg.CurFileRevision.toStdString(), "(5.08)");
    EXPECT_EQ(cfg.CurFileVersion, kVer5_08);
    EXPECT_TRUE(cfg.DataChanged);
    EXPECT_EQ(ConfigDb().scalar(QStringLiteral("SELECT GroupName FROM AUDIOGROUPS WHERE GroupNum=11")).toString(),
              QStringLiteral("Halls"));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text.toStdString(), "The files have been switched to the 5.08 format.");
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Format Changed");
    EXPECT_FALSE(window->Item(QStringLiteral("mnuConvertFiles"))->isEnabled());
    // Once for the new configuration and once more after the conversion.
    EXPECT_EQ(systemWindowShown, 2);
}

TEST_F(FileNewConvertTest, AFailedConversionKeepsTheIdentityAndSaysSo)
{
    newConfiguration("optLegacy");
    // The trigger aborts each update of TIMEGROUPS, so the conversion meets a database error after
    // both dialogs have been accepted.
    ConfigDb().exec(QStringLiteral("CREATE TRIGGER names_locked BEFORE UPDATE ON TIMEGROUPS BEGIN "
                                   "SELECT RAISE(ABORT, 'names are locked'); END"));
    Ctx().config.DataChanged = false;
    guard.allowErrors();

    driver.then(QStringLiteral("frmSelectCPU"), chooseFormat("optEnhanced"));
    driver.then(QStringLiteral("frmMapGroups"), clickOK);
    window->Item(QStringLiteral("mnuConvertFiles"))->trigger();
    ASSERT_TRUE(driver.done());

    EXPECT_EQ(Ctx().config.CurFileRevision.toStdString(), "(4.01)");
    EXPECT_FALSE(Ctx().config.DataChanged);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text.toStdString(),
              "The files could not be switched to the 5.00 format at this time.");
    EXPECT_EQ(guard.messages.asked[0].title.toStdString(), "Data Error");
    // The configuration window is shown again after the failure as well: one count from New, one
    // from the attempt.
    EXPECT_EQ(systemWindowShown, 2);
}

TEST_F(FileNewConvertTest, ConvertWithoutAConfigurationDoesNothing)
{
    // Calls the command by its name instead of triggering the menu action, so the check does not
    // depend on whether the item is enabled.
    window->RunMenuCommand(QStringLiteral("mnuConvertFiles"));
    EXPECT_EQ(systemWindowShown, 0);
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_F(FileNewConvertTest, CardsChangesTheCardSetOfTheOpenConfiguration)
{
    newConfiguration("optNTP");
    ASSERT_EQ(systemWindowShown, 1);
    // New leaves the flag raised, and the cancelled dialog below must be seen not to raise it.
    Ctx().config.DataChanged = false;

    // Cancel: nothing changes and the configuration window stays closed.
    driver.then(QStringLiteral("frmBoardConfig"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    driver.start();
    window->Item(QStringLiteral("mnuCards"))->trigger();
    ASSERT_TRUE(driver.done());
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(systemWindowShown, 1);

    // OK with slot 2 emptied: its stations go, the others stay.
    driver.then(QStringLiteral("frmBoardConfig"), [](QWidget* w) {
        auto* combo = w->findChild<QComboBox*>(QStringLiteral("Combo1_2"));
        ASSERT_NE(combo, nullptr);
        // Looks up the entry by its stored card type, 0 for an empty slot, so the step does not
        // depend on where the list places it.
        const int none = combo->findData(0);
        ASSERT_GE(none, 0);
        combo->setCurrentIndex(none);
        clickOK(w);
    });
    driver.start();
    window->Item(QStringLiteral("mnuCards"))->trigger();
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(Ctx().config.SlotLetters[1].toStdString(), CardCatalog().GetLetterFromType(0).toStdString());
    EXPECT_EQ(Ctx().config.SlotLetters[0].toStdString(), "A");
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(window->Item(QStringLiteral("mnuFileSave"))->isEnabled());
    EXPECT_EQ(systemWindowShown, 2);
}

} // namespace
} // namespace qmb::test

