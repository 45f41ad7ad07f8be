/*
 * Drives the dialling-plan windows as a user would, through menu commands and clicks, and checks
 * both the controls and the rows they store. SetUp builds a new main window, registers it and
 * opens a configuration, and TearDown closes the forms before destroying it. A modal dialog holds
 * up the call that opens it, so a test hands its steps to a ModalDriver and starts that first;
 * done() then shows that the steps ran. The special-list tests use a type-1 configuration and
 * create their window directly.
 */
#include "editors/dialplan/DialplanFixture.h"

#include "app/Commands.h"
#include "editors/dialplan/ui/RangeWindows.h"
#include "editors/dialplan/ui/frmAdmin.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace qmb::test
{
namespace
{

class DialplanWindows : public DialplanFixture
{
  protected:
    void SetUp() override
    {
        main = std::make_unique<frmMaine>();
        Ctx().mainWindow = main.get();
        SetMainWindow(main.get());
        openConfig();
        InstallCommands(*main);
    }
    void TearDown() override
    {
        // The forms are closed while their main window still exists. The pointer given to
        // SetMainWindow is cleared afterwards, so that it does not go on pointing at a destroyed
        // window.
        main->closeAllForms(0, false, false);
        main.reset();
        SetMainWindow(nullptr);
    }
    frmAdmin* openAdmin()
    {
        main->RunMenuCommand(QStringLiteral("mnuAdmin"));
        // The cast gives null when no such window is found and also when it has another type, so a
        // test asserts the result before using it.
        return dynamic_cast<frmAdmin*>(FindChildWindow(*main, QStringLiteral("frmAdmin")));
    }
    QStringList texts() const { return guard.messages.texts(); }

    ScratchFolder data_{"QMB_DATA_DIR"};
    std::unique_ptr<frmMaine> main;
};

TEST_F(DialplanWindows, AdminTabsStoreTheAdminStationBeingLeft)
{
    frmAdmin* w = openAdmin();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Admin Stations"));
    EXPECT_EQ(w->txtArchNo->text(), QStringLiteral("90"));
    // isVisibleTo tells whether the control would show if w itself were shown, so these checks do
    // not need the main window on screen.
    EXPECT_TRUE(w->txtCallerID->isVisibleTo(w));
    EXPECT_FALSE(w->chkOpenLoop->isVisibleTo(w));
    EXPECT_TRUE(w->cboHuntGroup->isVisibleTo(w));
    EXPECT_FALSE(w->frameHandsfree->isVisibleTo(w));

    // A tab change without edits stores nothing.
    w->AdminTabs->setCurrentIndex(1);
    EXPECT_EQ(w->txtArchNo->text(), QStringLiteral("91"));
    EXPECT_FALSE(Ctx().config.DataChanged);

    w->txtArchNo->setText(QStringLiteral("0042"));
    EXPECT_TRUE(w->InfoChanged());
    w->AdminTabs->setCurrentIndex(2);
    // The tab index is also the StationNo. The edit made on tab 1 goes to row 1 when tab 2 is
    // chosen, and 0042 loses its leading zeros on the way.
    EXPECT_EQ(admin(1, "archno").toString(), QStringLiteral("42"));
    EXPECT_EQ(w->ShownAdmin(), 2);
    EXPECT_EQ(w->txtArchNo->text(), QStringLiteral("92"));
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(DialplanWindows, ARefusedStoreKeepsTheTabAndTheEdits)
{
    frmAdmin* w = openAdmin();
    ASSERT_NE(w, nullptr);
    const QString before = dump("ADMIN");
    w->chkAutoAnswer->setChecked(false);
    // click() sends the clicked signal as a user's click does, while setChecked() sends only
    // toggled.
    w->chkVoiceAnnounce->click(); // now both off
    ASSERT_FALSE(w->chkVoiceAnnounce->isChecked());
    w->AdminTabs->setCurrentIndex(3);
    // The store runs during the tab change. When it is refused, the tab bar goes back to the tab
    // whose edits are still shown, so the bar and the fields keep naming the same station.
    EXPECT_EQ(w->AdminTabs->currentIndex(), 0);
    EXPECT_EQ(w->ShownAdmin(), 0);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot disable both auto answer and voice announce options.")});
    EXPECT_EQ(dump("ADMIN"), before);

    // Closing while the store is refused keeps the window open.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_NE(FindChildWindow(*main, QStringLiteral("frmAdmin")), nullptr);

    // Voice announce goes on again, so the first rule passes and the number is tested next: 000 is
    // refused as if no number had been entered.
    w->txtArchNo->setText(QStringLiteral("000"));
    w->chkVoiceAnnounce->click();
    w->AdminTabs->setCurrentIndex(1);
    EXPECT_EQ(w->AdminTabs->currentIndex(), 0);
    EXPECT_EQ(texts().last(), QStringLiteral("Arch numbers must be defined."));
}

TEST_F(DialplanWindows, AStationClashReloadsTheStoredAdminStation)
{
    frmAdmin* w = openAdmin();
    ASSERT_NE(w, nullptr);
    // The number 10 belongs to a station, so leaving the tab brings up frmStnConflicts. Answering
    // No drops the other edits too: the number returns to 90 and Priority in the row is still 3,
    // although another access level was chosen.
    w->txtArchNo->setText(QStringLiteral("10"));
    w->cboAccessLevel->setCurrentIndex(2);
    // Marks the tab as edited by hand, so that the store is tried whichever control's signal sets
    // the mark.
    w->SetInfoChanged(true);
    ModalDriver driver;
    driver.then(QStringLiteral("frmStnConflicts"), [](QWidget* d) { ClickButton(d, "cmdNo"); });
    driver.start();
    w->AdminTabs->setCurrentIndex(2);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(w->AdminTabs->currentIndex(), 0);
    EXPECT_EQ(w->txtArchNo->text(), QStringLiteral("90"));
    EXPECT_EQ(admin(0, "Priority").toInt(), 3);
    EXPECT_FALSE(w->InfoChanged());
}

TEST_F(DialplanWindows, VoiceAnnounceFromTheStationScreenTicksOnlyTheShownTab)
{
    // With aa_va at 2 the window opens with voice announce unticked, which lets the later tick be
    // seen.
    setAdmin(0, "aa_va", 2);
    frmAdmin* w = openAdmin();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->chkVoiceAnnounce->isChecked());
    w->EnableVoiceAnnounce(1);
    EXPECT_FALSE(w->chkVoiceAnnounce->isChecked());
    w->EnableVoiceAnnounce(0);
    EXPECT_TRUE(w->chkVoiceAnnounce->isChecked());
    // The tick comes from another screen and does not count as an edit of this window.
    EXPECT_FALSE(w->InfoChanged());
}

TEST_F(DialplanWindows, CopyStationPreselectsTheShownStation)
{
    main->RunMenuCommand(QStringLiteral("mnuSystemConfig"));
    auto* config = dynamic_cast<IConfigurationWindow*>(FindChildWindow(*main, QStringLiteral("frmSystemConfig")));
    ASSERT_NE(config, nullptr);
    const int shown = config->OverallStation();
    // Starts at -1 so that the comparison with the shown station cannot pass by chance if the
    // dialog step does not run.
    int from = -1;
    QString label;
    ModalDriver driver;
    driver.then(QStringLiteral("frmCopyStation"), [&](QWidget* d) {
        auto* c = static_cast<frmCopyStation*>(d);
        from = c->cboFrom->currentData().toInt();
        label = c->lblStartStation->text();
        // From and Start both go to the first entry, so the copy is refused with a message. The
        // dialog stays open and has to be closed by its own button, or the menu command would not
        // return.
        c->cboFrom->setCurrentIndex(0);
        c->cboStart->setCurrentIndex(0);
        c->cmdCopy->click();
        ClickButton(d, "cmdClose");
    });
    driver.start();
    main->RunMenuCommand(QStringLiteral("mnuCopyStation"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(from, shown);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Card: 1  Point: ")));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot copy station to itself.  Please select different options.")});
}

TEST_F(DialplanWindows, SequentialCodesFromTheMenu)
{
    ModalDriver driver;
    driver.then(QStringLiteral("frmArchSeq"), [&](QWidget* d) {
        auto* s = static_cast<frmArchSeq*>(d);
        s->cboFrom->setCurrentIndex(2);
        EXPECT_EQ(s->cboTo->currentIndex(), 2);
        s->cboTo->setCurrentIndex(4);
        // The user chooses the same From station again: To comes back to it.
        emit s->cboFrom->activated(2);
        EXPECT_EQ(s->cboTo->currentIndex(), 2);
        s->cboTo->setCurrentIndex(4);
        // The code rises by one for each station in the range: list entries 2, 3 and 4 are DArchID
        // 3, 4 and 5, and they get 5, 6 and 7.
        s->txtArch->setText(QStringLiteral("5"));
        s->cmdProgram->click();
        ClickButton(d, "cmdClose");
    });
    driver.start();
    main->RunMenuCommand(QStringLiteral("mnuArchSeq"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(col(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID IN (3,4,5) ORDER BY DArchID")), "5,6,7");
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Arch programming completed for selected stations.")});
}

TEST_F(DialplanWindows, WiringFaultFromTheMenu)
{
    // Cleared first, so that the rows found set at the end are those the dialog wrote.
    db.exec(QStringLiteral("UPDATE DEFINEDARCH SET DetectFault=0"));
    int items = 0;
    ModalDriver driver;
    driver.then(QStringLiteral("frmWiringSeq"), [&](QWidget* d) {
        auto* s = static_cast<frmWiringSeq*>(d);
        items = s->cboFrom->count();
        // From stays where the dialog opened it, on the first entry, so the range has two
        // stations. Their ids are 4 * 24 + 1 = 97 and 4 * 24 + 2 = 98, points 1 and 2 of slot 5.
        s->cboTo->setCurrentIndex(1);
        s->cmdEnable->click();
        ClickButton(d, "cmdClose");
    });
    driver.start();
    main->RunMenuCommand(QStringLiteral("mnuWiringFault"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(items, 24);
    EXPECT_EQ(col(QStringLiteral("SELECT DArchID FROM DEFINEDARCH WHERE DetectFault<>0 ORDER BY DArchID")), "97,98");
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Programming completed for selected stations.")});
}

TEST_F(DialplanWindows, UnassignedArchsFromTheMenu)
{
    // A QVariant built from a type alone is null, so it stands for SQL NULL and not for an empty
    // text.
    setField(7, "Arch", QVariant(QMetaType(QMetaType::QString)));
    QStringList lines;
    ModalDriver driver;
    driver.then(QStringLiteral("frmUnassignArchs"), [&](QWidget* d) {
        auto* u = static_cast<frmUnassignArchs*>(d);
        for (int i = 0; i < u->lstStations->count(); ++i)
            lines << u->lstStations->item(i)->text();
        EXPECT_EQ(u->Label1->text(), QStringLiteral("The following stations have not been"));
        ClickButton(d, "cmdOK");
    });
    driver.start();
    main->RunMenuCommand(QStringLiteral("mnuUnassignArchs"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(lines, QStringList{QStringLiteral("007      Card: 01   Point: 7")});
}

// SetUp replaces the one of DialplanWindows and does not call it: it opens the type-1
// configuration and installs no menu commands. TearDown is inherited.
class SpecialListWindow : public DialplanWindows
{
  protected:
    void SetUp() override
    {
        main = std::make_unique<frmMaine>();
        Ctx().mainWindow = main.get();
        SetMainWindow(main.get());
        openType1();
    }
};

TEST_F(SpecialListWindow, AddDeleteAndStoreOnOk)
{
    // Row 1 belongs to the first list. That list therefore opens with one code to edit, while the
    // second is empty and has Edit and Delete disabled.
    setSpecial(1, QStringLiteral("101"));
    frmSpecialList w(main.get());
    EXPECT_TRUE(w.cmdAdd[0]->isEnabled());
    EXPECT_TRUE(w.cmdEdit[0]->isEnabled());
    EXPECT_FALSE(w.cmdEdit[1]->isEnabled());
    EXPECT_FALSE(w.cmdDelete[1]->isEnabled());

    ModalDriver driver;
    driver.then(QStringLiteral("frmArchNumber"), [](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtArch"))->setText(QStringLiteral("101"));
        ClickButton(d, "cmdOk"); // a duplicate: the dialog stays
        d->findChild<QLineEdit*>(QStringLiteral("txtArch"))->setText(QStringLiteral("1000"));
        ClickButton(d, "cmdOk"); // no such code: the dialog stays
        d->findChild<QLineEdit*>(QStringLiteral("txtArch"))->setText(QStringLiteral("110"));
        ClickButton(d, "cmdOk");
    });
    driver.start();
    w.cmdAdd[0]->click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(w.lstArchNo[0]->count(), 2);
    // The new code 110 sorts after 101, and the selection is on row 0, not on the new entry.
    EXPECT_EQ(w.lstArchNo[0]->currentRow(), 0);
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("Duplicate Arch Number"), QStringLiteral("Arch Number does not exist.")}));
    EXPECT_TRUE(w.InfoChanged);
    w.cmdOk->click();
    EXPECT_EQ(col(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE Arch IS NOT NULL ORDER BY SPid")), "101,110");
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(SpecialListWindow, CancelAndEscapeDropTheEditsAndTheCloseBoxStoresThem)
{
    struct Way {
        const char* what;
        std::function<void(frmSpecialList&)> leave;
        // Tells whether leaving this way writes the edited lists to the database.
        bool stores;
    };
    const std::vector<Way> ways{
        {"Cancel", [](frmSpecialList& w) { w.cmdCancel->click(); }, false},
        {"Escape in the list", [](frmSpecialList& w) { QTest::keyClick(w.lstArchNo[0], Qt::Key_Escape); }, false},
        {"Escape on the window", [](frmSpecialList& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"the close box", [](frmSpecialList& w) { w.close(); }, true},
    };
    for (const Way& way : ways) {
        // Set again in each round, because a way that stores leaves the row without a code. The
        // same row then tells the two results apart: after a store no row has a code, otherwise
        // row 3 still has one.
        setSpecial(3, QStringLiteral("101"));
        Ctx().config.DataChanged = false;
        frmSpecialList w(main.get());
        ModalDriver driver;
        // This step runs inside w.exec() below. It has to end by leaving the window, or exec()
        // would not return.
        driver.then(QStringLiteral("frmSpecialList"), [&](QWidget*) {
            w.cmdDelete[0]->click();
            EXPECT_EQ(w.lstArchNo[0]->count(), 0) << way.what;
            EXPECT_FALSE(w.cmdEdit[0]->isEnabled()) << way.what;
            way.leave(w);
        });
        driver.start();
        w.exec();
        EXPECT_TRUE(driver.done()) << way.what;
        EXPECT_FALSE(w.isVisible()) << way.what;
        EXPECT_EQ(col(QStringLiteral("SELECT SPid FROM SPECIALLIST WHERE Arch IS NOT NULL")), way.stores ? "" : "3")
            << way.what;
        EXPECT_EQ(Ctx().config.DataChanged, way.stores) << way.what;
    }
}

} // namespace
} // namespace qmb::test
