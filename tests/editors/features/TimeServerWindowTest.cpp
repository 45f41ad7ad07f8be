/*
 * Drives the time server dialog through its widgets and looks for the outcome in the TIMESERVER
 * row, in the messages that guard recorded and in the dialog's own result and flags. The
 * configuration is opened before the dialog is built, because the dialog fills itself from it on
 * construction. Where the Test button is pressed, a FakeProbe takes the place of the network, and
 * a ModalDriver has to be started before the click, since the report window holds up the click
 * until the driver closes it.
 */
#include "FeatureFixture.h"
#include "TimeServers.h"
#include "WindowFixture.h"

#include "core/Capabilities.h"
#include "core/ui/SystemCalls.h"
#include "editors/features/ui/frmTimeServer.h"
#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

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
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(SysTimeServerType(4, kVer5_08), 2);
    }
};

TEST_F(TimeServerWindow, LoadsTheRowAndSavesSettledServers)
{
    openTimeServerConfig();
    // 251 and 197 are the stored bytes for -5 and -59 (251 - 256 = -5). The second address is left
    // alone and must show as an empty box, not as 0.0.0.0.
    db.exec(QStringLiteral("UPDATE TIMESERVER SET OffsetHour=251, OffsetMin=197, ServerIP1='10.0.0.9'"));
    frmTimeServer w;
    EXPECT_EQ(w.cboOffsetHour->currentData().toInt(), -5);
    EXPECT_EQ(w.lblTimeZone->text(), QStringLiteral("( Eastern Time )"));
    EXPECT_EQ(w.cboOffsetMin->currentData().toInt(), -59);
    EXPECT_EQ(w.txtServerIP[0]->text(), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(w.txtServerIP[1]->text().isEmpty());
    EXPECT_EQ(w.txtHour->text(), QStringLiteral("02"));
    EXPECT_FALSE(w.txtHour->isEnabled());
    // Filling the widgets while loading must not count as an edit.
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
    // One dialog is corrected step by step, and each OK gets as far as the next fault: no server
    // at all, then a refused address, then the hour.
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
    // Hours end at 23, so 24 is the first value past the range.
    w.txtHour->setText(QStringLiteral("24"));
    w.cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 3u);
    EXPECT_EQ(guard.messages.asked[2].title, QStringLiteral("Invalid Time"));
    // By now the address is valid, yet it is not in the table: a refusal at the hour holds back
    // the whole row, and the edit stays pending.
    EXPECT_TRUE(w.InfoChanged);
    EXPECT_EQ(ts("AutoCorrect").toInt(), 0);
    EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(TimeServerWindow, OpensCentredWithItsTextAndIconAndShowsTheCanonicalAddressBeforeThePortCheck)
{
    openConfig(4, kVer5_0); // NIST servers: the ports are typed
    ASSERT_EQ(SysTimeServerType(4, kVer5_0), 2);
    QWidget owner;
    QPixmap mark(16, 16);
    mark.fill(Qt::red);
    owner.setWindowIcon(QIcon(mark));
    frmTimeServer w(&owner);
    EXPECT_TRUE(guard.mainWindow.statusMessages.contains(QStringLiteral("Loading Internet Time Server...")));
    EXPECT_EQ(guard.mainWindow.statusMessages.last(), QStringLiteral("Ready"));
    // Equal cache keys mean that the dialog uses the owner's icon itself, not merely one that
    // looks alike.
    EXPECT_EQ(w.windowIcon().cacheKey(), owner.windowIcon().cacheKey());
    // Halving odd widths and heights in whole pixels can shift a centre slightly, hence the
    // tolerance of 2.
    const QRect free = w.screen()->availableGeometry();
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - free.center().x()), 2);
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - free.center().y()), 2);

    w.txtServerIP[0]->setText(QStringLiteral("010.001.002.003"));
    w.txtServerPort[0]->setText(QStringLiteral("70000"));
    w.cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid Port"));
    EXPECT_EQ(w.txtServerIP[0]->text(), QStringLiteral("10.1.2.3")) << "written back before the port check";
    // The refused port stays as typed, so the user can correct it. The address was rewritten in
    // its box only; the table still has the old one.
    EXPECT_EQ(w.txtServerPort[0]->text(), QStringLiteral("70000"));
    EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));

    // The same dialog then accepts 0037, and the settled 37 appears both in the box and in the
    // column.
    w.txtServerPort[0]->setText(QStringLiteral("0037"));
    w.cmdOK->click();
    EXPECT_EQ(w.txtServerPort[0]->text(), QStringLiteral("37"));
    EXPECT_EQ(ts("ServerPort1").toInt(), 37);
}

TEST_F(TimeServerWindow, DigitalInQuestion)
{
    openTimeServerConfig();
    const int modules = SysNumModulesUsed(4);
    ASSERT_GT(modules, 0);
    // BCDDir 0 on card 1 is what makes OK ask about Digital In once a server has been entered.
    db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=0 WHERE CardNo=1"));
    {
        frmTimeServer w;
        w.txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
        // The answer has to be queued before the click, because the question is asked and answered
        // inside it.
        guard.messages.answers.push_back(MsgAnswer::No);
        w.cmdOK->click();
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Disable Digital In"));
        // No is not handled like a refused entry: the server and BCDDir keep their old values, but
        // the dialog still closes as accepted and DataChanged is set.
        EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT BCDDir FROM DEFAUX WHERE CardNo=1")).toInt(), 0);
        EXPECT_FALSE(w.BCDReset);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(Ctx().config.DataChanged);
    }
    {
        // The No above stored no server, so a new dialog meets the same question. Yes stores the
        // server, turns BCDDir to 1 and sets BCDReset.
        frmTimeServer w;
        w.txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
        guard.messages.answers.push_back(MsgAnswer::Yes);
        w.cmdOK->click();
        EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("10.1.2.3"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT BCDDir FROM DEFAUX WHERE CardNo=1")).toInt(), 1);
        EXPECT_TRUE(w.BCDReset);
    }
}

const QString kNtpTime = QStringLiteral("02/02/2019 11:39:44");

/// The text of the report window, which the driver closes with OK.
void ReadReport(ModalDriver& driver, QString& text)
{
    // This only queues the step; it runs later, when the report window is up. The text is captured
    // by reference, so the caller's string must outlive the driver's run. If the box is missing, a
    // marker text makes the comparison fail readably instead of crashing on a null pointer.
    driver.then(QStringLiteral("frmTimeServerResults"), [&text](QWidget* w) {
        auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtResults"));
        text = box ? box->toPlainText() : QStringLiteral("no report box");
        ClickButton(w, "cmdOK");
    });
}

TEST_F(TimeServerWindow, TestAsksTheTypedServersAndShowsTheReport)
{
    openTimeServerConfig();
    frmTimeServer w;
    auto probe = std::make_shared<FakeProbe>();
    probe->reply_ = kNtpTime;
    w.SetProbe(probe);
    w.show();
    // One usable address in an unsettled form and one that the server check refuses, so a single
    // report shows both outcomes.
    w.txtServerIP[0]->setText(QStringLiteral("010.001.002.003"));
    w.txtServerIP[1]->setText(QStringLiteral("127.0.0.1"));
    QString report;
    ModalDriver driver;
    ReadReport(driver, report);
    driver.start();
    w.cmdTest->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(probe->asked, QStringList{QStringLiteral("ntp 10.1.2.3:123")});
    // Each server has its own section: a heading, a line of 50 dashes, then the time or the
    // refusal.
    const QString rule = QString(50, QLatin1Char('-'));
    EXPECT_EQ(report, QStringLiteral("Primary Time Server :\n") + rule + QStringLiteral("\nUTC Time Returned : ") +
                          kNtpTime + QStringLiteral("\n\n\nAlternate Time Server :\n") + rule +
                          QStringLiteral("\nThe settings that were entered are invalid\n\n\n"));
    // The test changes nothing: no message, the boxes as typed, nothing stored.
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_EQ(w.txtServerIP[0]->text(), QStringLiteral("010.001.002.003"));
    EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));
    EXPECT_TRUE(w.isVisible());
    // The flag has to drop after the run, since the dialog cannot be closed while a test is going
    // on.
    EXPECT_FALSE(w.Testing());
}

TEST_F(TimeServerWindow, WhileATestRunsTheDialogStaysOpen)
{
    openTimeServerConfig();
    frmTimeServer w;
    auto probe = std::make_shared<FakeProbe>();
    probe->reply_ = kNtpTime;
    bool stayed = false;
    // This runs inside the probe's request, in the middle of the first cmdTest click. It tries OK,
    // Cancel, closing, reject and Escape, and also a second Test, none of which may take effect.
    probe->during = [&] {
        EXPECT_TRUE(w.Testing());
        w.cmdOK->click();
        w.cmdCancel->click();
        w.cmdTest->click();
        w.close();
        w.reject();
        QTest::keyClick(&w, Qt::Key_Escape);
        // Events that were only posted are delivered first, so that a delayed close would show up
        // in the visibility read next.
        QCoreApplication::processEvents();
        stayed = w.isVisible();
    };
    w.SetProbe(probe);
    w.show();
    w.txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
    QString report;
    ModalDriver driver;
    ReadReport(driver, report);
    driver.start();
    w.cmdTest->click();
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(stayed);
    // A single request proves that the nested Test click started no second run.
    EXPECT_EQ(probe->asked.size(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ts("ServerIP1").toString(), QStringLiteral("0.0.0.0"));
    // The block ends with the run: the same Cancel button now closes the dialog.
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(TimeServerWindow, SpinBarAndServerListLink)
{
    openTimeServerConfig();
    QList<QUrl> opened;
    // The launcher collects the addresses instead of opening a browser.
    SetDocumentLauncher([&](const QUrl& url) {
        opened << url;
        return true;
    });
    {
        frmTimeServer w;
        EXPECT_FALSE(w.VSTime->isEnabled());
        w.chkAuto->setChecked(true);
        EXPECT_TRUE(w.VSTime->isEnabled());
        // The bar runs backwards: its value is the negated hour, so -2 is hour 02 and one step
        // down to -3 gives 03.
        EXPECT_EQ(w.VSTime->value(), -2);
        w.VSTime->setValue(w.VSTime->value() - 1); // the upper arrow raises the hour
        EXPECT_EQ(w.txtHour->text(), QStringLiteral("03"));
        EXPECT_EQ(w.lblLink->text(), QStringLiteral("NTP Time Servers"));
        EXPECT_FALSE(w.lblLink->isHidden());
        QTest::mouseClick(w.lblLink, Qt::LeftButton);
    }
    // The link follows the file version in the shared context, so a new dialog is built after each
    // change.
    Ctx().config.CurFileVersion = kVer4_01;
    {
        frmTimeServer w;
        EXPECT_EQ(w.lblLink->text(), QStringLiteral("NIST Time Servers"));
        QTest::mouseClick(w.lblLink, Qt::LeftButton);
    }
    Ctx().config.CurSystemType = 1;
    {
        frmTimeServer w;
        EXPECT_TRUE(w.lblLink->isHidden());
        EXPECT_TRUE(w.cmdTest->isHidden());
        QTest::mouseClick(w.lblLink, Qt::LeftButton);
    }
    // The launcher refers to the local list, so it is removed before the list goes away, and ahead
    // of the ASSERT, which could leave early. Three clicks give two addresses because the hidden
    // link opens nothing.
    SetDocumentLauncher({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
}

class TimeServerMenu : public WindowFixture
{
};

TEST_F(TimeServerMenu, TestFromTheMainWindowAtEachFormat)
{
    openConfig(4, kVer5_08);
    struct Case {
        Single version;
        const char* asked;
    };
    // Both older formats ask the daytime service at the typed port 37; the newest asks by NTP at
    // 123 and disregards the typed port.
    for (const Case c : {Case{kVer4_01, "daytime 10.1.2.3:37"}, Case{kVer5_0, "daytime 10.1.2.3:37"},
                         Case{kVer5_08, "ntp 10.1.2.3:123"}}) {
        Ctx().config.CurFileVersion = c.version;
        auto probe = std::make_shared<FakeProbe>();
        // A NIST daytime line gives its date as year-month-day, so 26-12-13 has to appear in the
        // report as 12/13/2026.
        probe->reply_ = QStringLiteral("\n61017 26-12-13 21:30:05 00 0 0 123.4 UTC(NIST) *\n");
        QString report;
        ModalDriver driver;
        driver.then(QStringLiteral("frmTimeServer"), [&](QWidget* w) {
            auto* d = dynamic_cast<frmTimeServer*>(w);
            ASSERT_NE(d, nullptr);
            d->SetProbe(probe);
            d->txtServerIP[0]->setText(QStringLiteral("10.1.2.3"));
            d->txtServerPort[0]->setText(QStringLiteral("37"));
            // Pressed from the dialog's own loop, so the driver can answer the report window.
            QTimer::singleShot(0, d, [d] {
                d->cmdTest->click();
                // The Test click returns only after the report is closed. Cancel then ends the
                // dialog, which lets RunMenuCommand return.
                d->cmdCancel->click();
            });
        });
        // Steps are queued in the order in which the windows appear: the dialog first, then its
        // report.
        ReadReport(driver, report);
        driver.start();
        main->RunMenuCommand(QStringLiteral("mnuTimeServer"));
        EXPECT_TRUE(driver.done()) << c.version;
        EXPECT_EQ(probe->asked, QStringList{QString::fromLatin1(c.asked)}) << c.version;
        EXPECT_TRUE(report.startsWith(QStringLiteral("Primary Time Server :"))) << report.toStdString();
        if (c.version < kVer5_08) {
            EXPECT_TRUE(report.contains(QStringLiteral("UTC Time Returned : 12/13/2026 21:30:05\n\nRaw Data:")))
                << report.toStdString();
        }
    }
}

} // namespace
} // namespace qmb::test
