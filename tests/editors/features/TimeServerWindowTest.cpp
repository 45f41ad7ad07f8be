#include "FeatureFixture.h"

#include "core/Capabilities.h"
#include "editors/features/ui/frmTimeServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qmb::test
{
namespace
{

class TimeServerWindow : public FeatureFixture
{
  protected:
    QVariant ts(const char* field) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM TIMESERVER").arg(QLatin1String(field)));
    }
    void openTimeServerConfig()
    {
        openConfig(4, kVer5_08);
        ASSERT_GE(SysTimeServerType(4, kVer5_08), 2);
    }
};

TEST_F(TimeServerWindow, LoadsTheRowAndSavesSettledServers)
{
    openTimeServerConfig();
    db.exec(QStringLiteral("UPDATE TIMESERVER SET OffsetHour=251, OffsetMin=197, ServerIP1='10.0.0.9'"));
    frmTimeServer w;
    EXPECT_EQ(w.cboOffsetHour->currentData().toInt(), -5);
    EXPECT_EQ(w.lblTimeZone->text(), QStringLiteral("( Eastern Time )"));
    EXPECT_EQ(w.cboOffsetMin->currentData().toInt(), -59);
    EXPECT_EQ(w.txtServerIP[0]->text(), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(w.txtServerIP[1]->text().isEmpty());
    EXPECT_EQ(w.txtHour->text(), QStringLiteral("02"));
    EXPECT_FALSE(w.txtHour->isEnabled());
    EXPECT_FALSE(w.InfoChanged);

    w.txtServerIP[0]->clear();
    w.txtServerIP[1]->setText(QStringLiteral("010.001.002.003"));
    w.txtServerPort[1]->setText(QStringLiteral("0013"));
    w.cboOffsetHour->setCurrentIndex(w.cboOffsetHour->findData(-12));
    w.cmdOK->click();
    EXPECT_EQ(guard.messages.asked.size(), 0u);
    EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(ts("ServerPort1").toInt(), 13);
    EXPECT_EQ(ts("ServerIP2").toString(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(ts("OffsetHour").toInt(), 244);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(TimeServerWindow, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    openTimeServerConfig();
    frmTimeServer w;
    w.chkAuto->setChecked(true);
    w.cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Server Required"));
    w.txtServerIP[0]->setText(QStringLiteral("127.0.0.1"));
    w.cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 2u);
    EXPECT_EQ(guard.messages.asked[1].text,
              QStringLiteral("The Primary Server IP Address that was entered is invalid."));
    w.txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
    w.txtHour->setText(QStringLiteral("24"));
    w.cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 3u);
    EXPECT_EQ(guard.messages.asked[2].title, QStringLiteral("Invalid Time"));
    EXPECT_TRUE(w.InfoChanged);
    EXPECT_EQ(ts("AutoCorrect").toInt(), 0);
    EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(TimeServerWindow, DigitalInQuestion)
{
    openTimeServerConfig();
    const int modules = SysNumModulesUsed(4);
    ASSERT_GT(modules, 0);
    db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=0 WHERE CardNo=1"));
    {
        frmTimeServer w;
        w.txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
        guard.messages.answers.push_back(MsgAnswer::No);
        w.cmdOK->click();
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Disable Digital In"));
        EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT BCDDir FROM DEFAUX WHERE CardNo=1")).toInt(), 0);
        EXPECT_FALSE(w.BCDReset);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(Ctx().config.DataChanged);
    }
    {
        frmTimeServer w;
        w.txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
        guard.messages.answers.push_back(MsgAnswer::Yes);
        w.cmdOK->click();
        EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("10.1.2.3"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT BCDDir FROM DEFAUX WHERE CardNo=1")).toInt(), 1);
        EXPECT_TRUE(w.BCDReset);
    }
}

} // namespace
} // namespace qmb::test
