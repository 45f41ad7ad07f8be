// The calendar area's windows through the main window's menu: the schedule
// calendar, the event list, the holiday and day/night editors and the
// daylight-saving dialog.
#include "editors/calendar/CalendarFixture.h"

#include "core/Utility.h"
#include "editors/calendar/CalendarClock.h"
#include "editors/calendar/TimeSettings.h"
#include "editors/calendar/ui/CalendarCommands.h"
#include "editors/calendar/ui/frmDST.h"
#include "editors/calendar/ui/frmDayNightTiming.h"
#include "editors/calendar/ui/frmHoliday.h"
#include "editors/calendar/ui/frmSchedDates.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Runs the calendar windows inside a real main window over a new configuration. Tests open a
// window through its menu item, look it up by name with child(), work its widgets directly and
// then read the database with stored() to see what was written.
class CalendarWindows : public CalendarFixture
{
  protected:
    void SetUp() override
    {
        window = std::make_unique<frmMaine>();
        // Registered before the configuration is opened, so code that looks for the main window
        // from here on finds this one.
        Ctx().mainWindow = window.get();
        openConfig();
        // Fixes today at Tuesday, 3 March 2026. The group test relies on that date being selected
        // when the calendar opens.
        SetCalendarClock([] { return QDate(2026, 3, 3); });
        // The first month shown is January 2026, so index 1 in the month arrays is February and
        // index 2 is March.
        exec(QStringLiteral("UPDATE MISC SET SchedStartMonth=1, SchedStartYear=2026"));
        InstallCalendarCommands(*window);
        // Keeps the test window from taking the focus from whatever is active on the desktop, so
        // tests cannot count on real focus changes.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
    }
    void TearDown() override
    {
        // The window and its children go while the fixed date still holds; only then is the date
        // function taken away.
        window.reset();
        SetCalendarClock({});
    }
    void run(const char* item) { window->Item(QString::fromLatin1(item))->trigger(); }
    template <class W> W* child(const char* name)
    {
        // Gives null both when no such window is open and when the one found has another type, so
        // a single null check covers both.
        return dynamic_cast<W*>(FindChildWindow(*window, QString::fromLatin1(name)));
    }
    int openChildren() const { return int(window->Children().size()); }
    // Several rows come back as one string joined by commas, so a result without a comma also
    // shows that a single row matched.
    QString stored(const char* sql) const { return ColumnText(db, QString::fromLatin1(sql)); }

    // Declared before window, so the folder is there before the main window is built and is
    // removed after it is gone.
    ScratchFolder data{"QMB_DATA_DIR"};
    std::unique_ptr<frmMaine> window;
};

TEST_F(CalendarWindows, MenuCommandsOpenTheirWindowsOnce)
{
    for (const char* item : {"mnuSchedDates", "mnuAssignHolidays", "mnuDayNightTiming"}) {
        EXPECT_TRUE(window->HasCommand(QString::fromLatin1(item))) << item;
        run(item);
        // The second trigger must find the window already open; three items run twice still give
        // three children.
        run(item);
    }
    EXPECT_EQ(openChildren(), 3);
    EXPECT_NE(child<frmSchedDates>("frmSchedDates"), nullptr);
    EXPECT_NE(child<frmHoliday>("frmHoliday"), nullptr);
    EXPECT_NE(child<frmDayNightTiming>("frmDayNightTiming"), nullptr);
    // Opening the calendar by direct call must reuse the same window as the menu item does.
    ShowScheduleCalendar(*window);
    EXPECT_EQ(openChildren(), 3);

    ModalDriver driver;
    // The dialog is modal, so run() below does not return until it closes. The step that closes it
    // must therefore be queued, and the driver started, beforehand.
    driver.then(QStringLiteral("frmDST"), [](QWidget* w) { ClickButton(w, "cmdCancel"); });
    driver.start();
    run("mnuAutoDST");
    EXPECT_TRUE(driver.done());
}

TEST_F(CalendarWindows, CalendarWindowShowsTheConfigurationAndRevertsARefusedCheck)
{
    // Changed before the window opens, since the window takes the schedule names from the table as
    // it loads.
    exec(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName='Lunch' WHERE ScheduleNo=3"));
    ShowScheduleCalendar(*window);
    auto* w = child<frmSchedDates>("frmSchedDates");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblSchedules->text(), QStringLiteral("Schedules - (8 max)"));
    // The limit of 8 is on how many schedules can be checked, not on how many are listed. List
    // index 2 is schedule 3.
    ASSERT_EQ(w->lvSchedules->count(), 16);
    EXPECT_EQ(w->lvSchedules->item(2)->text(), QStringLiteral("3 - Lunch"));
    EXPECT_FALSE(w->optGroups->isHidden());
    EXPECT_EQ(w->cmdClearGroup->text(), QStringLiteral("Clear &Group"));
    EXPECT_EQ(w->lblMonth[0]->text(), QStringLiteral("January 2026"));
    EXPECT_TRUE(w->optView->isChecked());
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->AskSave());

    // Tuesday's defaults: eight checks are stored, the ninth is put back.
    w->dayButtons[3]->click();
    // Button 3 stands for Tuesday, as the DTue column below shows. Pressing it leaves view mode,
    // so the checks that follow go to the day's defaults and not to a date.
    EXPECT_TRUE(w->dayButtons[3]->isChecked());
    EXPECT_FALSE(w->optView->isChecked());
    EXPECT_EQ(w->dayButtons[3]->property("imageKey").toString(), QStringLiteral("GreenT"));
    for (int i = 0; i < 8; ++i)
        w->lvSchedules->item(i)->setCheckState(Qt::Checked);
    w->lvSchedules->item(8)->setCheckState(Qt::Checked);
    EXPECT_EQ(w->lvSchedules->item(8)->checkState(), Qt::Unchecked);
    // Each checked schedule holds one bit of a byte: schedule 3 has 4 and schedule 8 has 128. That
    // uses up all eight bits, so the ninth stays 0 in the table as well as unchecked in the list.
    EXPECT_EQ(stored("SELECT DTue FROM SCHEDULEDAYS ORDER BY ScheduleNo"),
              QStringLiteral("1,2,4,8,16,32,64,128,0,0,0,0,0,0,0,0"));
    EXPECT_TRUE(Ctx().config.DataChanged);

    // A new name is only a text change: nothing is stored.
    const QString before = DumpTable(db, QStringLiteral("SCHEDULEDAYS"));
    w->SetScheduleName(3, QString());
    // An empty name also drops the " - " between number and name.
    EXPECT_EQ(w->lvSchedules->item(2)->text(), QStringLiteral("3"));
    w->SetScheduleName(3, QStringLiteral("Assembly"));
    EXPECT_EQ(w->lvSchedules->item(2)->text(), QStringLiteral("3 - Assembly"));
    EXPECT_EQ(DumpTable(db, QStringLiteral("SCHEDULEDAYS")), before);

    // Clicking a plain date returns to view mode with that date selected.
    QTableWidget* feb = w->grdMonth[1];
    emit feb->cellPressed(1, 0); // 1 February 2026, a Sunday
    EXPECT_TRUE(w->optView->isChecked());
    EXPECT_FALSE(w->dayButtons[3]->isChecked());
    EXPECT_EQ(w->Model().SelMonth, 2);
    EXPECT_EQ(w->Model().SelDay, 1);
    // The button's image follows the mode too: GreenT while Tuesday was being edited, YellowT now
    // that view mode is back.
    EXPECT_EQ(w->dayButtons[3]->property("imageKey").toString(), QStringLiteral("YellowT"));
}

TEST_F(CalendarWindows, TheChosenModeOptionShowsItsModesColourTheOthersNone)
{
    ShowScheduleCalendar(*window);
    auto* w = child<frmSchedDates>("frmSchedDates");
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    // The colour of a spot of the option's background, right of its text.
    auto background = [](QRadioButton* option) {
        // Two pixels in from the right edge at half height, clear of the text and of the button's
        // round mark.
        const QImage picture = option->grab().toImage();
        return QColor(picture.pixel(picture.width() - 2, picture.height() / 2));
    };
    // Taken while view mode is chosen, so this is the colour of an option that is not selected.
    const QColor face = background(w->optGroups);
    struct Case {
        QRadioButton* option;
        QColor colour;
    };
    const Case cases[] = {{w->optView, QColor(192, 192, 255)},
                          {w->optGroups, QColor(255, 192, 128)},
                          {w->optHoliday, QColor(128, 255, 255)}};
    for (const Case& c : cases) {
        c.option->click();
        QApplication::processEvents();
        // All three options are looked at after every click, which also proves that the option
        // chosen before has lost its colour.
        for (const Case& other : cases)
            EXPECT_EQ(background(other.option), other.option == c.option ? other.colour : face)
                << other.option->objectName().toStdString() << " with " << c.option->objectName().toStdString()
                << " chosen";
    }
}

TEST_F(CalendarWindows, GroupModeAndTheEventList)
{
    // Gives the event list one event to show; it must be stored before the list is opened below.
    exec(QStringLiteral(
        "INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration, ERelays) VALUES (0, 7, 5, 1, 0, 0)"));
    ShowScheduleCalendar(*window);
    auto* w = child<frmSchedDates>("frmSchedDates");
    ASSERT_NE(w, nullptr);
    w->optGroups->click();
    EXPECT_TRUE(w->optGroups->isChecked());
    EXPECT_FALSE(w->optView->isChecked());
    // 3 March (selected as today) and 5 March form group 1.
    emit w->grdMonth[2]->cellPressed(1, 4);
    EXPECT_EQ(stored("SELECT DateNum FROM SCHEDULEDATES WHERE GroupNum=1"),
              QStringLiteral("%1,%2").arg(GetDateNum(3, 3)).arg(GetDateNum(3, 5)));
    QTableWidgetItem* cell = w->grdMonth[2]->item(1, 4);
    EXPECT_EQ(cell->text(), QStringLiteral("5"));
    // The same colour that the group option shows when it is chosen.
    EXPECT_EQ(cell->background().color(), QColor(255, 192, 128));
    EXPECT_TRUE(cell->font().bold());
    w->lvSchedules->item(0)->setCheckState(Qt::Checked);
    // In group mode a check goes to the group's own row: the first schedule is bit 1 of Byte1.
    EXPECT_EQ(stored("SELECT Byte1 FROM SCHEDULEGROUPS WHERE GroupNum=1"), QStringLiteral("1"));

    QString caption;
    // The starting values are ones the checks below would refuse, so the test fails if the dialog
    // step does not run.
    int rows = -1;
    bool upDown = true;
    ModalDriver driver;
    driver.then(QStringLiteral("frmSchedDetails"), [&](QWidget* d) {
        // Copied out here because the dialog is closed, and may be gone, by the time the checks
        // run.
        caption = d->windowTitle();
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("grdSched"));
        rows = grid->rowCount();
        upDown = grid->verticalScrollBar()->isVisible();
        d->close();
    });
    driver.start();
    // Returns only after the queued step has closed the list.
    w->cmdEventList->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(caption, QStringLiteral("Event List - March 5"));
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(upDown) << "one row shows no scroll bar up and down";

    // Clear All asks first; No keeps everything.
    guard.messages.answers = {MsgAnswer::No};
    w->cmdClearAll->click();
    EXPECT_EQ(stored("SELECT count(*) FROM SCHEDULEDATES WHERE GroupNum=1"), QStringLiteral("2"));
    guard.messages.answers = {MsgAnswer::Yes};
    w->cmdClearAll->click();
    // Counts dates in any group, as Clear All is not limited to group 1.
    EXPECT_EQ(stored("SELECT count(*) FROM SCHEDULEDATES WHERE GroupNum<>0"), QStringLiteral("0"));
    EXPECT_TRUE(w->optView->isChecked());
}

TEST_F(CalendarWindows, HolidayWindowLoadsSortedAndAppliesWithEscape)
{
    // The three dates sit in rows 3, 9 and 15, out of calendar order and with gaps. The window
    // must sort them by date and show them in its first three lines.
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=12, HDay=25 WHERE HolidayNo=3"));
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=1, HDay=1 WHERE HolidayNo=9"));
    exec(QStringLiteral("UPDATE HOLIDAYLIST SET HMonth=7, HDay=4 WHERE HolidayNo=15"));
    run("mnuAssignHolidays");
    auto* w = child<frmHoliday>("frmHoliday");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Holidays"));
    EXPECT_EQ(w->txtMonth[0]->text() + w->txtDay[0]->text(), QStringLiteral("0101"));
    EXPECT_EQ(w->txtMonth[1]->text() + w->txtDay[1]->text(), QStringLiteral("0704"));
    EXPECT_EQ(w->txtMonth[2]->text() + w->txtDay[2]->text(), QStringLiteral("1225"));
    EXPECT_TRUE(w->chkEnable[2]->isChecked());
    EXPECT_FALSE(w->chkEnable[3]->isChecked());
    EXPECT_FALSE(w->txtMonth[3]->isEnabled());
    // Filling the boxes during loading must not count as an edit, or closing an untouched window
    // would ask to save.
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->cmdApply->isEnabled());

    // Escape without edits does nothing.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(Ctx().config.DataChanged);

    w->chkEnable[3]->setChecked(true);
    EXPECT_TRUE(w->txtMonth[3]->isEnabled());
    // Only the month is typed. The day stored further down is 1, so enabling the line has supplied
    // a day by itself.
    w->txtMonth[3]->setText(QStringLiteral("05"));
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(w->cmdApply->isEnabled());
    QTest::keyClick(w, Qt::Key_Escape); // Apply: stored, still open
    EXPECT_EQ(stored("SELECT HMonth || '/' || HDay FROM HOLIDAYLIST WHERE HMonth<>0 ORDER BY HMonth, HDay"),
              QStringLiteral("1/1,5/1,7/4,12/25"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_FALSE(w->cmdApply->isEnabled());
    // Escape acts as Apply here and not as Cancel, so the edits are written and the window is
    // still there.
    EXPECT_NE(child<frmHoliday>("frmHoliday"), nullptr);

    // Closing with edits asks; Cancel keeps the window open, No discards.
    w->chkEnable[0]->setChecked(false);
    guard.messages.answers = {MsgAnswer::Cancel};
    // The close goes to the window's frame in the main window, the same way a user would close it.
    w->parentWidget()->close();
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Accept changes to Holidays?"));
    // This flag is how the rest of the program learns that closing was refused.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    ASSERT_NE(child<frmHoliday>("frmHoliday"), nullptr);
    guard.messages.answers = {MsgAnswer::No};
    w->parentWidget()->close();
    // Lets the close finish before the window is looked up again.
    QApplication::processEvents();
    EXPECT_EQ(child<frmHoliday>("frmHoliday"), nullptr);
    // Four, not three: the line unchecked above was discarded with the window and its date is
    // still stored.
    EXPECT_EQ(stored("SELECT count(*) FROM HOLIDAYLIST WHERE HMonth<>0"), QStringLiteral("4"));
}

TEST_F(CalendarWindows, HolidayWindowEnterIsOkAndAFailedCheckKeepsTheWindow)
{
    run("mnuAssignHolidays");
    auto* w = child<frmHoliday>("frmHoliday");
    ASSERT_NE(w, nullptr);
    w->chkEnable[0]->setChecked(true);
    w->txtMonth[0]->setText(QStringLiteral("02"));
    w->txtDay[0]->setText(QStringLiteral("29")); // 2026 is no leap year
    QTest::keyClick(w, Qt::Key_Return);
    // The failed check must come before any write and leave the edits in place, so that changing
    // the day to 28 is enough for the next Enter to succeed.
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Invalid Data"));
    ASSERT_NE(child<frmHoliday>("frmHoliday"), nullptr);
    EXPECT_TRUE(w->InfoChanged());
    w->txtDay[0]->setText(QStringLiteral("28"));
    // w may still be used here only because the refused OK left the window open; after this Enter
    // it may be gone.
    QTest::keyClick(w, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(child<frmHoliday>("frmHoliday"), nullptr);
    EXPECT_EQ(stored("SELECT HMonth || '/' || HDay FROM HOLIDAYLIST WHERE HMonth<>0"), QStringLiteral("2/28"));
}

TEST_F(CalendarWindows, DayNightWindowRefusesEqualTimesAndStoresInPlace)
{
    run("mnuDayNightTiming");
    auto* w = child<frmDayNightTiming>("frmDayNightTiming");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->focusWidget(), w->txtHourDay[0]) << "the window opens on its first box, not on OK";
    EXPECT_EQ(w->txtHourDay[0]->text(), QStringLiteral("07"));
    EXPECT_EQ(w->txtHourNight[7]->text(), QStringLiteral("18"));
    // The whole table is kept for comparison, so a partial write to another day would be noticed
    // too.
    const QString before = DumpTable(db, QStringLiteral("DAYNIGHTTIMES"));
    // Makes Sunday's night time 07:00, equal to its day time.
    w->txtHourNight[0]->setText(QStringLiteral("07"));
    w->txtMinNight[0]->setText(QStringLiteral("00"));
    w->cmdOK->click();
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Day and night times for a day must be different."));
    EXPECT_EQ(DumpTable(db, QStringLiteral("DAYNIGHTTIMES")), before);
    ASSERT_NE(child<frmDayNightTiming>("frmDayNightTiming"), nullptr);
    w->txtMinNight[0]->setText(QStringLiteral("30"));
    w->cmdApply->click();
    // Day=0 selects the night row, as 7:30 is the night time just set. One value without a comma
    // means the row was updated and no second one added.
    EXPECT_EQ(stored("SELECT Hour || ':' || Minute FROM DAYNIGHTTIMES WHERE Day=0 AND Desc='Sun'"),
              QStringLiteral("7:30"));
    // Cancel closes without telling the main window that an unload was refused.
    Ctx().config.UnloadCancelled = false;
    w->cmdCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(child<frmDayNightTiming>("frmDayNightTiming"), nullptr);
    EXPECT_FALSE(Ctx().config.UnloadCancelled);
    // Cancel does not take back what Apply has already stored.
    EXPECT_EQ(stored("SELECT Hour || ':' || Minute FROM DAYNIGHTTIMES WHERE Day=0 AND Desc='Sun'"),
              QStringLiteral("7:30"));
}

TEST_F(CalendarWindows, DaylightSavingDialogStoresOnOkOnly)
{
    // Starts from the disabled setting, for which the list offers three choices; the unknown
    // method appears only when the stored values call for it, as in the second part.
    exec(QStringLiteral("UPDATE MISC SET DSTSPMonth=0, DSTSPDay=0"));
    QStringList offered;
    ModalDriver driver;
    driver.then(QStringLiteral("frmDST"), [&](QWidget* d) {
        auto* list = d->findChild<QComboBox*>(QStringLiteral("cboDST"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        // Looked up by the mode's constant, so the test does not depend on the order of the list.
        list->setCurrentIndex(list->findData(kDst2007));
        EXPECT_TRUE(d->findChild<QLabel*>(QStringLiteral("lblDST"))->isVisibleTo(d));
        ClickButton(d, "cmdOK");
    });
    driver.start();
    run("mnuAutoDST");
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(offered, (QStringList{"Disabled", "Enabled Using Manual Dates", "Enabled Using 2007 Based Method"}));
    // The 2007 method is kept as 255, which is no real month, with 1 as the day. With 255 and day
    // 0 the dialog shows the unknown method.
    EXPECT_EQ(stored("SELECT DSTSPMonth || '/' || DSTSPDay FROM MISC"), QStringLiteral("255/1"));
    EXPECT_TRUE(Ctx().config.DataChanged);

    // Mode 5: OK after a change of mind marks the configuration changed, writes nothing.
    Ctx().config.CurFileVersion = kVer5_08;
    exec(QStringLiteral("UPDATE MISC SET DSTSPMonth=255, DSTSPDay=0"));
    Ctx().config.DataChanged = false;
    ModalDriver second;
    second.then(QStringLiteral("frmDST"), [&](QWidget* d) {
        auto* list = d->findChild<QComboBox*>(QStringLiteral("cboDST"));
        EXPECT_EQ(list->currentText(), QStringLiteral("Enabled Using Unknown Method"));
        // Moving away and back leaves the original choice selected but has still changed the
        // selection on the way.
        list->setCurrentIndex(0);
        list->setCurrentIndex(list->findData(kDstUnknown));
        ClickButton(d, "cmdOK");
    });
    second.start();
    run("mnuAutoDST");
    EXPECT_TRUE(second.done());
    EXPECT_EQ(stored("SELECT DSTSPMonth || '/' || DSTSPDay FROM MISC"), QStringLiteral("255/0"));
    EXPECT_TRUE(Ctx().config.DataChanged);

    // Manual dates in the wrong order keep the dialog open until Cancel.
    Ctx().config.DataChanged = false;
    ModalDriver third;
    third.then(QStringLiteral("frmDST"), [&](QWidget* d) {
        auto* dst = static_cast<frmDST*>(d);
        dst->cboDST->setCurrentIndex(dst->cboDST->findData(kDstManual));
        // Index 0 is spring and index 1 is fall, so October before March breaks the required
        // order.
        dst->txtMonth[0]->setText(QStringLiteral("10"));
        dst->txtMonth[1]->setText(QStringLiteral("03"));
        ClickButton(d, "cmdOK");
        EXPECT_TRUE(d->isVisible());
        // Without this the modal dialog would stay open and run() would not return.
        ClickButton(d, "cmdCancel");
    });
    third.start();
    run("mnuAutoDST");
    EXPECT_TRUE(third.done());
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("Fall date must come after spring date."));
    EXPECT_EQ(stored("SELECT DSTSPMonth || '/' || DSTSPDay FROM MISC"), QStringLiteral("255/0"));
    // The flag was cleared before the dialog opened, so neither the refused OK nor Cancel has
    // marked the configuration as changed.
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(CalendarWindows, TheHourHintLeavesTheStatusLineWithTheDialog)
{
    auto* status = window->findChild<QLabel*>(QStringLiteral("sbPanel1"));
    ASSERT_NE(status, nullptr);
    QString shown;
    ModalDriver driver;
    driver.then(QStringLiteral("frmDST"), [&](QWidget* d) {
        auto* dst = static_cast<frmDST*>(d);
        dst->cboDST->setCurrentIndex(dst->cboDST->findData(kDstManual));
        // Sent directly because the main window is shown without being activated, so a real focus
        // change might not arrive.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(dst->txtHour[1], &in);
        // Read while the dialog is open, since the hint is gone once it closes.
        shown = status->text();
        ClickButton(d, "cmdCancel");
    });
    driver.start();
    run("mnuAutoDST");
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(shown, QStringLiteral("Time must be between 02:00 and 22:00."));
    EXPECT_EQ(status->text(), QStringLiteral("Ready"));
}

} // namespace
