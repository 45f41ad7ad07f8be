/*
 * Drives the relay window through its tabs, status list, time fields, day buttons and follow grid,
 * then reads RELAYS and FOLLOWGROUPS to see what was stored. Edits stay in the window until a tab
 * change, a close or SaveData writes them; when the check or the write fails, the tab and the
 * edits stay and nothing is stored. Tabs and CurRelay count from 0, RelayNo in the tables from 1.
 * The last tests check layout: controls shown whole, scrolling in a small area, and the room for
 * the note.
 */
#include "GroupFixture.h"

#include "core/StoreEdits.h"
#include "core/ui/RowTabBar.h"
#include "core/ui/WindowUtil.h"
#include "editors/groups/ui/frmRelay.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace qmb::test
{
namespace
{

class RelayWindow : public GroupFixture
{
  protected:
    std::unique_ptr<frmRelay> open(Single version = kVer5_08)
    {
        openConfig(version);
        auto w = std::make_unique<frmRelay>();
        // The tests close the window and the unique_ptr frees it later, so closing must not delete
        // it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    // Selects a status by the number its entry starts with, since the entries differ between
    // configurations. The ASSERT leaves this helper alone: the calling test records the failure
    // and runs on.
    static void pickMode(frmRelay& w, int mode)
    {
        for (int i = 0; i < w.cboRelayStatus->count(); ++i)
            if (EntryNumber(w.cboRelayStatus->itemText(i)) == mode)
                w.cboRelayStatus->setCurrentIndex(i);
        ASSERT_EQ(EntryNumber(w.cboRelayStatus->currentText()), mode);
    }
    // Row 0 is the start time, row 1 the stop time and row 2 the on duration.
    static void setRow(frmRelay& w, int row, const char* h, const char* m, const char* s)
    {
        w.txtHour[std::size_t(row)]->setText(QLatin1String(h));
        w.txtMin[std::size_t(row)]->setText(QLatin1String(m));
        w.txtSec[std::size_t(row)]->setText(QLatin1String(s));
    }
    // Joins a RELAYS row into one text. In SQL, joining with null gives null, so ifnull keeps an
    // unnamed relay from blanking the whole result.
    std::string relayRow(int relay) const
    {
        return col(QStringLiteral("SELECT State || ',' || GroupVal || ',' || SchedDays || ',' || OnSeconds || ',' || "
                                  "OffSeconds || ',' || ifnull(RelayName, '<null>') FROM RELAYS WHERE RelayNo=?"),
                   {relay});
    }
    int followSum(int relay) const
    {
        return intOf(QStringLiteral("SELECT sum(ByteVal) FROM FOLLOWGROUPS WHERE RelayNo=?"), {relay});
    }
    /// Presses the left button on a grid cell.
    static void clickCell(frmRelay& w, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        // A cell scrolled out of sight has its rectangle outside the viewport, and the click would
        // miss it.
        w.grdFollow->scrollToItem(w.grdFollow->item(row, col));
        const QRect r = w.grdFollow->visualItemRect(w.grdFollow->item(row, col));
        QTest::mousePress(w.grdFollow->viewport(), button, {}, r.center());
        QTest::mouseRelease(w.grdFollow->viewport(), button, {}, r.center());
    }

    // In a child window of the main window's area, as the user meets it: every
    // status shows its controls whole, chosen from the list or stored with a
    // relay and shown by its tab.
    void expectEveryStatusWhole(Single version)
    {
        openConfig(version);
        QMdiArea area;
        area.resize(1200, 700);
        // The subwindow becomes the owner of w and the area owns the subwindow, so both go when
        // area leaves scope.
        auto* w = new frmRelay;
        QMdiSubWindow* frame = area.addSubWindow(w);
        area.show();
        frame->show();
        QApplication::processEvents();
        const QString format = version == kVer4_01 ? QStringLiteral("4.01") : QStringLiteral("5.08");
        auto expectWhole = [&](const QString& what) {
            // Layout changes are delivered through the event loop, so pending events run before
            // the geometry is measured.
            QApplication::processEvents();
            EXPECT_EQ(LayoutFaults(frame, QSize(1366, 768)).join(QLatin1Char('\n')).toStdString(), "")
                << what.toStdString() << " in " << format.toStdString();
        };
        for (int i = 0; i < w->cboRelayStatus->count(); ++i) {
            w->cboRelayStatus->setCurrentIndex(i);
            expectWhole(w->cboRelayStatus->itemText(i));
        }
        // Relay 2 stored as cycling, then shown again by its tab.
        w->SSTab1->setCurrentIndex(1);
        pickMode(*w, 1);
        // A duration above 0 passes the cycling check, so the first tab change stores relay 2 and
        // the second loads it.
        setRow(*w, 2, "00", "00", "05");
        w->SSTab1->setCurrentIndex(0);
        w->SSTab1->setCurrentIndex(1);
        ASSERT_EQ(EntryNumber(w->cboRelayStatus->currentText()), 1);
        expectWhole(QStringLiteral("relay 2 stored as cycling"));
        // The status label stands beside its list.
        auto* label = w->findChild<QLabel*>(QStringLiteral("lblStatus"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(w->cboRelayStatus->x() - label->geometry().right(), 30) << format.toStdString();
        w->SetInfoChanged(false);
    }
};

TEST_F(RelayWindow, OpensCleanWithTheConfigurationsModes)
{
    auto w = open();
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CPU Relays"));
    EXPECT_TRUE(w->SSTab1->isTabVisible(7));
    EXPECT_EQ(w->cboRelayStatus->findText(QStringLiteral("12 - Follow Audio Groups")), w->cboRelayStatus->count() - 1);
    EXPECT_EQ(w->cboRelayStatus->findText(QStringLiteral("3 - Follow Time Group")), -1);
    EXPECT_FALSE(w->txtRelayName->isHidden());
    EXPECT_TRUE(w->cboMessage->isHidden()) << "the message row never shows in this build";
    EXPECT_EQ(w->cboSchedule->count(), 16);
    // 72 groups plus the All Call row at the top.
    EXPECT_EQ(w->grdFollow->rowCount(), 73);
    EXPECT_EQ(w->grdFollow->item(0, 1)->text(), QStringLiteral("---"));
    EXPECT_FALSE(guard.mainWindow.savePossible);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(RelayWindow, OldFormatOffersTimeGroups)
{
    auto old = open(kVer4_01);
    EXPECT_NE(old->cboRelayStatus->findText(QStringLiteral("3 - Follow Time Group")), -1);
    EXPECT_EQ(old->cboRelayStatus->findText(QStringLiteral("12 - Follow Audio Groups")), -1);
    EXPECT_TRUE(old->txtRelayName->isHidden());
    EXPECT_EQ(old->cboSchedule->count(), 8);
}

TEST_F(RelayWindow, TabChangeStoresAndLoads)
{
    auto w = open();
    pickMode(*w, 2);
    // Index 10 is the eleventh schedule: bit 10 - 8 = 2 of SchedDays, hence the 4 in the stored
    // row, with GroupVal 0.
    w->cboSchedule->setCurrentIndex(10);
    w->txtRelayName->setText(QStringLiteral("  Gym   Bell "));
    EXPECT_TRUE(w->InfoChanged());
    w->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(relayRow(1), "2,0,4,1,1,Gym Bell");
    EXPECT_EQ(w->CurRelay(), 1);
    EXPECT_EQ(w->txtRelayName->text(), QString());
    w->SSTab1->setCurrentIndex(0);
    EXPECT_EQ(w->cboSchedule->currentIndex(), 10);
    EXPECT_EQ(w->txtRelayName->text(), QStringLiteral("Gym Bell"));
    EXPECT_FALSE(w->InfoChanged()) << "loading marks nothing";
}

TEST_F(RelayWindow, RefusedCyclingKeepsTheTabAndWritesNothing)
{
    auto w = open();
    // Set after the window has loaded the relay. A successful save in mode 1 clears the follow
    // bytes, as the end of the test shows, so finding 3 after the refusal proves that the save
    // stopped before them.
    db.exec(QStringLiteral("UPDATE FOLLOWGROUPS SET ByteVal=3 WHERE RelayNo=1 AND ByteNum=2"));
    const std::string before = relayRow(1);
    pickMode(*w, 1);
    // Start 08:00:01 is one second after stop 08:00:00, the smallest difference that is refused.
    setRow(*w, 0, "08", "00", "01");
    setRow(*w, 1, "08", "00", "00");
    w->SSTab1->setCurrentIndex(2);
    ASSERT_EQ(guard.messages.texts(), QStringList{QStringLiteral("Start time must come before stop time.")});
    EXPECT_EQ(guard.messages.asked.back().title, QStringLiteral("Invalid Data"));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_EQ(w->CurRelay(), 0);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_EQ(w->txtSec[0]->text(), QStringLiteral("01")) << "the typed values stay";
    EXPECT_EQ(relayRow(1), before);
    EXPECT_EQ(followSum(1), 3) << "not even the follow bytes are written";
    EXPECT_FALSE(Ctx().config.DataChanged);

    // Reset first, so that the true below comes from this refused close.
    Ctx().config.UnloadCancelled = false;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(Ctx().config.UnloadCancelled);

    setRow(*w, 1, "17", "00", "00");
    setRow(*w, 2, "00", "00", "30");
    w->DayBar[5]->click();
    EXPECT_EQ(frmRelay::ButtonImageKey(w->DayBar[5]), QStringLiteral("GreenT"));
    EXPECT_TRUE(w->close());
    // DayBar[5] gives 1 << 5 = 32 in SchedDays, and the on time is 30 seconds. The off time was
    // not typed and is stored as 1.
    EXPECT_EQ(relayRow(1), "1,0,32,30,1,<null>");
    EXPECT_EQ(followSum(1), 0);
}

TEST_F(RelayWindow, FollowGridStoresHalfBytes)
{
    auto w = open();
    pickMode(*w, 12);
    // Saves the mode change first, so that InfoChanged reacts to the clicks alone.
    EXPECT_TRUE(w->SaveData());
    clickCell(*w, 0, 1); // "---" is never a flag
    EXPECT_FALSE(w->InfoChanged());
    clickCell(*w, 3, 1, Qt::RightButton);
    EXPECT_FALSE(w->InfoChanged());
    // Columns 1, 2 and 3 carry flags 1, 2 and 4. Column 2 of All Call gives 2; columns 1 and 3 of
    // group 3 give 1 + 4 = 5 at byte index 2, which is ByteNum 3.
    clickCell(*w, 0, 2);
    clickCell(*w, 3, 1);
    clickCell(*w, 3, 3);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(col(QStringLiteral("SELECT ByteVal FROM FOLLOWGROUPS WHERE RelayNo=1 AND ByteVal<>0 ORDER BY ByteNum")),
              "2,5");
    EXPECT_EQ(intOf(QStringLiteral("SELECT ByteNum FROM FOLLOWGROUPS WHERE RelayNo=1 AND ByteVal=5")), 3);

    // The header toggles a whole column; the schedule column leaves "---".
    QTest::mousePress(w->grdFollow->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w->grdFollow->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(w->grdFollow->item(0, 1)->text(), QStringLiteral("---"));
    EXPECT_FALSE(w->grdFollow->item(72, 1)->text().isEmpty());
    EXPECT_TRUE(w->SaveData());
    // The last byte holds group 71 in its low half and group 72 in its high half; flag 1 in both
    // gives 0x11.
    EXPECT_EQ(intOf(QStringLiteral("SELECT ByteVal FROM FOLLOWGROUPS WHERE RelayNo=1 AND ByteNum=37")), 0x11);

    // Saving under a status other than 12 clears the follow bytes that status 12 left.
    pickMode(*w, 5);
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(followSum(1), 0);
}

TEST_F(RelayWindow, FailedWriteKeepsTheEdits)
{
    auto w = open();
    guard.allowErrors();
    failWrites("RELAYS");
    pickMode(*w, 5);
    w->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(followSum(1), 0);
    // The trigger is still in place, so the store on closing fails as well and the window refuses
    // to close.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
}

TEST_F(RelayWindow, UnofferedModeShowsTheFirstEntry)
{
    openConfig();
    // The row is changed before the window is built, because the constructor loads relay 1. Status
    // 10 is not in this configuration's list, so the first entry is shown, and the later save
    // replaces state 10 and GroupVal 6 by 0.
    db.exec(QStringLiteral("UPDATE RELAYS SET State=10, GroupVal=6 WHERE RelayNo=1"));
    frmRelay w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w.cboRelayStatus->currentIndex(), 0);
    EXPECT_FALSE(w.InfoChanged());
    w.txtRelayName->setText(QStringLiteral("X"));
    EXPECT_TRUE(w.SaveData());
    EXPECT_EQ(relayRow(1), "0,0,0,1,1,X");
}

TEST_F(RelayWindow, EveryStatusShowsItsControlsWholeIn401)
{
    expectEveryStatusWhole(kVer4_01);
}
TEST_F(RelayWindow, EveryStatusShowsItsControlsWholeIn508)
{
    expectEveryStatusWhole(kVer5_08);
}

// Given less room than it asks for (a small main window), the window
// scrolls only for a status whose panel needs the room, never for room kept
// for another status; its frame keeps one size from status to status.
TEST_F(RelayWindow, InASmallAreaOnlyAStatusWhosePanelNeedsTheRoomScrolls)
{
    openConfig();
    auto* w = new frmRelay;
    ScrollWhenSmaller(w);
    QMdiArea area;
    QMdiSubWindow* frame = area.addSubWindow(w);
    // The cycling times and days are the largest panel: the area is a little
    // shorter than the window with them.
    const QSize asked = frame->sizeHint();
    area.resize(asked.width() + 60, asked.height() - 40);
    area.show();
    frame->show();
    KeepInArea(frame);
    QApplication::processEvents();
    auto* page = w->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    const QSize size = frame->size();
    // Makes sure the frame really was cut down; otherwise the scroll checks would prove nothing.
    ASSERT_LT(size.height(), asked.height());
    // Status 1 comes twice, each time followed by a smaller panel, so room kept from it would show
    // up as a scroll bar in the next step.
    for (const int mode : {0, 2, 12, 1, 5, 1, 0}) {
        pickMode(*w, mode);
        QApplication::processEvents();
        EXPECT_EQ(frame->size(), size) << "status " << mode;
        EXPECT_EQ(page->verticalScrollBar()->isVisible(), mode == 1) << "status " << mode;
        // What the status shows within the view unless it scrolls; Close,
        // below the page, in view whatever the status.
        if (mode != 1) {
            const QRect view = page->viewport()->rect();
            for (QWidget* shown : std::initializer_list<QWidget*>{w->cboRelayStatus, w->txtRelayName})
                EXPECT_TRUE(view.contains(QRect(shown->mapTo(page->viewport(), QPoint(0, 0)), shown->size())))
                    << "status " << mode << ": " << shown->objectName().toStdString();
        }
        EXPECT_TRUE(w->rect().contains(QRect(w->cmdClose->mapTo(w, QPoint(0, 0)), w->cmdClose->size())))
            << "status " << mode << ": cmdClose";
    }
    w->SetInfoChanged(false);
}

// The status frame keeps room for its note only where the note can show
// (card fault detection of a type-3 system): elsewhere it ends below its
// last row, and where it can, nothing in the frame moves as it shows.
class RelayNote : public RelayWindow, public ::testing::WithParamInterface<int>
{
};

TEST_P(RelayNote, TheStatusFrameKeepsRoomForItsNoteOnlyWhereItCanShow)
{
    const int type = GetParam();
    useCatalogue(type);
    openNew(typicalSet(), type, kVer5_08);
    frmRelay w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    auto* status = w.findChild<QWidget*>(QStringLiteral("frameStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(w.cboRelayStatus->findText(QStringLiteral("11 - Card Fault Detection")), -1);
    QApplication::processEvents();
    // The height at opening is the reference: a frame that grew or shrank with the note would
    // differ from it in a later step.
    const int height = status->height();
    const int above = w.cboRelayStatus->geometry().top();
    for (const int mode : {0, 11, 1, 0}) {
        pickMode(w, mode);
        QApplication::processEvents();
        const bool note = type == 3 && mode == 11;
        EXPECT_EQ(w.lblNote->isVisible(), note) << "status " << mode;
        EXPECT_EQ(status->height(), height) << "status " << mode;
        if (type != 3) {
            // QRect::bottom() is the last pixel row inside, hence the - 1: in a frame 100 high
            // with the name ending at row 89, 10 rows are left below it. They may exceed the gap
            // above the status list by 2 at most.
            EXPECT_LE(status->height() - 1 - w.txtRelayName->geometry().bottom(), above + 2)
                << "an empty band below the name, status " << mode;
        } else if (note) {
            EXPECT_GT(w.lblNote->geometry().top(), w.txtRelayName->geometry().bottom());
            EXPECT_LE(w.lblNote->geometry().bottom(), status->height());
        }
    }
    w.SetInfoChanged(false);
}

INSTANTIATE_TEST_SUITE_P(SystemTypes, RelayNote, ::testing::Values(4, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

} // namespace
} // namespace qmb::test
