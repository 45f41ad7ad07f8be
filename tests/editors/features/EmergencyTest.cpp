/*
 * Checks how the Emergency window turns stored settings into controls and back. A test writes the
 * settings with setMisc, opens the window from the menu, works the controls and reads the result
 * with misc. The paging time-out is stored in seconds and shown as hours and minutes, with 0
 * meaning off. Transfer is stored as 3 for off and 255 for on, and switching it off replaces the
 * audio group and the time-out with fixed values.
 */
#include "WindowFixture.h"

#include "editors/features/OptionSettings.h"
#include "editors/features/ui/frmEmergency.h"

#include <QLabel>
#include <QScrollBar>

namespace qmb::test
{
namespace
{

class Emergency : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        openConfig();
    }
    frmEmergency* openIt() { return open<frmEmergency>("mnuEmergency", "frmEmergency"); }
    // Sums up the time-out controls in one text, either off or hours and minutes, so that a table
    // of cases can be compared directly.
    static std::string shown(const frmEmergency* w)
    {
        if (!w->ckPageTimeout->isChecked())
            return "off";
        return (w->txtHourDay->text() + QLatin1Char(':') + w->txtMinDay->text()).toStdString();
    }
    void closeIt(frmEmergency* w)
    {
        // Leaves through Cancel, so looking at a value stores nothing. A failed ASSERT here ends
        // only this helper, not the test that called it.
        w->cmdCancel->click();
        ASSERT_FALSE(isOpen("frmEmergency"));
    }
};

TEST_F(Emergency, StoredTimeOutsShowAsHoursAndMinutes)
{
    // Seconds short of a full minute are dropped: 3599 shows as 00:59, and 65535 is 18 hours, 12
    // minutes and 15 seconds and shows as 18:12.
    const std::pair<int, const char*> cases[] = {{0, "off"},      {600, "00:10"},   {3599, "00:59"},
                                                 {3600, "01:00"}, {64800, "18:00"}, {65535, "18:12"}};
    setMisc("EmerXFer2Paging", 255);
    for (const auto& [stored, text] : cases) {
        setMisc("EmerXFer2PageTimeOut", stored);
        frmEmergency* w = openIt();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shown(w), text) << stored;
        EXPECT_EQ(w->txtHourDay->isEnabled(), stored != 0) << stored;
        if (stored == 0) {
            // With the time-out off the disabled boxes hold ten minutes, ready for when it is
            // switched on.
            EXPECT_EQ(w->txtHourDay->text() + w->txtMinDay->text(), QStringLiteral("0010"));
        }
        EXPECT_FALSE(w->InfoChanged());
        closeIt(w);
    }
}

TEST_F(Emergency, TimeOutsUpTo18HoursAreSavedAndLongerOnesAreNot)
{
    struct Case {
        const char* hours;
        const char* minutes;
        int stored;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"18", "00", 64800, "18:00"}, {"18", "01", 64800, "18:00"}, // not written: the stored value shows again
        {"23", "59", 64800, "18:00"}, {"02", "30", 9000, "02:30"},  {"00", "00", 0, "off"},
    };
    setMisc("EmerXFer2Paging", 255);
    setMisc("EmerXFer2PageTimeOut", 600);
    frmEmergency* w = openIt();
    ASSERT_NE(w, nullptr);
    // The cases share one window and depend on their order: a refused time is followed by the
    // value the earlier case stored.
    for (const Case& c : cases) {
        w->ckPageTimeout->setChecked(true);
        w->txtHourDay->setText(QString::fromLatin1(c.hours));
        w->txtMinDay->setText(QString::fromLatin1(c.minutes));
        w->cmdApply->click();
        EXPECT_EQ(misc("EmerXFer2PageTimeOut").toInt(), c.stored) << c.hours << ":" << c.minutes;
        EXPECT_EQ(shown(w), c.shownAfter) << c.hours << ":" << c.minutes;
        EXPECT_FALSE(w->InfoChanged());
    }
    // An hour above 23 or a minute above 59 is no valid time and gives the default of 600 seconds.
    EXPECT_EQ(PageTimeoutToStore(24, 0), 600);
    EXPECT_EQ(PageTimeoutToStore(1, 60), 600);
}

TEST_F(Emergency, TransferOffStoresItsFixedValues)
{
    setMisc("EmerXFer2Paging", 255);
    setMisc("EmerXferPG", 5);
    setMisc("EmerXFer2PageTimeOut", 7200);
    frmEmergency* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboAudioGroup->currentIndex(), 5);
    w->cboEmergAdmin->setCurrentIndex(2);
    w->ckTransfer->setChecked(false);
    EXPECT_FALSE(w->cboAudioGroup->isEnabled());
    EXPECT_FALSE(w->txtMinDay->isEnabled());
    w->cmdOK->click();
    // The admin is still saved from the window, while the group 5 and the 7200 seconds give way to
    // 0 and 600.
    EXPECT_EQ(misc("EmerAdmin").toInt(), 2);
    EXPECT_EQ(misc("EmerXferPG").toInt(), 0);
    EXPECT_EQ(misc("EmerXFer2Paging").toInt(), 3);
    EXPECT_EQ(misc("EmerXFer2PageTimeOut").toInt(), 600);
}

TEST_F(Emergency, ARowWithTransferOffOpensDisabledAndTickingItStoresTheDefaults)
{
    setMisc("EmerXFer2Paging", 3);
    setMisc("EmerXferPG", 9);
    setMisc("EmerXFer2PageTimeOut", 0);
    frmEmergency* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Emergency")); // four admins on type 4
    EXPECT_FALSE(w->cboEmergAdmin->isHidden());
    EXPECT_FALSE(w->ckTransfer->isChecked());
    EXPECT_FALSE(w->cboAudioGroup->isEnabled());
    EXPECT_FALSE(w->ckPageTimeout->isEnabled());
    // With transfer off the window shows its defaults and not the stored group 9 and time-out 0.
    // Ticking transfer therefore saves group 1, stored as 0, and 600 seconds.
    EXPECT_EQ(w->cboAudioGroup->currentText(), QStringLiteral("1"));
    EXPECT_EQ(shown(w), "00:10");
    w->ckTransfer->setChecked(true);
    EXPECT_TRUE(w->cboAudioGroup->isEnabled());
    EXPECT_TRUE(w->txtHourDay->isEnabled());
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(misc("EmerXferPG").toInt(), 0);
    EXPECT_EQ(misc("EmerXFer2Paging").toInt(), 255);
    EXPECT_EQ(misc("EmerXFer2PageTimeOut").toInt(), 600);
}

TEST_F(Emergency, AnyTransferValueButThreeReadsAsOn)
{
    setMisc("EmerXFer2Paging", 0);
    frmEmergency* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ckTransfer->isChecked());
}

TEST_F(Emergency, WithOneAdminTheAdminIsWrittenAsTheFirst)
{
    setMisc("EmerAdmin", 3);
    EmergencyValues v;
    v.adminPos = 3;
    // The first argument is the number of admins. With only one, position 3 is ignored and 0 is
    // written.
    StoreEmergency(1, v);
    EXPECT_EQ(misc("EmerAdmin").toInt(), 0);
    v.adminPos = -1; // none chosen: the stored admin stays
    StoreEmergency(4, v);
    EXPECT_EQ(misc("EmerAdmin").toInt(), 0);
}

TEST_F(Emergency, TheSpinBarStepsTheHoursUntilAnotherBoxHadTheFocus)
{
    setMisc("EmerXFer2Paging", 255);
    // This is 4800 seconds, shown as 01:20, so one step changes the hours and leaves the minutes
    // at 20.
    setMisc("EmerXFer2PageTimeOut", 3600 + 20 * 60);
    frmEmergency* w = openIt();
    ASSERT_NE(w, nullptr);
    w->VSDay->setValue(w->VSDay->value() - 1); // the upper arrow raises the number
    EXPECT_EQ(shown(w), "02:20");
    EXPECT_TRUE(w->InfoChanged());
}

} // namespace
} // namespace qmb::test
