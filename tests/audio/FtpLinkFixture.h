#pragma once
// The fixture of the audio transfers' tests: a TCP link in command mode to a
// simulated type-5 controller, its FTP service, and a scratch per-user data
// folder.
#include "link/LinkFixture.h"
#include "link/modQMBCommands.h"
#include "support/FtpSiteFixture.h"
#include "support/ScratchFolder.h"

namespace qmb::test
{

class FtpLinkTest : public LinkTest, protected FtpSiteFixture
{
  protected:
    /// A fixture that derives checks HasFatalFailure() after calling this.
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(Open(Wire::Tcp));
        ASSERT_TRUE(modQMBCommands::EnterCommandMode(QString()));
        sim->config.systemType = 5; // the audio and firmware commands of a type-5 controller
        ASSERT_TRUE(StartFtpSite(ftpClientMaker()));
    }
    void TearDown() override
    {
        StopFtpSite();
        LinkTest::TearDown();
    }
    /// The FTP client the program makes; none means the real one.
    virtual FtpClientMaker ftpClientMaker() { return {}; }

    ScratchFolder data{"QMB_DATA_DIR"};
};

} // namespace qmb::test
