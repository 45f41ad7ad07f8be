// The Schedules window, its grid and event commands, the event dialog and
// the Copy Events window, opened from the main window's menu.
#include "ScheduleFixture.h"

#include "core/StoreEdits.h"
#include "editors/calendar/ui/frmSchedDates.h"
#include "core/ui/RowTabBar.h"
#include "editors/schedules/ui/ScheduleCommands.h"
#include "editors/schedules/ui/frmCopyEvents.h"
#include "editors/schedules/ui/frmSchedEvents.h"
#include "editors/schedules/ui/frmScheds.h"
#include "fileset/files/NamesFile.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "startup/Settings.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace qmb::test
{
namespace
{

class SchedulesWindow : public ScheduleFixture
{
  protected:
    void SetUp() override
    {
        // The main window is registered in both places before a test opens anything, because the
        // schedule windows are opened through it.
        main = std::make_unique<frmMaine>();
        Ctx().mainWindow = main.get();
        SetMainWindow(main.get());
    }
    void TearDown() override
    {
        // The child windows are closed while the main window still exists; it is destroyed after
        // that, and the registered pointer is cleared last.
        main->closeAllForms(0, false, false);
        main.reset();
        SetMainWindow(nullptr);
    }
    // The order matters: the configuration is opened first, the schedule commands are installed
    // next, and then the menu command can create the window. The result is null when no such
    // window came up. Events added before this call are kept and shown.
    frmScheds* open(Single version = kVer5_08)
    {
        openConfig(version);
        InstallScheduleCommands(*main);
        main->RunMenuCommand(QStringLiteral("mnuSchedEvents"));
        return dynamic_cast<frmScheds*>(FindChildWindow(*main, QStringLiteral("frmScheds")));
    }
    // The schedule window sits inside an MDI subwindow. Closing, minimising and restoring go
    // through that parent.
    QMdiSubWindow* sub(frmScheds* w) const { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    /// Answers the next event dialog with a time and an action code (and a duration code for tones).
    static void answerDialog(ModalDriver& driver, const QString& time, int action, int duration = -1)
    {
        driver.then(QStringLiteral("frmSchedEvents"), [=](QWidget* d) {
            auto* dlg = static_cast<frmSchedEvents*>(d);
            // "06:00" is split into "06" and, from position 3, "00".
            dlg->txtHour->setText(time.left(2));
            dlg->txtMin->setText(time.mid(3, 2));
            // Entries are found by their code, not by position, because the list's contents depend
            // on the format and the cards.
            dlg->cboAction->setCurrentIndex(dlg->cboAction->findData(action));
            if (duration >= 0)
                dlg->cboDuration->setCurrentIndex(dlg->cboDuration->findData(duration));
            ClickButton(d, "cmdOK");
        });
    }
    static QString times(frmScheds* w)
    {
        QStringList out;
        // Row 0 is the header, so events start at row 1 and an empty grid gives an empty text.
        for (int r = 1; r < w->GridRows(); ++r)
            out << w->CellText(r, 0);
        return out.join(QLatin1Char(','));
    }

    // Declared before the main window, so it is destroyed after it.
    ScratchFolder data_{"QMB_DATA_DIR"};
    std::unique_ptr<frmMaine> main;
};

TEST_F(SchedulesWindow, LegacyFormatHasEightSchedulesWithWeekdays)
{
    frmScheds* w = open(kVer4_01);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Schedule Events"));
    EXPECT_EQ(w->SSTab1->count(), 8);
    EXPECT_FALSE(w->frameDays->isHidden());
    EXPECT_TRUE(w->cmdView->isHidden());
    // 8 groups and the 6 other columns.
    EXPECT_EQ(w->grdSched->columnCount(), 14);
    EXPECT_EQ(w->SSTab1->tabText(0), QStringLiteral("Schedule 1"));
    EXPECT_EQ(w->frameEvents->title(), QStringLiteral("Events - ( 0 Events Present )"));

    // Name and weekdays typed on tab 3 are stored on the tab switch.
    w->SSTab1->setCurrentIndex(2);
    w->txtName->setText(QStringLiteral("  Day   Shift "));
    // click() sends the clicked signal as a user's click does, which setChecked() would not.
    w->chkDays[0]->click(); // Sunday
    w->chkDays[7]->click(); // Holiday
    EXPECT_TRUE(w->InfoChanged());
    // Leaving the tab is what stores the edit. Tab index 2 is schedule 3, so the ticked days hold
    // 1 << 2 = 4.
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(col(QStringLiteral("SELECT SchedName||','||DSun||','||DMon||','||DHol FROM SCHEDULEDAYS WHERE "
                                 "ScheduleNo=3")),
              "Day Shift,4,0,4");
    EXPECT_EQ(w->SSTab1->tabText(2), QStringLiteral("3 - Day Shift"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    w->SSTab1->setCurrentIndex(2);
    // Coming back loads the stored name, so the box shows it without the extra spaces that were
    // typed.
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Day Shift"));
    EXPECT_TRUE(w->chkDays[7]->isChecked());

    // Switching without an edit writes nothing.
    Ctx().config.DataChanged = false;
    // Each switch fills the name and the weekday boxes from the tables. Filling them must not
    // count as an edit, or these two switches would mark the configuration as changed.
    w->SSTab1->setCurrentIndex(5);
    w->SSTab1->setCurrentIndex(2);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(SchedulesWindow, NamesAreShownAndTypedInTheControllersCodePage)
{
    frmScheds* w = open(kVer5_08);
    ASSERT_NE(w, nullptr);
    // A name as the names file's bytes 0x92 and 0x80 are read.
    const QString read = QString::fromUtf8("O\u2019BRIEN \u20ac 5");
    // Written straight to the table, past the checks of the name box.
    db.exec(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName=? WHERE ScheduleNo=2"), {read});
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(w->txtName->text(), read);

    // Typed: what the code page lacks is refused as it is typed.
    w->SSTab1->setCurrentIndex(2);
    w->txtName->setFocus();
    TypeText(w->txtName, QString::fromUtf8("O\u2019Brien\u65e5 \u20ac5\u2603"));
    // The two characters missing from the code page are dropped one by one, and the text around
    // them stays.
    EXPECT_EQ(w->txtName->text(), QString::fromUtf8("O\u2019Brien \u20ac5"));
    // The switch stores the typed name, which the names file written below needs.
    w->SSTab1->setCurrentIndex(0);
    QByteArray names;
    ASSERT_TRUE(WriteNamesFile(names, Ctx().config.CurSystemType, kVer5_08));
    // The file is one byte followed by names of 15 bytes padded with spaces, so schedule 2 starts
    // at 1 + 15 = 16 and schedule 3 at 31. Octal 222 is the byte 0x92.
    EXPECT_EQ(names.mid(1 + 15, 15), QByteArray("O\222BRIEN \x80 5").leftJustified(15, ' '));
    // The euro byte is written in octal here because an octal escape ends after three digits. A
    // hex escape would take the following 5 as another digit.
    EXPECT_EQ(names.mid(1 + 2 * 15, 15), QByteArray("O\222Brien \2005").leftJustified(15, ' '));
}

TEST_F(SchedulesWindow, EnhancedFormatHasSixteenSchedulesAndTheCalendarButton)
{
    frmScheds* w = open(kVer5_08);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SSTab1->count(), 16);
    // In this format the weekdays belong to the calendar, so its button takes the place of the
    // weekday boxes.
    EXPECT_TRUE(w->frameDays->isHidden());
    EXPECT_FALSE(w->cmdView->isHidden());
    EXPECT_TRUE(w->cmdView->isEnabled()) << "the calendar button opens the schedule calendar";
    EXPECT_EQ(w->cmdView->toolTip(), QStringLiteral("View Schedule Dates"));
    // 72 groups and the 6 other columns.
    EXPECT_EQ(w->grdSched->columnCount(), 78);
    // A second menu command brings the same window forward, on its tab.
    w->SSTab1->setCurrentIndex(4);
    // The tab is moved off the first one beforehand, so a window that was rebuilt or reset would
    // show up here.
    main->RunMenuCommand(QStringLiteral("mnuSchedEvents"));
    EXPECT_EQ(main->Children().size(), 1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 4);
}

TEST_F(SchedulesWindow, AFailedStoreKeepsTheEditAndSaysSoOnce)
{
    frmScheds* w = open(kVer5_08);
    guard.allowErrors();
    // Names are stored by updating rows that already exist, so the failure has to be set on UPDATE
    // instead of the default INSERT.
    failWrites("SCHEDULEDAYS", "UPDATE");
    w->txtName->setText(QStringLiteral("Lost?"));
    EXPECT_FALSE(w->SaveData());
    // The edit still counts as unsaved after the failure, so it can be stored again later.
    EXPECT_TRUE(w->InfoChanged());
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error"));
    // The window still closes.
    sub(w)->close();
    // Pending events are handled first, so that the closing is finished before the window is
    // looked up.
    QCoreApplication::processEvents();
    EXPECT_EQ(FindChildWindow(*main, QStringLiteral("frmScheds")), nullptr);
}

TEST_F(SchedulesWindow, AFailedStoreOnATabSwitchKeepsTheTabAndTheTypedName)
{
    frmScheds* w = open(kVer5_08);
    guard.allowErrors();
    // Schedule 6 gets an event so that the grid would show 07:15 if it had moved on to the refused
    // tab.
    addEvent(5, ev(7, 15));
    w->SSTab1->setCurrentIndex(2);
    failWrites("SCHEDULEDAYS", "UPDATE");
    w->txtName->setText(QStringLiteral("Kept"));
    w->SSTab1->setCurrentIndex(5);
    // Comparing the whole list also proves that going back to the old tab does not try the store,
    // and report it, a second time.
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
    EXPECT_EQ(w->SSTab1->currentIndex(), 2);
    EXPECT_EQ(w->CurrentSchedule(), 2);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Kept"));
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_EQ(times(w), QString()) << "the grid still shows schedule 3";

    // Closing still closes, and says the edits were not stored.
    guard.messages.asked.clear();
    sub(w)->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(FindChildWindow(*main, QStringLiteral("frmScheds")), nullptr);
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreLostText()});
}

TEST_F(SchedulesWindow, AddEditAndDeleteThroughTheDialog)
{
    // The rows are written before the window opens, so its first load of the grid has to show
    // them.
    addEvent(0, ev(5, 0));
    addEvent(0, ev(7, 0));
    addEvent(0, ev(8, 0, 2, 5));
    addEvent(0, ev(9, 0, 6, 10));
    frmScheds* w = open(kVer5_08);
    ASSERT_EQ(times(w), QStringLiteral("05:00,07:00,08:00,09:00"));

    ModalDriver driver;
    answerDialog(driver, QStringLiteral("06:00"), 5, 9);
    answerDialog(driver, QStringLiteral("08:00"), 6, 12);
    // The dialog is modal, so cmdAdd_Click does not return until it is answered. The driver must
    // be running before the click.
    driver.start();
    w->cmdAdd_Click();
    w->cmdAdd_Click();
    // Checks that both queued answers were used, so neither Add went by without its dialog.
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(times(w), QStringLiteral("05:00,06:00,07:00,08:00,09:00"));
    // 06:00 is a new minute and 08:00 is in use, so two Adds raise the count from 4 to 5 only.
    EXPECT_EQ(events(0), 5);
    EXPECT_EQ(col(QStringLiteral("SELECT EEvent||'/'||EDuration FROM EVENTS WHERE EventNo=0 AND EHour=8")), "6/12");
    EXPECT_EQ(w->CellText(w->TimeExists(QStringLiteral("08:00")), 2), QStringLiteral("12 sec"));

    // 08:00 moved onto the used 09:00: one event fewer.
    w->SetCurrentRow(w->TimeExists(QStringLiteral("08:00")));
    ModalDriver edit;
    edit.then(QStringLiteral("frmSchedEvents"), [](QWidget* d) {
        auto* dlg = static_cast<frmSchedEvents*>(d);
        // The dialog must open with the values of the chosen row, here those the second Add wrote.
        EXPECT_EQ(dlg->txtHour->text(), QStringLiteral("08"));
        EXPECT_EQ(dlg->cboAction->currentData().toInt(), 6);
        dlg->txtHour->setText(QStringLiteral("09"));
        ClickButton(d, "cmdOK");
    });
    edit.start();
    w->cmdEdit_Click();
    ASSERT_TRUE(edit.done());
    EXPECT_EQ(events(0), 4);
    EXPECT_EQ(times(w), QStringLiteral("05:00,06:00,07:00,09:00"));
    EXPECT_EQ(col(QStringLiteral("SELECT EEvent FROM EVENTS WHERE EventNo=0 AND EHour=9")), "6");

    // An edit that changes nothing writes nothing.
    Ctx().config.DataChanged = false;
    w->SetCurrentRow(1);
    ModalDriver same;
    same.then(QStringLiteral("frmSchedEvents"), [](QWidget* d) { ClickButton(d, "cmdOK"); });
    same.start();
    w->cmdEdit_Click();
    ASSERT_TRUE(same.done());
    EXPECT_FALSE(Ctx().config.DataChanged);

    // A cancelled Add writes nothing.
    ModalDriver cancel;
    cancel.then(QStringLiteral("frmSchedEvents"), [](QWidget* d) { ClickButton(d, "cmdCancel"); });
    cancel.start();
    w->cmdAdd_Click();
    ASSERT_TRUE(cancel.done());
    EXPECT_EQ(events(0), 4);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(SchedulesWindow, AFailedTimeEditKeepsTheOldEvent)
{
    addEvent(0, ev(8, 0, 2, 5));
    frmScheds* w = open(kVer5_08);
    guard.allowErrors();
    // Set after the first event is in, because it blocks inserts into the table from here on.
    failWrites("EVENTS");
    w->SetCurrentRow(1);
    ModalDriver edit;
    edit.then(QStringLiteral("frmSchedEvents"), [](QWidget* d) {
        static_cast<frmSchedEvents*>(d)->txtHour->setText(QStringLiteral("10"));
        ClickButton(d, "cmdOK");
    });
    edit.start();
    w->cmdEdit_Click();
    ASSERT_TRUE(edit.done());
    // The table and the grid must agree after the failure: 08:00 stays in both and 10:00 appears
    // in neither.
    EXPECT_EQ(col(QStringLiteral("SELECT EHour FROM EVENTS WHERE EventNo=0")), "8");
    EXPECT_EQ(times(w), QStringLiteral("08:00"));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text,
              QStringLiteral("Errors occurred and the event may not have been correctly modified."));
}

TEST_F(SchedulesWindow, DeleteTakesTheSelectedRowsEitherWay)
{
    fill(0, 10);
    frmScheds* w = open(kVer5_08);
    const int last = w->grdSched->columnCount() - 1;
    // Rows 3 to 7, dragged upwards (the current row is the top one).
    w->grdSched->setCurrentCell(6, 0);
    // The widget counts its rows without the header, so 2 to 6 here are rows 3 to 7 of CellText
    // and hold 00:02 to 00:06.
    w->grdSched->setRangeSelected(QTableWidgetSelectionRange(2, 0, 6, last), true);
    // NoUpdate moves the current cell without touching the selection; otherwise the range just set
    // could be lost.
    w->grdSched->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    w->cmdDelete_Click();
    EXPECT_EQ(events(0), 5);
    EXPECT_EQ(times(w), QStringLiteral("00:00,00:01,00:07,00:08,00:09"));
    // Downwards, with the Delete key.
    w->grdSched->clearSelection();
    w->grdSched->setCurrentCell(1, 0);
    // Five events are left, and widget rows 1 to 3 now hold 00:01, 00:07 and 00:08.
    w->grdSched->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, last), true);
    QTest::keyClick(w->grdSched, Qt::Key_Delete);
    EXPECT_EQ(times(w), QStringLiteral("00:00,00:09"));
    EXPECT_TRUE(guard.messages.asked.empty()) << "no question before deleting";
    // SetCurrentRow counts the header as row 0, so row 1 is the first event. After the first
    // delete the remaining event moves up into that row.
    w->SetCurrentRow(1);
    w->cmdDelete_Click();
    w->SetCurrentRow(1);
    w->cmdDelete_Click();
    // The header row is still counted, so an empty grid has one row.
    EXPECT_EQ(w->GridRows(), 1);
    EXPECT_EQ(w->frameEvents->title(), QStringLiteral("Events - ( 0 Events Present )"));
}

TEST_F(SchedulesWindow, LimitsDisableAddAndRefuseIt)
{
    fill(0, 255);
    frmScheds* w = open(kVer5_08);
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    fill(1, 255);
    fill(2, 255);
    // 255 + 255 + 255 + 259 = 1024, the system's limit. fill() writes rows directly, so it can go
    // past the 255 of one schedule.
    fill(3, 259);
    // Schedule 5 is empty, so it is the total alone that disables Add here.
    w->SSTab1->setCurrentIndex(4);
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    // Calling the handler directly goes past the disabled button and shows that the command checks
    // the limits itself.
    w->cmdAdd_Click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Schedules Full"));
}

TEST_F(SchedulesWindow, GridShowsRelayEventsAndTones)
{
    // For action 131 the value 1 is the 0-based relay number, shown as 2. For the tone below the
    // value 2 is the priority.
    EventRecord relay = ev(7, 5, 131, 255, 1, 0);
    addEvent(0, relay);
    EventRecord tone = ev(7, 6, 2, 0, 2, 0x01);
    // Bit 7 of byte 8 is group 72, the last group column, while bit 0 of byte 0 is group 1.
    tone.groups[8] = 0x80;
    addEvent(0, tone);
    frmScheds* w = open(kVer5_08);
    const GridColumns& c = w->Columns();
    EXPECT_EQ(w->CellText(1, 1), QStringLiteral("131 - Card 4 Relay"));
    EXPECT_EQ(w->CellText(1, 2), QStringLiteral("On"));
    EXPECT_EQ(w->CellText(1, c.relay), QStringLiteral("2"));
    EXPECT_EQ(w->CellText(1, c.priority), QString());
    EXPECT_EQ(w->CellText(2, 2), QStringLiteral("Off"));
    EXPECT_EQ(w->CellText(2, c.priority), QStringLiteral("2"));
    EXPECT_FALSE(w->CellText(2, c.firstGroup).isEmpty());
    EXPECT_FALSE(w->CellText(2, c.lastGroup).isEmpty());
    // The neighbour of a marked group stays empty, so the marks are not shifted or spread.
    EXPECT_TRUE(w->CellText(2, c.firstGroup + 1).isEmpty());
}

TEST_F(SchedulesWindow, CopyEventsReloadsTheShownSchedule)
{
    addEvent(1, ev(8, 0));
    addEvent(1, ev(12, 0));
    frmScheds* w = open(kVer5_08);
    ModalDriver driver;
    driver.then(QStringLiteral("frmCopyEvents"), [](QWidget* d) {
        auto* dlg = static_cast<frmCopyEvents*>(d);
        // Just one schedule holds events, so the source list has one entry, while the target list
        // offers all 16.
        EXPECT_EQ(dlg->cboFrom->count(), 1);
        EXPECT_EQ(dlg->cboTo->count(), 16);
        // The window is proposed from the source's first event, 08:00, to its last, 12:00.
        EXPECT_EQ(dlg->txtHour[0]->text(), QStringLiteral("08"));
        EXPECT_EQ(dlg->txtHour[1]->text(), QStringLiteral("12"));
        ClickButton(d, "cmdCopy"); // to schedule 1, the shown one
        // The dialog stays open after a copy, so it needs its own click to close.
        ClickButton(d, "cmdClose");
    });
    driver.start();
    w->cmdCopy_Click();
    ASSERT_TRUE(driver.done());
    // The target is the schedule on show, so its grid must be loaded again without a tab switch.
    EXPECT_EQ(times(w), QStringLiteral("08:00,12:00"));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text,
              QStringLiteral("All selected events were successfully copied from Schedule 2 to Schedule 1."));
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(SchedulesWindow, ArchiveAndLoadBack)
{
    addEvent(0, ev(8, 0));
    addEvent(0, ev(9, 0, 128, 255, 0, 0)); // slot 1 has no relays: dropped on load
    db.exec(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName='Bells' WHERE ScheduleNo=1"));
    frmScheds* w = open(kVer5_08);
    QTemporaryDir dir;
    QString proposed;
    QStringList titles;
    // Stands in for the platform's file dialog and notes each call. It holds the locals above by
    // reference, so it must not be called once the test body has ended.
    w->PickFile = [&](bool save, const QString& title, const QString& def) {
        titles << (save ? QStringLiteral("save:") : QStringLiteral("load:")) + title;
        if (save)
            proposed = def;
        return dir.filePath(QStringLiteral("Bells.usr"));
    };
    // No archive exists yet, so what this load reports is cleared before the messages are counted.
    w->cmdLoad_Click(); // before any archive: the platform's own title
    guard.messages.asked.clear();
    w->cmdArchive_Click();
    // The proposed file name is the schedule's name with the archive's extension.
    EXPECT_EQ(proposed, QStringLiteral("Bells.usr"));
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Schedule Saved"));
    main->show(); // the calendar fills its list when it shows
    ShowScheduleCalendar(*main);
    frmSchedDates* cal = OpenScheduleCalendar(*main);
    ASSERT_NE(cal, nullptr);
    ASSERT_GT(cal->lvSchedules->count(), 3);
    // The space after the number keeps 1 from matching 10 to 16. A schedule that is not listed
    // gives an empty text.
    const auto calendarEntry = [&](int scheduleNo) {
        for (int i = 0; i < cal->lvSchedules->count(); ++i)
            if (cal->lvSchedules->item(i)->text().startsWith(QString::number(scheduleNo) + QStringLiteral(" ")))
                return cal->lvSchedules->item(i)->text();
        return QString();
    };
    EXPECT_EQ(calendarEntry(4), QString()) << "schedule 4 has no name yet";
    // The archive of schedule 1 is loaded into schedule 4, so its events and name must take on the
    // new schedule's number.
    w->SSTab1->setCurrentIndex(3);
    w->cmdLoad_Click();
    EXPECT_EQ(titles, (QStringList{"load:", "save:Archive", "load:Archive"}));
    // Slot 1 holds a talkback card, so the 09:00 relay event is left out and reported as
    // discarded.
    EXPECT_EQ(times(w), QStringLiteral("08:00"));
    EXPECT_EQ(w->SSTab1->tabText(3), QStringLiteral("4 - Bells"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("Bells"));
    // The calendar was open before the load, so its list has to follow the new name without being
    // opened again.
    EXPECT_EQ(calendarEntry(4), QStringLiteral("4 - Bells"));
    ASSERT_EQ(guard.messages.asked.size(), 2u);
    EXPECT_EQ(guard.messages.asked[1].title, QStringLiteral("Event Discarded"));
}

TEST_F(SchedulesWindow, WindowStateIsKeptUnlessClosedMinimised)
{
    // A value different from the 0 of a normal window, so that any write on closing shows.
    SaveSetting(QStringLiteral("SchedsWinState"), QStringLiteral("2"));
    frmScheds* w = open(kVer5_08);
    sub(w)->showMinimized();
    sub(w)->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(GetSetting(QStringLiteral("SchedsWinState")), QStringLiteral("2"));
    main->RunMenuCommand(QStringLiteral("mnuSchedEvents"));
    // The first window is gone after closing, so the pointer must be fetched again before it is
    // used.
    w = dynamic_cast<frmScheds*>(FindChildWindow(*main, QStringLiteral("frmScheds")));
    ASSERT_NE(w, nullptr);
    sub(w)->showNormal();
    sub(w)->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(GetSetting(QStringLiteral("SchedsWinState")), QStringLiteral("0"));
}

// A schedule's name given on its tab moves nothing: its tab, the other
// tabs, the name box and the grid keep their places, a name longer than
// its tab shortened there and whole in the tab's tooltip; the longest
// caption takes the tab's room with the window at its own size.
TEST_F(SchedulesWindow, ANameGivenMovesNoTabAndIsWholeInItsTooltip)
{
    main->resize(1280, 900);
    main->show();
    frmScheds* w = open(kVer5_08);
    ASSERT_NE(w, nullptr);
    const auto settle = [] {
        // Handling one event can post further layout events, so several rounds are run before
        // anything is measured.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    // Lists the position and size of each tab, the name box and the grid, relative to the window.
    // As text, a difference names the widget that moved.
    const auto places = [&] {
        QStringList out;
        const auto at = [&](const QWidget* c) {
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            out << c->objectName() + QStringLiteral(" %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        for (int t = 0; t < w->SSTab1->count(); ++t)
            at(w->SSTab1->tab(t));
        at(w->txtName);
        at(w->grdSched);
        return out.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = places();

    const QString longest = QStringLiteral("MorningBellsABC");
    // The name must fill the box exactly: a shorter one would not be the longest caption, and a
    // longer one could not be typed.
    ASSERT_EQ(longest.size(), w->txtName->maxLength());
    w->txtName->setText(longest);
    // The switch stores the name and updates the caption. It also changes the current tab, so
    // marking another tab as current must not move anything either.
    w->SSTab1->setCurrentIndex(1);
    settle();
    // tabText gives the whole caption, while the button's own text below may be shortened. The
    // number at its front must survive the shortening.
    EXPECT_EQ(w->SSTab1->tabText(0), QStringLiteral("1 - ") + longest);
    EXPECT_EQ(places(), before);
    const QToolButton* first = w->SSTab1->tab(0);
    EXPECT_EQ(first->toolTip(), QStringLiteral("1 - ") + longest);
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("1 - "))) << first->text().toStdString();
    EXPECT_LE(first->sizeHint().width(), first->width()) << "the shown caption fits its tab";

    // A short name shows whole, with no tooltip.
    w->SSTab1->setCurrentIndex(0);
    w->txtName->setText(QStringLiteral("Bells"));
    w->SSTab1->setCurrentIndex(1);
    settle();
    EXPECT_EQ(first->text(), QStringLiteral("1 - Bells"));
    EXPECT_EQ(first->toolTip(), QString());
    EXPECT_EQ(places(), before);
}

class EventDialog : public ScheduleFixture
{
  protected:
    // The configuration is created on the first call of a test. Later calls change just the file
    // version and the tone names, so one test can go through several formats.
    std::unique_ptr<frmSchedEvents> show(Single version, int action, bool adding = true)
    {
        if (!opened) {
            openConfig(version);
            opened = true;
        }
        Ctx().config.CurFileVersion = version;
        SetToneNames(4, version);
        auto d = std::make_unique<frmSchedEvents>(phrases);
        // The dialog's public fields are its inputs and must be set before show(), which moves
        // them into the controls. The same fields carry the result after OK.
        d->AddingEvent = adding;
        d->EventTime = QStringLiteral("07:30");
        d->EventAction = action;
        d->EventDuration = 5;
        d->EventPriority = 2;
        d->LetEventGroups(2, QStringLiteral("X"));
        d->show();
        return d;
    }
    PhraseCatalog phrases{};
    bool opened = false;
};

TEST_F(EventDialog, ActionListsByFormat)
{
    for (Single version : {kVer4_01, kVer5_08}) {
        auto d = show(version, 2);
        QStringList tones;
        int voice = 0, relays = 0;
        for (int i = 0; i < d->cboAction->count(); ++i) {
            const int code = d->cboAction->itemData(i).toInt();
            // Codes up to 12 are tones, 24 to 127 voice phrases and 128 to 142 relay cards.
            if (code <= 12)
                tones << d->cboAction->itemText(i);
            else if (code >= 24 && code <= 127)
                ++voice;
            else if (code >= 128 && code <= 142)
                ++relays;
        }
        EXPECT_EQ(tones.join(QLatin1Char(',')), QStringLiteral("01 - 683 Hz,02 - 512 Hz,05 - High/Low,06 - Warble,07 - "
                                                               "Single Chime High,09 - Dual Chime,10 - Aux Source 1,11 "
                                                               "- Aux Source 2,12 - Aux Source 3"));
        // 127 - 24 + 1 = 104 phrases.
        EXPECT_EQ(voice, 104);
        // Slot 4 holds the one relay card, and its code is 127 + 4 = 131.
        EXPECT_EQ(relays, 1);
        EXPECT_EQ(d->cboAction->itemText(d->cboAction->findData(131)), QStringLiteral("131 - Card 4 Relay"));
        EXPECT_EQ(d->lbGroups->count(), version == kVer4_01 ? 8 : 72);
        EXPECT_EQ(d->cboAction->currentData().toInt(), 2);
        EXPECT_EQ(d->cboDuration->currentText(), QStringLiteral("5 sec"));
        // Item 1 is group 2, the group that was marked before the dialog was shown.
        EXPECT_EQ(d->lbGroups->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(d->txtHour->text(), QStringLiteral("07"));
        EXPECT_EQ(d->EventTime, QString()) << "outputs are reset while the dialog is open";
    }
}

TEST_F(EventDialog, PriorityDefaultsAndFixedDurations)
{
    auto d = show(kVer5_08, 2);
    // The dialog was given priority 2, but a new event starts from the default of its action
    // instead.
    EXPECT_EQ(d->cboPriority->currentText(), QStringLiteral("4 - Time Scheduled Event Priority"));
    d->cboAction->setCurrentIndex(d->cboAction->findData(10));
    // An aux source has its own default priority, which replaces the one of the tone.
    EXPECT_EQ(d->cboPriority->currentText(), QStringLiteral("1 - Aux Source Priority"));
    d->cboPriority->setCurrentIndex(2);
    d->cboAction->setCurrentIndex(d->cboAction->findData(30));
    EXPECT_EQ(d->cboPriority->currentIndex(), 2) << "aux source to phrase keeps the chosen priority";
    // A phrase's length is fixed by its recording, so there is no duration to choose.
    EXPECT_TRUE(d->cboDuration->isHidden());
    // Going from a phrase to a tone sets the default again, so the priority chosen above is lost
    // here.
    d->cboAction->setCurrentIndex(d->cboAction->findData(7));
    EXPECT_EQ(d->cboPriority->currentText(), QStringLiteral("4 - Time Scheduled Event Priority"));
    EXPECT_EQ(d->cboDuration->currentText(), QStringLiteral("1 sec"));
    EXPECT_FALSE(d->cboDuration->isEnabled());
    d->cboAction->setCurrentIndex(d->cboAction->findData(9));
    EXPECT_EQ(d->cboDuration->currentText(), QStringLiteral("2 sec"));
    d->cboAction->setCurrentIndex(d->cboAction->findData(131));
    EXPECT_TRUE(d->lbGroups->isHidden());
    EXPECT_FALSE(d->cboRelay->isHidden());
    EXPECT_EQ(d->cboRelay->count(), 8);
    // For relays the index is the value: entry 2 gives EventRelay 2, and entry 1 of the duration
    // list gives 255.
    d->cboRelay->setCurrentIndex(2);
    d->cboRelayDuration->setCurrentIndex(1);
    d->cmdOK_Click();
    EXPECT_EQ(d->EventTime, QStringLiteral("07:30"));
    EXPECT_EQ(d->EventAction, 131);
    EXPECT_EQ(d->EventRelay, 2);
    EXPECT_EQ(d->EventDuration, 255);
    // A relay action has no priority or groups, so the result carries 4 and no marks, although 2
    // and group 2 were given.
    EXPECT_EQ(d->EventPriority, 4);
    EXPECT_EQ(d->GetEventGroups(2), QString());
}

TEST_F(EventDialog, EditingShowsTheStoredPriorityAndCancelClearsEverything)
{
    auto d = show(kVer5_08, 10, false);
    // When editing, the stored 2 is kept, although an aux source would start a new event at 1.
    EXPECT_EQ(d->cboPriority->currentText(), QStringLiteral("2 - Standard Page Priority"));
    d->cmdCancel_Click();
    EXPECT_EQ(d->EventTime, QString());
    EXPECT_EQ(d->EventAction, 0);
    EXPECT_EQ(d->EventDuration, 0);
    // A cancelled dialog leaves 4 as its priority, not 0 like the action and the duration.
    EXPECT_EQ(d->EventPriority, 4);
    EXPECT_EQ(d->GetEventGroups(2), QString());
}

TEST_F(EventDialog, IsWholeAndTabGoesFromTheHourToTheMinutes)
{
    for (Single version : {kVer4_01, kVer5_08}) {
        auto d = show(version, 2);
        QCoreApplication::processEvents();
        // The faults are joined into one text, so a failure prints them instead of a mere count.
        EXPECT_EQ(LayoutFaults(d.get()).join(QLatin1Char('\n')).toStdString(), "")
            << "the spin arrows beside the time are whole";
        EXPECT_EQ(TabOrderFaults(d.get()).join(QLatin1Char('\n')).toStdString(), "");
        const QList<QWidget*> chain = TabChain(d.get());
        // Stops the test before the first two entries are read from a chain that is too short.
        ASSERT_GE(chain.size(), 2);
        EXPECT_EQ(chain[0], d->txtHour);
        EXPECT_EQ(chain[1], d->txtMin);
    }
}

TEST_F(EventDialog, AnHourOf24IsRefused)
{
    auto d = show(kVer5_08, 2);
    d->txtHour->setText(QStringLiteral("24"));
    d->cmdOK_Click();
    ASSERT_FALSE(guard.messages.asked.empty());
    EXPECT_EQ(guard.messages.asked.back().text, QStringLiteral("The time is invalid."));
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Invalid Time"));
    // The refusal leaves the dialog open with no result set, so the time can be corrected.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->EventTime, QString());
}

} // namespace
} // namespace qmb::test
