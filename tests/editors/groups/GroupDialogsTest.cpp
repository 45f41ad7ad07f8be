/*
 * Works the group dialogs through their widgets and checks what reaches the database. frmGroups
 * serves audio and time groups and frmMusicGroups the music sources; both are handled as a
 * GroupListDialog with a StationCheckList of members. An edit stays in the dialog until another
 * group is chosen or the window closes, and that is when the shown group is stored and the
 * configuration marked changed. The tests also cover stores that fail, fitted view settings and
 * the column layout of the list.
 */
#include "GroupFixture.h"

#include "core/StoreEdits.h"
#include "editors/groups/ui/StationCheckList.h"
#include "editors/groups/ui/frmGroups.h"
#include "startup/Settings.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

namespace qmb::test
{
namespace
{

class GroupDialogs : public GroupFixture
{
  protected:
    void SetUp() override { openConfig(); }
    // Joins the three member bytes into one 24-bit number in which point 1 is bit 0, so a full
    // card reads 0xFFFFFF. Table and key column go into the text because SQL cannot bind names;
    // the key differs, as AUXSOURCES counts by AuxSource.
    int bits(const char* table, const char* key, int board, int group) const
    {
        return intOf(QStringLiteral("SELECT Byte1 + 256*Byte2 + 65536*Byte3 FROM %1 WHERE Board=? AND %2=?")
                         .arg(QLatin1String(table), QLatin1String(key)),
                     {board, group});
    }
};

TEST_F(GroupDialogs, AudioGroupChangeStoresTheShownGroup)
{
    frmGroups w(MemberKind::Audio);
    EXPECT_FALSE(w.InfoChanged());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Audio Groups"));
    EXPECT_EQ(w.cboGroup->count(), 72);
    EXPECT_EQ(w.lblCode->text(), QStringLiteral("Dialcode =  #111"));
    // Three cards of 24 points and the one with letter N, whose count comes from the catalog.
    EXPECT_EQ(w.lv1->Count(), 3 * 24 + CardCatalog().GetNumStnsFromLetter(QStringLiteral("N")));
    ASSERT_TRUE(w.lv1->IsChecked(2)) << "a new configuration puts every station in group 1";

    w.lv1->SetChecked(2, false);
    w.txtName->setText(QStringLiteral("  Gym   West "));
    EXPECT_TRUE(w.InfoChanged());
    EXPECT_TRUE(guard.mainWindow.savePossible);
    // Sent to the list and not to the dialog: the key must change the group even while the list
    // has the focus. Leaving group 1 is what stores it.
    QTest::keyClick(w.lv1->details(), Qt::Key_PageDown);
    EXPECT_EQ(w.CurGroupIndex(), 1);
    EXPECT_EQ(w.lblCode->text(), QStringLiteral("Dialcode =  #112"));
    // Station 2 is bit 1, worth 2, so clearing it leaves 0xFFFFFF - 2 = 0xFFFFFD.
    EXPECT_EQ(bits("GROUPS", "GroupNum", 0, 1), 0xFFFFFF - 2);
    EXPECT_EQ(col(QStringLiteral("SELECT GroupName FROM AUDIOGROUPS WHERE GroupNum=1")), "Gym West");
    EXPECT_EQ(w.cboGroup->itemText(0), QStringLiteral("1 - Gym West"));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(w.lv1->Checked().empty()) << "group 2 shows its own members";
    EXPECT_FALSE(w.InfoChanged());

    // Going back loads group 1 from the database, so station 2 is still off and its neighbour 3
    // still on.
    QTest::keyClick(w.txtName, Qt::Key_PageUp);
    EXPECT_EQ(w.CurGroupIndex(), 0);
    EXPECT_FALSE(w.lv1->IsChecked(2));
    EXPECT_TRUE(w.lv1->IsChecked(3));
    QTest::keyClick(w.txtName, Qt::Key_PageUp);
    EXPECT_EQ(w.CurGroupIndex(), 0) << "PageUp on the first group does nothing";
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), 0);

    // A name of blanks only is stored as NULL, not as empty text.
    w.txtName->setText(QStringLiteral("   "));
    w.cmdClose->click();
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT GroupName FROM AUDIOGROUPS WHERE GroupNum=1")).isNull());
    // The main window is told once, on closing, although group 1 was stored twice.
    EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, 1);
}

TEST_F(GroupDialogs, AllOnAFullListMarksNothing)
{
    frmGroups w(MemberKind::Time);
    EXPECT_EQ(w.cboGroup->count(), 8);
    EXPECT_TRUE(w.lblCode->isHidden());
    w.cmdAll->click();
    EXPECT_TRUE(w.InfoChanged());
    // Going to the second group and back stores the full list and loads it again.
    w.cboGroup->setCurrentIndex(1);
    w.cboGroup->setCurrentIndex(0);
    EXPECT_EQ(w.lv1->Checked().size(), std::size_t(w.lv1->Count()));
    // Cleared so that the check after closing sees the second click on All alone, which finds
    // every station already checked.
    Ctx().config.DataChanged = false;
    w.cmdAll->click();
    EXPECT_FALSE(w.InfoChanged());
    w.cmdClose->click();
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(bits("EVENTDIST", "GroupNum", 0, 1), 0xFFFFFF);
}

TEST_F(GroupDialogs, ViewsKeepChecksAndSettingsAreFitted)
{
    Ctx().config.CurSystemType = 1; // a system that is not enhanced
    // View 3 and sort 2 are not offered on this system. The dialog falls back to view 0 and sort 1
    // and also writes the fitted values to the settings.
    Ctx().config.CurGroupView = 3;
    Ctx().config.CurGroupSort = 2;
    frmGroups w(MemberKind::Time);
    EXPECT_TRUE(w.txtName->isHidden());
    EXPECT_EQ(w.cboView->count(), 3);
    EXPECT_EQ(Ctx().config.CurGroupView, 0);
    EXPECT_EQ(Ctx().config.CurGroupSort, 1);
    EXPECT_EQ(GetSetting(QStringLiteral("GroupView")), QStringLiteral("0"));
    EXPECT_EQ(GetSetting(QStringLiteral("GroupSort")), QStringLiteral("1"));
    w.lv1->SetChecked(3, true);
    // The list's texts are rebuilt for the new view, yet the check on station 3, not stored so
    // far, must survive.
    w.cboView->setCurrentIndex(2);
    EXPECT_EQ(GetSetting(QStringLiteral("GroupView")), QStringLiteral("2"));
    EXPECT_TRUE(w.lv1->IsChecked(3));
    EXPECT_TRUE(w.lv1->ShownTexts().contains(QStringLiteral(" Archnum ____")) ||
                w.lv1->ShownTexts().first().startsWith(QStringLiteral(" Archnum ")));
    w.cboView->setCurrentIndex(0);
    // View 0 shows the station number alone, padded to three characters.
    EXPECT_EQ(w.lv1->ShownTexts().first().size(), 3);
}

// The list views stand their stations in columns that share the list's
// width: whatever its width, the columns it shows are whole (none cut at
// its right edge), and scrolled sideways they stay whole.
TEST(StationCheckListColumns, ShareTheListsWidthWholeAtEveryWidth)
{
    // Sixty stations in five runs of twelve: for i = 13 the second and third values are 2 and 1,
    // and the label is 113.
    std::vector<GroupStation> stations;
    for (int i = 1; i <= 60; ++i)
        stations.push_back({i, 1 + (i - 1) / 12, 1 + (i - 1) % 12, i, QString::number(100 + i), QString()});
    StationCheckList list;
    list.SetStations(stations, false);
    list.SetView(1, 0);
    list.show();
    QListView* view = list.list();
    for (const int width : {180, 333, 420, 517, 700}) {
        SCOPED_TRACE(width);
        list.resize(width, 200);
        // Lets the pending resize and layout events run; before that the viewport and the cells
        // would still have their old geometry.
        QCoreApplication::processEvents();
        const int room = view->viewport()->width();
        // Both ends of the scroll range are tried, as a column could be whole at the left end and
        // cut at the right one.
        for (const int at : {view->horizontalScrollBar()->minimum(), view->horizontalScrollBar()->maximum()}) {
            view->horizontalScrollBar()->setValue(at);
            QCoreApplication::processEvents();
            int shown = 0;
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QModelIndex item = view->model()->index(r, 0);
                const QRect cell = view->visualRect(item);
                // Cells wholly outside the viewport are scrolled away and not cut, so they do not
                // count.
                if (cell.right() < 0 || cell.left() >= room)
                    continue;
                ++shown;
                EXPECT_GE(cell.left(), 0) << r;
                // Measured with the width the item asks for, so a cell squeezed narrower than its
                // content does not pass.
                EXPECT_LE(cell.left() + view->sizeHintForIndex(item).width(), room)
                    << "cut at the right edge: row " << r << " at " << cell.left();
            }
            // Without this a list showing nothing would pass, since no cell would have been
            // measured.
            EXPECT_GT(shown, 0);
        }
    }
}

// When the store fails on a change of group, the dialog goes back to the group it was on. The
// combo box returns to index 0 and the edit remains on screen, still marked as changed, so it can
// be tried again.
TEST_F(GroupDialogs, FailedStoreKeepsTheGroupAndTheWindow)
{
    guard.allowErrors();
    frmGroups w(MemberKind::Audio);
    w.show();
    failWrites("GROUPS");
    w.lv1->SetChecked(1, false);
    w.cboGroup->setCurrentIndex(4);
    EXPECT_EQ(guard.messages.texts(), QStringList{StoreFailedText()});
    EXPECT_EQ(w.CurGroupIndex(), 0);
    EXPECT_EQ(w.cboGroup->currentIndex(), 0);
    EXPECT_FALSE(w.lv1->IsChecked(1));
    EXPECT_TRUE(w.InfoChanged());
}

// On closing there is no way back to the edit, so the text is StoreLostText and not
// StoreFailedText. Each of the three kinds is closed in both ways, which makes six passes.
TEST_F(GroupDialogs, AFailedStoreOnClosingIsToldOnceAndTheDialogStillCloses)
{
    guard.allowErrors();
    failWrites("GROUPS");
    failWrites("EVENTDIST");
    failWrites("AUXSOURCES");
    struct Way {
        const char* what;
        std::function<void(QDialog*)> close;
    };
    const std::vector<Way> ways{
        {"Close", [](QDialog* d) { ClickButton(d, "cmdClose"); }},
        {"the close box", [](QDialog* d) { d->close(); }},
    };
    const std::vector<std::pair<MemberKind, const char*>> kinds{
        {MemberKind::Audio, "GROUPS"}, {MemberKind::Time, "EVENTDIST"}, {MemberKind::Music, "AUXSOURCES"}};
    for (const auto& [kind, table] : kinds) {
        for (const Way& way : ways) {
            const std::string context = std::string(table) + ", " + way.what;
            // Taken before the edit; the same sum afterwards shows that the failed store left no
            // part of it in the table.
            const int before = intOf(QStringLiteral("SELECT sum(Byte1) FROM %1").arg(QLatin1String(table)));
            // Messages and flags outlive a pass, so they are cleared here. The count of save
            // updates is not cleared and is compared with its earlier value instead.
            guard.messages.asked.clear();
            Ctx().config.DataChanged = false;
            Ctx().config.UnloadCancelled = false;
            const int updates = guard.mainWindow.updateFileSaveCalls;
            std::unique_ptr<GroupListDialog> w;
            if (kind == MemberKind::Music)
                w = std::make_unique<frmMusicGroups>();
            else
                w = std::make_unique<frmGroups>(kind);
            ModalDriver driver;
            driver.then(w->objectName(), [&](QWidget* d) {
                // Flipped, not set, because station 1 may start checked or unchecked depending on
                // the kind, and setting it to what it already is would leave nothing to store.
                w->lv1->SetChecked(1, !w->lv1->IsChecked(1));
                QTest::keyClick(d, Qt::Key_Escape);
                EXPECT_TRUE(d->isVisible()) << context << ": no key closes the window";
                way.close(static_cast<QDialog*>(d));
            });
            driver.start();
            w->exec();
            EXPECT_TRUE(driver.done()) << context;
            EXPECT_FALSE(w->isVisible()) << context;
            EXPECT_EQ(guard.messages.texts(), QStringList{StoreLostText()}) << context;
            EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Data Error")) << context;
            EXPECT_FALSE(Ctx().config.UnloadCancelled) << context;
            EXPECT_FALSE(Ctx().config.DataChanged) << context;
            EXPECT_EQ(intOf(QStringLiteral("SELECT sum(Byte1) FROM %1").arg(QLatin1String(table))), before) << context;
            if (kind != MemberKind::Music) {
                EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, updates + 1) << context;
            }
        }
    }
}

TEST_F(GroupDialogs, MusicGroupsAddAndStore)
{
    // Bit 0 of Byte3 stands for source 1, so the value 1 leaves sources 2 and 3 switched off.
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte3=1 WHERE FileNo=2"));
    // 6 is bits 1 and 2, making stations 2 and 3 the members of audio group 5.
    db.exec(QStringLiteral("UPDATE GROUPS SET Byte1=6 WHERE Board=0 AND GroupNum=5"));
    frmMusicGroups w;
    EXPECT_FALSE(w.InfoChanged());
    EXPECT_TRUE(w.lblDisabled->isHidden());
    EXPECT_EQ(w.SSTab1->count(), 3);
    w.lv1->SetChecked(1, true);
    w.lv1->SetChecked(2, true);
    // Index 4 is audio group 5. Adding its stations 2 and 3 to the checked 1 and 2 gives 1, 2 and
    // 3, stored below as 1 + 2 + 4 = 7.
    w.cboAudio->setCurrentIndex(4);
    w.cmdAdd->click();
    EXPECT_EQ(w.lv1->Checked(), (std::set<int>{1, 2, 3})) << "Add only adds";
    w.txtName->setText(QStringLiteral(" Lobby  Music"));
    w.SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(w.lblDisabled->isHidden()) << "source 2 is switched off";
    EXPECT_EQ(bits("AUXSOURCES", "AuxSource", 0, 1), 7);
    EXPECT_EQ(col(QStringLiteral("SELECT GroupName FROM MUSICGROUPS WHERE GroupNum=1")), "Lobby Music");
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(w.lv1->Checked().empty());
    w.cmdClose->click();
    EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, 1);

    // The function passed in goes before the stored byte: FILETYPE still has source 1 on, but the
    // answer says off, and the label follows the answer.
    frmMusicGroups fromFeatures([] { return std::optional<std::array<bool, 3>>({false, true, true}); });
    EXPECT_FALSE(fromFeatures.lblDisabled->isHidden()) << "the open features window decides";
}

} // namespace
} // namespace qmb::test
