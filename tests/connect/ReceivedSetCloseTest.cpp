// A set received from the controller and opened at once, then closed
// untouched: nothing in it counts as changed, so Close asks nothing.
#include "MainWindowFixture.h"

#include "core/Utility.h"
#include "fileset/DatFile.h"
#include "fileset/FileSet.h"
#include "shell/FileSetCommands.h"
#include "shell/ui/FileOpenSave.h"
#include "startup/WorkingDb.h"
#include "support/ModalDriver.h"
#include "support/SetGenerator.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace qmb;
using namespace qmb::test;

namespace
{

class ReceivedSet : public MainWindowConnectTest
{
  protected:
    void SetUp() override
    {
        MainWindowConnectTest::SetUp();
        InstallFileOpenSave(*window);
        window->SetCommandHandler(QStringLiteral("mnuSystemConfig"), [] {});
    }
};

TEST_F(ReceivedSet, AReceivedSetOpenedAtOnceClosesWithoutTheSaveQuestion)
{
    QTemporaryDir generated;
    QTemporaryDir served;
    QTemporaryDir target;
    // The controller holds a set as the tool saves it.
    ASSERT_TRUE(GenerateSet(generated.path(), ToolSetFormats().back(), 11));
    ASSERT_EQ(OpenSetAndFinalize(generated.path(), true), OpenOutcome::Opened);
    ASSERT_TRUE(SaveAllData2Files(FixPath(served.path()), false));
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
    ASSERT_GT(sim->loadFiles(served.path()), 0);
    // It reports the cards of that set.
    SlotLetterArray held;
    ASSERT_TRUE(GetConfigFromDatFile(FixPath(served.path()), 4, held));
    QString letters;
    for (const QString& l : held)
        letters += l.isEmpty() ? QStringLiteral("-") : l.left(1);
    sim->config.cardLines = {letters.mid(0, 8), letters.mid(8, 8), letters.mid(16, 8)};
    ASSERT_TRUE(ConnectTcp());
    window->MenuConnected(3, false);

    Ctx().config.CurDataDir = target.path();
    answers.rules = {{QStringLiteral("Do you want to open the received files now?"), MsgAnswer::Yes},
                     {QStringLiteral("Do you want to save changes"), MsgAnswer::No}};
    ModalDriver driver;
    // Clicked from the window's own loop, so that the card-slot dialog the
    // opening shows comes up while the driver still runs.
    driver.then(QStringLiteral("frmReceiveFiles"),
                [](QWidget* w) { QTimer::singleShot(0, w, [w] { ClickButton(w, "cmdReceive"); }); });
    driver.then(QStringLiteral("frmBoardConfig"), [](QWidget* w) { ClickButton(w, "cmdOK"); });
    driver.start();
    window->RunMenuCommand(QStringLiteral("mnuReceive"));
    ASSERT_TRUE(driver.done());
    ASSERT_TRUE(answers.saw(QStringLiteral("Do you want to open the received files now?")));
    ASSERT_TRUE(window->Item(QStringLiteral("mnuFileClose"))->isEnabled()) << "the received set is open";
    EXPECT_FALSE(Ctx().config.DataChanged);

    window->OfferSendOnClose = false;
    window->RunMenuCommand(QStringLiteral("mnuFileClose"));
    for (const auto& asked : answers.asked)
        EXPECT_FALSE(asked.text.startsWith(QStringLiteral("Do you want to save changes"))) << asked.text.toStdString();
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileClose"))->isEnabled());
}

} // namespace
