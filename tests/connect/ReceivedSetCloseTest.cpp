// A set received from the controller and opened at once, then closed
// untouched: nothing in it counts as changed, so Close asks nothing.
#include "MainWindowFixture.h"

#include "core/Utility.h"
#include "fileset/DatFile.h"
#include "fileset/FileSet.h"
#include "connect/FileSetTransfer.h"
#include "shell/FileSetCommands.h"
#include "shell/ui/FileOpenSave.h"
#include "startup/WorkingDb.h"
#include "support/ModalDriver.h"
#include "support/SetGenerator.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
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
    // The status line still says where the set went once the set is open.
    QStringList shown;
    for (const QLabel* l : window->findChildren<QLabel*>())
        shown << l->text();
    static const QRegularExpression said(QStringLiteral("^Files received into .*/System SIM00001 received [^/]*: "
                                                        "every file passed its check\\.$"));
    EXPECT_EQ(shown.filter(said).size(), 1) << shown.join('|').toStdString();
    EXPECT_FALSE(Ctx().config.DataChanged);

    window->OfferSendOnClose = false;
    window->RunMenuCommand(QStringLiteral("mnuFileClose"));
    for (const auto& asked : answers.asked)
        EXPECT_FALSE(asked.text.startsWith(QStringLiteral("Do you want to save changes"))) << asked.text.toStdString();
    EXPECT_FALSE(window->Item(QStringLiteral("mnuFileClose"))->isEnabled());
}

TEST_F(ReceivedSet, ANewSetSentToTheSimulatorAndReceivedBackOpensUnchangedOrSaysWhatChanged)
{
    // The simulator as it starts by hand, with the files and cards of its own.
    sim->generateFiles();
    QTemporaryDir made, back, saved;
    ASSERT_TRUE(CreateNewConfiguration(Ctx().build.ToolSysType, kVer5_08));
    ASSERT_TRUE(SaveAllData2Files(FixPath(made.path()), false));
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
    ASSERT_TRUE(ConnectTcp());
    answers.rules = {{QStringLiteral("Are you sure you want to send"), MsgAnswer::Yes},
                     {QStringLiteral("Files already exist."), MsgAnswer::Yes}};
    SendFileSetJob send;
    ASSERT_EQ(send.Send(FixPath(made.path())), SendFileSetJob::Result::Sent) << send.FailureCause().toStdString();
    ReceiveFileSetJob receive;
    ASSERT_EQ(receive.Receive(FixPath(back.path())), ReceiveFileSetJob::Result::Received)
        << receive.FailureCause().toStdString();

    answers.asked.clear();
    ASSERT_EQ(OpenSetAndFinalize(FixPath(back.path()), true), OpenOutcome::Opened);
    const bool changed = Ctx().config.DataChanged;
    // The files and fields are named in the messages' details.
    QStringList toldParts;
    for (const MsgRequest& r : answers.asked)
        toldParts << r.text << r.details;
    const QString told = toldParts.join(QLatin1Char('|'));
    ASSERT_TRUE(SaveAllData2Files(FixPath(saved.path()), false));
    CloseWorkingDatabase();
    Ctx().config.DataChanged = false;
    // Every file a save writes otherwise is named, or none is.
    const QDir received(back.path());
    int differing = 0;
    for (const QString& name : QDir(saved.path()).entryList(QDir::Files)) {
        if (name == QStringLiteral("QMB_FILE.DAT"))
            continue;
        QFile a(received.filePath(name)), b(QDir(saved.path()).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray now = b.readAll();
        // A received file may carry the block transfer's padding.
        if (a.readAll().left(now.size()) == now)
            continue;
        ++differing;
        EXPECT_TRUE(changed) << name.toStdString();
        EXPECT_TRUE(told.contains(name)) << name.toStdString() << " changed untold: " << told.toStdString();
    }
    if (!changed) {
        EXPECT_EQ(differing, 0);
    }
    EXPECT_FALSE(told.contains(QStringLiteral("qmb_bd"))) << told.toStdString();
}

} // namespace
