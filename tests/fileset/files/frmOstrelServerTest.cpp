#include "AuxFilesKit.h"

#include "core/State.h"
#include "fileset/files/MessageSignServer.h"
#include "fileset/files/ui/frmOstrelServer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qmb;
using namespace qmb::test::kit;
using namespace qmb::test::aux;

namespace
{

class OstrelServerWindowTest : public AuxFileTest
{
  protected:
    // Reads the column directly, so the window's own loading can't hide what was stored.
    QString stored() { return Value("SELECT ServerIP FROM Ostrel").toString(); }
    // Opens the window, types into the box and presses OK; answers the dialog's result.
    int enter(const QString& typed)
    {
        frmOstrelServer w;
        auto* box = w.findChild<QLineEdit*>("txtIP");
        // setText() sends no key presses, so text that the key filter would refuse still reaches
        // the OK check.
        box->setText(typed);
        w.findChild<QPushButton*>("cmdOK")->click();
        return w.result();
    }
};

TEST_F(OstrelServerWindowTest, AnEmptyBoxStoresNoServerAndShowsEmptyAgain)
{
    Sql("UPDATE Ostrel SET ServerIP = '10.0.0.9'");
    {
        frmOstrelServer w;
        EXPECT_EQ(w.findChild<QLineEdit*>("txtIP")->text(), "10.0.0.9");
    }
    EXPECT_EQ(enter("   "), QDialog::Accepted);
    EXPECT_EQ(stored(), "0.0.0.0");
    EXPECT_TRUE(Ctx().config.DataChanged);
    frmOstrelServer again;
    EXPECT_EQ(again.findChild<QLineEdit*>("txtIP")->text(), "");
    EXPECT_EQ(guard.mainWindow.statusMessages.last(), "Ready");
    EXPECT_TRUE(guard.mainWindow.statusMessages.contains("Loading Ostrel Server setup..."));
}

TEST_F(OstrelServerWindowTest, AnAddressIsStoredWithoutLeadingZerosAndOnlyWhenItChanges)
{
    EXPECT_EQ(enter("192.168.001.020"), QDialog::Accepted);
    EXPECT_EQ(stored(), "192.168.1.20");
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, 1);
    // Reset so that the second OK, with the same address in its short form, would show if it
    // marked the data changed again.
    Ctx().config.DataChanged = false;
    EXPECT_EQ(enter("192.168.1.20"), QDialog::Accepted);
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, 1);
}

TEST_F(OstrelServerWindowTest, InvalidAddressesAreRefusedWithAMessage)
{
    // In order: first part 0, 127 and 224, last part 0 and 255, three parts, an empty part, a
    // four-digit part, and five parts.
    for (const char* ip : {"0.1.2.3", "127.0.0.1", "224.1.1.1", "10.1.1.0", "10.1.1.255", "10.1.1", "10..1.1",
                           "10.1.1.1000", "1.2.3.4.5"}) {
        // Emptied for each address, so a count of 1 means this address alone raised the message.
        guard.messages.asked.clear();
        EXPECT_NE(enter(QString::fromLatin1(ip)), QDialog::Accepted) << ip;
        ASSERT_EQ(guard.messages.asked.size(), 1u) << ip;
        EXPECT_EQ(guard.messages.asked[0].text, "The IP Address is invalid.");
        EXPECT_EQ(guard.messages.asked[0].title, "Invalid Address");
        EXPECT_EQ(guard.messages.asked[0].icon, MsgIcon::Exclamation);
    }
    EXPECT_EQ(stored(), "0.0.0.0");
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(OstrelServerWindowTest, OnlyDigitsDotsAndBackspaceReachTheBox)
{
    frmOstrelServer w;
    w.show();
    auto* box = w.findChild<QLineEdit*>("txtIP");
    box->setFocus();
    // The letters and the space are dropped one by one while the rest goes in: "1a0. 2x" leaves
    // "10.2".
    QTest::keyClicks(box, "1a0. 2x");
    EXPECT_EQ(box->text(), "10.2");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "10.");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(box->text(), "10.");
}

TEST_F(OstrelServerWindowTest, CancelStoresNothing)
{
    frmOstrelServer w;
    w.findChild<QLineEdit*>("txtIP")->setText("10.1.1.1");
    w.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), "0.0.0.0");
}

TEST_F(OstrelServerWindowTest, AMissingRowIsReportedUnderTheWindowsName)
{
    guard.allowErrors();
    Sql("DELETE FROM Ostrel");
    // The caller passes its module and procedure names, and the error is filed under that module.
    // The answer is an empty string, the same as the box shows for no server, so only the error
    // tells them apart.
    EXPECT_EQ(GetOstrelServerIP({"frmOstrelServer", "Form_Load"}), "");
    ASSERT_EQ(guard.errors().size(), 1u);
    EXPECT_EQ(guard.errors()[0].module, "frmOstrelServer");
}

} // namespace
