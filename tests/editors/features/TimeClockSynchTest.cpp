/*
 * Checks how the time clock dialing settings are encoded, then the window that edits them. The
 * rule tests call the conversions directly: offset and daylight flag in one byte, days as a bit
 * mask, the dial number with and without its input mask. The window tests change the
 * TIMECLOCKDIALING row first and open the window afterwards, because it takes its values from the
 * row on opening. They then edit widgets, save, and read the columns back.
 */
#include "WindowFixture.h"

#include "editors/features/TimeClockSynch.h"
#include "editors/features/ui/frmTimeClockSynch.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace qmb::test
{
namespace
{

// The low four bits hold the size of the offset, bit 6 the daylight flag and bit 7 the minus sign.
// So -5 with daylight time is 128 + 64 + 5 = 197, and -11 without it is 0x80 + 0x0B = 0x8B. Each
// case is converted both ways; the bytes after the loop are only decoded, as encoding their result
// would not give the same byte again.
TEST(TimeClockRules, FormatByte)
{
    struct Case {
        int offset;
        bool dst;
        int format;
    };
    for (const Case c : {Case{-5, true, 197}, Case{12, false, 0x0C}, Case{0, false, 0}, Case{0, true, 0x40},
                         Case{-11, false, 0x8B}, Case{1, true, 0x41}}) {
        EXPECT_EQ(FormatFromOffset(c.offset, c.dst), c.format) << c.offset;
        const ClockOffset back = OffsetFromFormat(c.format);
        EXPECT_EQ(back.offset, c.offset) << c.format;
        EXPECT_EQ(back.dst, c.dst) << c.format;
    }
    EXPECT_EQ(OffsetFromFormat(0x80).offset, 0); // a negative zero is zero
    EXPECT_EQ(OffsetFromFormat(0x35).offset, 5); // bits 4 and 5 mean nothing
    EXPECT_EQ(OffsetFromFormat(0x0D).offset, 13);
    EXPECT_EQ(ClockZoneName(-5), QStringLiteral("(Eastern Time)"));
    EXPECT_EQ(ClockZoneName(0), QStringLiteral("(Greenwich Mean Time)"));
    EXPECT_TRUE(ClockZoneName(-9).isEmpty());
}

TEST(TimeClockRules, DaysAndNumber)
{
    // Button i sets bit i, so buttons 2 to 6 give 4 + 8 + 16 + 32 + 64 = 124.
    EXPECT_EQ(DayMaskFromButtons({false, false, true, true, true, true, true, false}), 124);
    EXPECT_EQ(DayMaskFromButtons({true, false, false, false, false, false, false, false}), 1);
    EXPECT_EQ(DayMaskFromButtons({false, false, false, false, false, false, false, true}), 128);
    EXPECT_EQ(DayMaskFromButtons({}), 0);
    EXPECT_EQ(DayMaskFromButtons(ButtonsFromDayMask(0xA5)), 0xA5);

    // Dashes are dropped and each blank place becomes a 0. A text that doesn't fill the mask, such
    // as "1-800", isn't padded but gives eleven zeros. The way back leaves the places of a short
    // number blank instead of showing zeros.
    EXPECT_EQ(DialNumberFromMask(QStringLiteral("1-800-55_-____")), QStringLiteral("18005500000"));
    EXPECT_EQ(DialNumberFromMask(QStringLiteral("_-___-___-____")), QStringLiteral("00000000000"));
    EXPECT_EQ(DialNumberFromMask(QStringLiteral("1-800-555-1234")), QStringLiteral("18005551234"));
    EXPECT_EQ(DialNumberFromMask(QStringLiteral("1-800")), QStringLiteral("00000000000"));
    EXPECT_EQ(DialNumberToMask(QStringLiteral("00000000000")), QStringLiteral("0-000-000-0000"));
    EXPECT_EQ(DialNumberToMask(QStringLiteral("18005551234")), QStringLiteral("1-800-555-1234"));
    EXPECT_EQ(DialNumberToMask(QStringLiteral("1234567")), QStringLiteral("1-234-567-____"));

    EXPECT_EQ(TrunkAccessIndex(QStringLiteral("05")), 5);
    EXPECT_EQ(TrunkAccessIndex(QStringLiteral("9")), 9);
    // One or two digits are accepted; an empty text, a third digit, a sign or a letter gives no
    // index.
    for (const char* bad : {"", "123", "-1", "a1"})
        EXPECT_FALSE(TrunkAccessIndex(QString::fromLatin1(bad))) << bad;
}

class TimeClockWindow : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        openConfig(1, kVer4_01);
        // The tests below rest on this system having server type 1. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_EQ(SysTimeServerType(1, kVer4_01), 1);
    }
    frmTimeClockSynch* openIt() { return open<frmTimeClockSynch>("mnuTimeClockSynch", "frmTimeClockSynch"); }
    QVariant tc(const char* field) const
    {
        // A column name can't be bound as a parameter, so it is put into the statement as text:
        // pass literals only.
        return db.scalar(QStringLiteral("SELECT %1 FROM TIMECLOCKDIALING").arg(QLatin1String(field)));
    }
    // Without a WHERE clause this changes every row of the table. Call it before openIt(), as an
    // open window has already loaded its values.
    void setRow(const QString& assignments) const
    {
        db.exec(QStringLiteral("UPDATE TIMECLOCKDIALING SET ") + assignments);
    }
    // Relies on DayMaskFromButtons, which has its own test above, to turn the pressed buttons into
    // the stored form.
    static int pressedMask(const frmTimeClockSynch* w)
    {
        DayFlags b{};
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = w->DayButtons[i]->isChecked();
        return DayMaskFromButtons(b);
    }
};

TEST_F(TimeClockWindow, LoadsTheRowCleanAndSavesTheEdits)
{
    setRow(QStringLiteral("TrunkAccess='05', Number='00000000000', TimeHr=7, TimeMin=5, Attempts=9, Format=197, "
                          "DayMask=124"));
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboAccess->currentText(), QStringLiteral("5"));
    EXPECT_EQ(w->cboAttempts->currentIndex(), w->cboAttempts->count() - 1);
    EXPECT_EQ(w->cboOffset->currentText(), QStringLiteral("-5"));
    EXPECT_EQ(w->lblTimeZone->text(), QStringLiteral("(Eastern Time)"));
    EXPECT_TRUE(w->AutoDTS->isChecked());
    EXPECT_EQ(pressedMask(w), 124);
    EXPECT_EQ(w->txtHourDay->text(), QStringLiteral("07"));
    EXPECT_EQ(w->txtMinDay->text(), QStringLiteral("05"));
    EXPECT_EQ(w->AccessNumber->displayText(), QStringLiteral("0-000-000-0000"));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    // The scroll bar holds the hour negated, here 7 as -7. Filling the widgets on opening must not
    // count as an edit, which the next two checks cover.
    EXPECT_EQ(w->VSDay->value(), -7);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->cmdApply->isEnabled());

    w->cboOffset->setCurrentIndex(w->cboOffset->findText(QStringLiteral("12")));
    EXPECT_TRUE(w->lblTimeZone->text().isEmpty());
    w->AutoDTS->setChecked(false);
    // The list position is the number itself: index 99 is saved as "99", and index 0 further down
    // as "00", with two digits.
    w->cboAccess->setCurrentIndex(99);
    w->cboAttempts->setCurrentIndex(0);
    w->DayButtons[0]->setChecked(true);
    w->DayButtons[2]->setChecked(false);
    EXPECT_TRUE(w->cmdApply->isEnabled());
    w->cmdApply->click();
    EXPECT_EQ(tc("Format").toInt(), 0x0C);
    EXPECT_EQ(tc("TrunkAccess").toString(), QStringLiteral("99"));
    EXPECT_EQ(tc("Attempts").toInt(), 1);
    // Button 2 is released and takes away 4, button 0 is pressed and adds 1, which makes 121.
    EXPECT_EQ(tc("DayMask").toInt(), 124 - 4 + 1);
    EXPECT_EQ(tc("Number").toString(), QStringLiteral("00000000000"));
    EXPECT_EQ(tc("TimeHr").toInt(), 7);
    EXPECT_EQ(tc("TimeMin").toInt(), 5);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_TRUE(Ctx().config.DataChanged);

    w->cboOffset->setCurrentIndex(w->cboOffset->findText(QStringLiteral("-5")));
    w->AutoDTS->setChecked(true);
    w->cboAccess->setCurrentIndex(0);
    w->cmdOK->click();
    EXPECT_EQ(tc("Format").toInt(), 197);
    EXPECT_EQ(tc("TrunkAccess").toString(), QStringLiteral("00"));
    EXPECT_FALSE(isOpen("frmTimeClockSynch"));
}

// 128 is the minus sign with an offset of zero. It is shown as 0, and a save caused by an
// unrelated day button writes the byte back as a plain 0.
TEST_F(TimeClockWindow, NegativeZeroReloadsAsZero)
{
    setRow(QStringLiteral("Format=128"));
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboOffset->currentText(), QStringLiteral("0"));
    EXPECT_EQ(w->lblTimeZone->text(), QStringLiteral("(Greenwich Mean Time)"));
    w->DayButtons[7]->setChecked(true);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(tc("Format").toInt(), 0);
    EXPECT_EQ(tc("DayMask").toInt(), 128);
}

TEST_F(TimeClockWindow, TypedNumberWithBlanksSavesZeros)
{
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    main->show();
    QApplication::setActiveWindow(main.get());
    w->AccessNumber->setFocus();
    // The cursor is put in the middle of the mask on purpose: the typed digits must still fill it
    // from the first place on.
    w->AccessNumber->setCursorPosition(5);
    QTest::keyClicks(w->AccessNumber, QStringLiteral("180055"));
    EXPECT_EQ(w->AccessNumber->displayText(), QStringLiteral("1-800-55_-____"));
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(tc("Number").toString(), QStringLiteral("18005500000"));

    w->AccessNumber->clear();
    w->DayButtons[1]->setChecked(true);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(tc("Number").toString(), QStringLiteral("00000000000"));
}

// Opening shows the missing places as blanks and doesn't count as a change. The next save fills
// them with zeros on the right, so 1234567 becomes 12345670000 even though the number was never
// edited.
TEST_F(TimeClockWindow, ShortStoredNumberShowsBlanks)
{
    setRow(QStringLiteral("Number='1234567'"));
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->AccessNumber->displayText(), QStringLiteral("1-234-567-____"));
    EXPECT_FALSE(w->InfoChanged());
    w->DayButtons[1]->setChecked(true);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(tc("Number").toString(), QStringLiteral("12345670000"));
}

TEST_F(TimeClockWindow, InvalidTimeIsRefusedAndNothingWritten)
{
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    for (auto [hour, minute] : {std::pair{"24", "00"}, std::pair{"", "10"}, std::pair{"12", "60"}}) {
        guard.messages.asked.clear();
        w->txtHourDay->setText(QString::fromLatin1(hour));
        w->txtMinDay->setText(QString::fromLatin1(minute));
        // Gives each round a valid edit beside the bad time. After three rounds the button is left
        // pressed, so a partial save would show as a DayMask other than 0.
        w->DayButtons[3]->setChecked(!w->DayButtons[3]->isChecked());
        EXPECT_FALSE(w->SaveData()) << hour << ":" << minute;
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        EXPECT_EQ(guard.messages.asked[0].text,
                  QStringLiteral("A valid Time to Dial must be entered for Time Clock Synchronization."));
        EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid Data"));
        EXPECT_TRUE(w->InfoChanged());
    }
    EXPECT_EQ(tc("TimeHr").toInt(), 23);
    EXPECT_EQ(tc("DayMask").toInt(), 0);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

// None of the three stored values has a list entry, so the lists stay without a selection and the
// save must not replace them. Format still takes the new daylight flag: 13 is 0x0D, and with 0x40
// added it becomes 0x4D.
TEST_F(TimeClockWindow, ListsWithoutASelectionKeepTheStoredValues)
{
    setRow(QStringLiteral("TrunkAccess='abc', Attempts=12, Format=13"));
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboAccess->currentIndex(), -1);
    EXPECT_EQ(w->cboAttempts->currentIndex(), -1);
    EXPECT_EQ(w->cboOffset->currentIndex(), -1);
    EXPECT_TRUE(w->lblTimeZone->text().isEmpty());
    w->AutoDTS->setChecked(true);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(tc("TrunkAccess").toString(), QStringLiteral("abc"));
    EXPECT_EQ(tc("Attempts").toInt(), 12);
    EXPECT_EQ(tc("Format").toInt(), 0x4D);
}

TEST_F(TimeClockWindow, FailedWriteKeepsTheEdits)
{
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    // Set after opening, so that the load works and the write is what fails. The edit must stay
    // pending and DataChanged must stay false, or the user would take it as saved.
    failWrites("TIMECLOCKDIALING");
    guard.allowErrors();
    w->DayButtons[2]->setChecked(true);
    w->cmdApply->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error"));
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(tc("DayMask").toInt(), 0);
}

// As the bar holds negated numbers, lowering its value raises the time: -10 to -11 turns hour 10
// into 11. Before any box has had the focus, it steps the hour.
TEST_F(TimeClockWindow, TheSpinBarStepsTheBoxThatLastHadTheFocus)
{
    setRow(QStringLiteral("TimeHr=10, TimeMin=30"));
    frmTimeClockSynch* w = openIt();
    ASSERT_NE(w, nullptr);
    w->VSDay->setValue(w->VSDay->value() - 1); // the upper arrow raises the number
    EXPECT_EQ(w->txtHourDay->text(), QStringLiteral("11"));
    EXPECT_TRUE(w->InfoChanged());

    main->show();
    QApplication::setActiveWindow(main.get());
    w->txtMinDay->setFocus(Qt::TabFocusReason);
    // Moving on to another widget must not detach the bar from the minutes: it holds -30, and the
    // next step changes 30 to 31 while the hour stays 11.
    w->cboAccess->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->VSDay->value(), -30);
    w->VSDay->setValue(w->VSDay->value() - 1);
    EXPECT_EQ(w->txtMinDay->text(), QStringLiteral("31"));
    EXPECT_EQ(w->txtHourDay->text(), QStringLiteral("11"));
}

} // namespace
} // namespace qmb::test
