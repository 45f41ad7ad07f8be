/*
 * Checks the SMDR options, first as plain rules and then through their window. The rules parse the
 * time to live, bring addresses into one form or refuse them, and pack the print categories into a
 * byte. The window loads the SMDR row and byte 4 of FILETYPE row 1, applies the rules when saving,
 * and either stores the result or shows one message and writes nothing. The tests put values into
 * the tables before opening the window, because it is filled at that point, and read the tables
 * again after each save.
 */
#include "WindowFixture.h"

#include "editors/features/SmdrOptions.h"
#include "editors/features/ui/frmSMDRInfo.h"

#include <QGroupBox>
#include <QLabel>

namespace qmb::test
{
namespace
{

class SmdrOptions : public WindowFixture
{
  protected:
    frmSMDRInfo* openIt() { return open<frmSMDRInfo>("mnuSMDROptions", "frmSMDRInfo"); }
    QVariant smdr(const char* field) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM SMDR").arg(QLatin1String(field)));
    }
    // Has no WHERE clause, so it sets the field in each row of the table.
    void setSmdr(const char* field, const QVariant& v) const
    {
        db.exec(QStringLiteral("UPDATE SMDR SET %1=?").arg(QLatin1String(field)), {v});
    }
    std::size_t asked() const { return guard.messages.asked.size(); }
    // Needs at least one message, so check asked() first: back() on an empty list is undefined.
    QString lastText() const { return guard.messages.asked.back().text; }
};

TEST(SmdrRules, TimeToLiveAndAddressChecks)
{
    for (const char* bad : {"0", "256", "", "1a", " "})
        EXPECT_FALSE(ParseTtl(QString::fromLatin1(bad))) << bad;
    // Leading zeros are accepted and the value is read as decimal.
    EXPECT_EQ(ParseTtl(QStringLiteral("007")), 7);
    EXPECT_EQ(ParseTtl(QStringLiteral("255")), 255);

    // The second argument says whether sending is on, the third whether the address is for
    // multicast. Leading zeros are removed from each part.
    EXPECT_EQ(CheckSmdrAddress(QStringLiteral("010.001.002.003"), true, false).store, QStringLiteral("10.1.2.3"));
    EXPECT_TRUE(CheckSmdrAddress(QString(), true, false).refused);
    EXPECT_EQ(CheckSmdrAddress(QString(), false, false).store, QStringLiteral("0.0.0.0"));
    // With sending off, an invalid text gives neither a refusal nor an address to store, which
    // tells the caller to leave the stored one as it is. An empty text differs: it stores 0.0.0.0.
    const SmdrAddress kept = CheckSmdrAddress(QStringLiteral("300.1.1.1"), false, false);
    EXPECT_FALSE(kept.refused);
    EXPECT_FALSE(kept.store);
    EXPECT_TRUE(CheckSmdrAddress(QStringLiteral("224.0.0.9"), true, false).refused);
    EXPECT_TRUE(CheckSmdrAddress(QStringLiteral("224.0.0.9"), true, true).refused);
    EXPECT_EQ(CheckSmdrAddress(QStringLiteral("239.1.2.3"), true, true).store, QStringLiteral("239.1.2.3"));

    // 0xE5 is 1110 0101: bit 0x01 is the system messages and 0x04 is security, while 0x10 for
    // hardware is clear. The three top bits belong to no category.
    SmdrPrint p = SmdrPrintFromByte(0xE5);
    EXPECT_TRUE(p.sysMsg && p.security);
    EXPECT_FALSE(p.emergency || p.normal || p.hardware);
    p = {true, true, true, true, true};
    // The flags say whether the system has hardware and security categories, in that order. With
    // everything ticked, hardware alone gives 0x1B, without 0x04, and security alone gives 0x0F,
    // without 0x10.
    EXPECT_EQ(SmdrPrintByte(p, true, false), 0x1B);
    EXPECT_EQ(SmdrPrintByte(p, false, true), 0x0F);
}

TEST_F(SmdrOptions, LoadsTheRowAndStoresCanonicalAddresses)
{
    openConfig(5, kVer5_08);
    setSmdr("SendPriUDP", 1);
    setSmdr("PriUDPAddress", QStringLiteral("10.0.0.1"));
    // A null flag must load as not sending, which leaves the secondary box empty and disabled.
    setSmdr("SendSecUDP", QVariant());
    setSmdr("TTL", 9);
    setFileType(1, 4, 0xE5);
    frmSMDRInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtUDP[0]->text(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(w->txtUDP[0]->isEnabled());
    EXPECT_TRUE(w->txtUDP[1]->text().isEmpty());
    EXPECT_FALSE(w->txtUDP[1]->isEnabled());
    EXPECT_EQ(w->txtTTL->text(), QStringLiteral("9"));
    EXPECT_TRUE(w->chkSysMsg->isChecked());
    EXPECT_FALSE(w->chkNormal->isChecked());
    EXPECT_TRUE(w->chkSecurity->isHidden()); // type 5 has no security
    EXPECT_FALSE(w->chkHardware->isHidden());
    EXPECT_TRUE(w->lblNote->text().isEmpty());
    EXPECT_FALSE(w->cmdApply->isEnabled());

    // Ticks the shown categories together. Type 5 has hardware but no security, so 0xE5 is
    // replaced by 0x1B and its three top bits are not carried over.
    w->cmdAll->click();
    w->chkSendUDP[1]->setChecked(true);
    w->txtUDP[1]->setText(QStringLiteral("010.001.002.003"));
    w->txtTTL->setText(QStringLiteral("007"));
    w->cmdApply->click();
    EXPECT_EQ(asked(), 0u);
    // The cleaned-up forms go back into the boxes, and Apply is disabled afterwards, so this does
    // not count as an edit.
    EXPECT_EQ(w->txtUDP[1]->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(w->txtTTL->text(), QStringLiteral("7"));
    EXPECT_EQ(smdr("SecUDPAddress").toString(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(smdr("SendSecUDP").toInt(), 1);
    EXPECT_EQ(smdr("TTL").toInt(), 7);
    // The multicast address was left empty with sending off, so the zero address is stored.
    EXPECT_EQ(smdr("MulticastAddress").toString(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(fileType(1, 4), 0x1B);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_FALSE(w->cmdApply->isEnabled());
}

TEST_F(SmdrOptions, RefusalsWriteNothingAndKeepTheEdits)
{
    openConfig(5, kVer5_08);
    frmSMDRInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* ttl;
        bool sendPri;
        const char* pri;
        bool sendMulti;
        const char* multi;
        const char* message;
    };
    // Each case has one fault, with the other entries blank and switched off, so the message can
    // be tied to it.
    const Case cases[] = {
        {"0", false, "", false, "", "A valid Time to Live between 1 and 255 is required."},
        {"256", false, "", false, "", "A valid Time to Live between 1 and 255 is required."},
        {"", false, "", false, "", "A valid Time to Live between 1 and 255 is required."},
        {"5", true, "", false, "", "A valid Primary UDP Address is required."},
        {"5", true, "224.0.0.9", false, "", "A valid Primary UDP Address is required."},
        {"5", false, "", true, "224.0.0.9", "A valid Multicast Address is required."},
    };
    for (const Case& c : cases) {
        const std::size_t before = asked();
        // The same window serves all cases, so each one sets all five inputs; otherwise the fault
        // of the case before would remain.
        w->txtTTL->setText(QString::fromLatin1(c.ttl));
        w->chkSendUDP[0]->setChecked(c.sendPri);
        w->txtUDP[0]->setText(QString::fromLatin1(c.pri));
        w->chkSendMulticast->setChecked(c.sendMulti);
        w->txtMulticast->setText(QString::fromLatin1(c.multi));
        w->cmdOK->click();
        ASSERT_EQ(asked(), before + 1) << c.message;
        EXPECT_EQ(lastText(), QString::fromLatin1(c.message));
        EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Invalid Data"));
        EXPECT_TRUE(isOpen("frmSMDRInfo"));
        EXPECT_TRUE(w->cmdApply->isEnabled());
        // 1 and 0 are what a new configuration holds, so finding them here shows that nothing was
        // written.
        EXPECT_EQ(smdr("TTL").toInt(), 1);
        EXPECT_EQ(smdr("SendPriUDP").toInt(), 0);
    }
    // Sending off with an invalid text: saved without a word, the stored address kept.
    setSmdr("PriUDPAddress", QStringLiteral("10.9.9.9"));
    w->txtTTL->setText(QStringLiteral("5"));
    w->chkSendUDP[0]->setChecked(false);
    w->txtUDP[0]->setText(QStringLiteral("300.1.1.1"));
    w->chkSendMulticast->setChecked(false);
    w->cmdApply->click();
    // The address was put into the table after the window had loaded, so it can only still be
    // there if the save left that column out.
    EXPECT_EQ(smdr("PriUDPAddress").toString(), QStringLiteral("10.9.9.9"));
    EXPECT_EQ(smdr("TTL").toInt(), 5);
}

TEST_F(SmdrOptions, DuplicateSecondaryIsClearedAndAFailedWriteKeepsTheEdits)
{
    openConfig(5, kVer5_08);
    frmSMDRInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    for (std::size_t i = 0; i < 2; ++i) {
        w->chkSendUDP[i]->setChecked(true);
        w->txtUDP[i]->setText(QStringLiteral("10.0.0.5"));
    }
    w->cmdApply->click();
    EXPECT_EQ(smdr("PriUDPAddress").toString(), QStringLiteral("10.0.0.5"));
    // A secondary address equal to the primary is stored as the zero address with sending off, yet
    // the box goes on showing what was typed.
    EXPECT_EQ(smdr("SecUDPAddress").toString(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(smdr("SendSecUDP").toInt(), 0);
    EXPECT_EQ(w->txtUDP[1]->text(), QStringLiteral("10.0.0.5"));

    failWrites("SMDR");
    guard.allowErrors();
    // The first Apply has already set this flag; it is cleared so that the check at the end speaks
    // for the failed save alone.
    Ctx().config.DataChanged = false;
    w->txtTTL->setText(QStringLiteral("44"));
    w->cmdApply->click();
    // One message in total, so the first Apply dropped the duplicate without telling the user.
    ASSERT_EQ(asked(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error"));
    EXPECT_TRUE(w->cmdApply->isEnabled());
    EXPECT_EQ(w->txtTTL->text(), QStringLiteral("44"));
    EXPECT_EQ(smdr("TTL").toInt(), 1);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(SmdrOptions, PrintCategoriesFollowTheModuleSlots)
{
    openConfig(4, kVer5_08); // user-filled module slots: printing is set on the cards
    // A value to recognise later: with the print settings hidden, saving must leave this byte
    // alone while the rest of the window is still stored.
    setFileType(1, 4, 0x03);
    frmSMDRInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->PrintHere);
    EXPECT_TRUE(w->frameSettings->isHidden());
    w->txtTTL->setText(QStringLiteral("2"));
    w->cmdApply->click();
    EXPECT_EQ(smdr("TTL").toInt(), 2);
    EXPECT_EQ(fileType(1, 4), 0x03);
}

TEST_F(SmdrOptions, OnlyTypeThreeShowsTheNote)
{
    openConfig(3, kVer5_08);
    frmSMDRInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblNote->text(), QStringLiteral("Note:  This feature requires CPU Rev. 3.10+"));
    EXPECT_TRUE(w->frameSettings->isHidden());
}

} // namespace
} // namespace qmb::test
