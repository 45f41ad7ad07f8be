// The main window's FTP commands (Transfer Settings, Program Firmware,
// Transfer VCI File, Load Audio Phrases From System) on a type-5 link, with
// the tests' FTP server standing in for the controller's FTP service.
#include "MainWindowFixture.h"

#include "audio/ui/FtpCommands.h"
#include "audio/ui/TransferWindows.h"
#include "core/Database.h"
#include "link/clsFTP.h"
#include "link/modQMBCommands.h"
#include "link/ui/frmTransferSettings.h"
#include "startup/DefaultRows.h"
#include "startup/Settings.h"
#include "support/FtpServer.h"
#include "support/FtpSiteFixture.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Joins two fixtures: the main window on a simulated controller, and an FTP site whose server
// records the commands it gets. Tests first call connectTcp(), set the reply the controller is to
// give, then drive a menu command through run() and check the window, the messages and the files
// on the site.
class FtpCommands : public MainWindowConnectTest, protected FtpSiteFixture
{
  protected:
    // The window has to exist before the FTP commands are installed on it. If the site fails to
    // start, the fatal assertion here keeps the test body from running.
    void SetUp() override
    {
        MainWindowConnectTest::SetUp();
        InstallFtpCommands(*window);
        ASSERT_TRUE(StartFtpSite());
    }
    void TearDown() override
    {
        // The pickers set by the tests capture locals of the test body by reference, so none may
        // stay installed once that body has returned.
        SetTransferFilePicker(nullptr);
        StopFtpSite();
        MainWindowConnectTest::TearDown();
    }
    // The outcome of connecting is kept while the rest is prepared, and true needs both that and a
    // link marked connected. The server's password is read only after connecting, so both services
    // agree on it.
    bool connectTcp()
    {
        const bool ok = ConnectTcp();
        ApplyLinkMenus(*window);
        FtpServer::Config ftp; // the FTP service takes the system password
        ftp.password = NetworkLink().Password.toLatin1();
        server.setConfig(ftp);
        sim->config.systemType = 5;
        // Drops what connecting logged, so that a test sees only the commands of its own
        // transfers.
        sim->log.clear();
        return ok && Ctx().link.Connected;
    }
    // Starts the driver before the command, because a modal window holds RunMenuCommand until it
    // closes and its steps must already be waiting. A driver without steps serves commands that
    // should open no window. Either way the main window must be enabled again afterwards.
    void run(const char* item, ModalDriver& driver)
    {
        driver.start();
        window->RunMenuCommand(QString::fromLatin1(item));
        EXPECT_TRUE(driver.done()) << item;
        EXPECT_TRUE(window->isEnabled()) << item;
    }

    QTemporaryDir local;
};

} // namespace

TEST_F(FtpCommands, TransferSettingsStoreTheModeTheClientFollows)
{
    // 5 is neither of the modes stored below (1 and 0): the window shows it as Passive, and Cancel
    // must leave the odd value as it was, even after another choice was picked.
    SaveSetting(QStringLiteral("FTPMode"), QStringLiteral("5"));
    {
        frmTransferSettings dlg(window.get());
        EXPECT_EQ(dlg.cboFTPMode->currentText(), QStringLiteral("Passive"));
        dlg.cboFTPMode->setCurrentIndex(1);
        dlg.cmdCancel->click();
    }
    EXPECT_EQ(GetSetting(QStringLiteral("FTPMode")), QStringLiteral("5"));
    // Each pass changes the stored value (5 to 1, then 1 to 0), so an OK that stored nothing would
    // be noticed.
    for (int mode : {1, 0}) {
        ModalDriver d;
        d.then(QStringLiteral("frmTransferSettings"), [&](QWidget* w) {
            auto* dlg = static_cast<frmTransferSettings*>(w);
            dlg->cboFTPMode->setCurrentIndex(dlg->cboFTPMode->findData(mode));
            ClickButton(w, "cmdOK");
        });
        run("mnuTransferSettings", d);
        EXPECT_EQ(GetSetting(QStringLiteral("FTPMode")), QString::number(mode));
        EXPECT_EQ(StoredFtpMode(), mode);
    }
    // The transfers follow the stored mode.
    ASSERT_TRUE(connectTcp());
    const QString archive = local.filePath(QStringLiteral("fw.tar"));
    PutFile(archive, "tar");
    // The loop left 0 stored, so 1 is set again. With it the client must announce its data
    // connections with PORT and never ask for PASV. The result of ProgramFirmware doesn't matter
    // here, only the commands the server recorded.
    SaveSetting(QStringLiteral("FTPMode"), QStringLiteral("1"));
    sim->config.firmwareReply = QStringLiteral("0004");
    ProgramFirmware(QStringLiteral("127.0.0.1"), NetworkLink().Password, archive);
    EXPECT_FALSE(server.commands().filter(QStringLiteral("PORT")).isEmpty());
    EXPECT_TRUE(server.commands().filter(QStringLiteral("PASV")).isEmpty());
}

TEST_F(FtpCommands, ProgrammedFirmwareDropsTheLinkWithoutALogout)
{
    ASSERT_TRUE(connectTcp());
    const QString archive = local.filePath(QStringLiteral("fw.tar"));
    PutFile(archive, QByteArray(5000, 'f'));
    SetTransferFilePicker([&](QWidget*, const FileRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("Select Firmware File"));
        return archive;
    });
    answers.rules = {{QStringLiteral("Are you sure"), MsgAnswer::Yes}};

    // Busy first: the window stays for another try.
    sim->config.firmwareReply = QStringLiteral("0004");
    ModalDriver busy;
    busy.then(QStringLiteral("frmFirmware"), [&](QWidget* w) {
        auto* fw = static_cast<frmFirmware*>(w);
        // Programming is offered only once a file has been picked, and the read-only box leaves
        // Browse as the way to name one.
        EXPECT_FALSE(fw->cmdProgram->isEnabled());
        EXPECT_TRUE(fw->txtFile->isReadOnly());
        ClickButton(w, "cmdBrowse");
        EXPECT_TRUE(fw->cmdProgram->isEnabled());
        ClickButton(w, "cmdProgram");
        EXPECT_TRUE(answers.saw(QStringLiteral("Failed : System is busy.  Please try again later.")));
        EXPECT_TRUE(fw->isVisible());
        ClickButton(w, "cmdClose");
    });
    run("mnuFirmware", busy);
    EXPECT_TRUE(Ctx().link.Connected);
    EXPECT_TRUE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());

    sim->config.firmwareReply = QStringLiteral("0000");
    // Without this the checks on the log below would also cover the busy attempt.
    sim->log.clear();
    ModalDriver good;
    good.then(QStringLiteral("frmFirmware"), [&](QWidget* w) {
        ClickButton(w, "cmdBrowse");
        ClickButton(w, "cmdProgram");
    });
    run("mnuFirmware", good);
    EXPECT_TRUE(answers.saw(QStringLiteral("Programming successful.  System is being rebooted.")));
    EXPECT_FALSE(Ctx().link.Connected);
    EXPECT_FALSE(window->Item(QStringLiteral("mnuDisconnect"))->isEnabled());
    // 62 being last shows that nothing followed it on the link, and 0201, the logout, must not
    // appear at all: the link is dropped on the tool's side alone.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("62"));
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("0201")));
    // The archive arrives as tmp/update.tar whatever its local name (fw.tar here), and its 5000
    // bytes show that it came whole.
    QFile f(rootFile(QStringLiteral("tmp/update.tar")));
    EXPECT_EQ(f.size(), 5000);
}

TEST_F(FtpCommands, TheImageWindowSendsAndShowsItsOutcome)
{
    ASSERT_TRUE(connectTcp());
    const QString image = local.filePath(QStringLiteral("mine.vci"));
    PutFile(image, QByteArray(300, 'v'));
    SetTransferFilePicker([&](QWidget*, const FileRequest&) { return image; });
    answers.rules = {{QStringLiteral("Send the file 'mine.vci' to the system?"), MsgAnswer::Yes}};
    // One reply for each send, in order: the first gives the busy message, the second the success.
    sim->config.audioReplies = {QStringLiteral("000001000200"), QStringLiteral("000401000200")};
    ModalDriver d;
    d.then(QStringLiteral("frmTransferVCI"), [&](QWidget* w) {
        auto* vci = static_cast<frmTransferVCI*>(w);
        ClickButton(w, "cmdSend");
        EXPECT_EQ(vci->lblMsg->text(), QStringLiteral("Failed : The system is currently busy"));
        EXPECT_TRUE(vci->lblMsg->styleSheet().contains(QStringLiteral("178,34,34")));
        ClickButton(w, "cmdSend");
        EXPECT_EQ(vci->lblMsg->text(), QStringLiteral("Successful : The selected file was sent to the system"));
        EXPECT_TRUE(vci->lblMsg->styleSheet().contains(QStringLiteral("22,139,22")));
        // Changes the address held by the open window only, so the receive fails on the address
        // check while the link itself stays up.
        vci->SystemIP = QStringLiteral("0.0.0.0");
        ClickButton(w, "cmdReceive");
        EXPECT_EQ(vci->lblMsg->text(), QStringLiteral("Failed : System IP address is not properly defined."));
        vci->close();
    });
    run("mnuTransferVCI", d);
    EXPECT_TRUE(window->Item(QStringLiteral("mnuTransfer"))->isEnabled());
}

// The menu commands are run on a link that is open and in command mode, so the refusal comes from
// the kind of link and not from a missing connection.
TEST_F(FtpCommands, ASerialLinkGetsNoFtpWindow)
{
    ASSERT_TRUE(Open(Wire::Memory));
    ASSERT_TRUE(modQMBCommands::EnterCommandMode(QString()));
    ModalDriver none;
    run("mnuFirmware", none);
    EXPECT_TRUE(answers.saw(QStringLiteral("A network connection is required to program system firmware.")));
    run("mnuTransferVCI", none);
    EXPECT_TRUE(answers.saw(QStringLiteral("A network connection is required to transfer a VCI File.")));
}

TEST_F(FtpCommands, LoadAudioPhrasesFromTheSystem)
{
    ASSERT_TRUE(connectTcp());
    DefaultRAFiles();
    // Cleared so that the flag, checked after each load, can only have been set by that load.
    Ctx().config.DataChanged = false;
    QByteArray list(1600, '\0');
    // Replaces four bytes by four, so the list keeps its 1600 bytes and the rest stays zero. The
    // name at its very start belongs to the first phrase, which the check below finds under FileID
    // 128.
    list.replace(0, 4, "Bell");
    PutFile(rootFile(QStringLiteral("mnt/audio/racFileDescs")), list);

    const QString ip = NetworkLink().IPAddress;
    NetworkLink().IPAddress = QStringLiteral("0.0.0.0");
    ModalDriver none;
    run("mnuLoadRAFiles", none);
    EXPECT_TRUE(answers.saw(QStringLiteral("Load Failed : System IP Address is not properly defined")));
    // A load refused for its address must not mark the configuration as changed.
    EXPECT_FALSE(Ctx().config.DataChanged);

    NetworkLink().IPAddress = ip;
    run("mnuLoadRAFiles", none);
    EXPECT_TRUE(answers.saw(QStringLiteral("The audio phrases were successfully loaded from the system.")));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(ColumnText(ConfigDb(), QStringLiteral("SELECT FileDesc FROM RAFILES WHERE FileID=128")),
              QStringLiteral("Bell"));
    // The list's temporary copy in the data folder must be gone once the load has ended.
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("racFileDescs.tmp"))));
}
