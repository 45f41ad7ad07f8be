/*
 * Exercises the system features editor at two levels: the plain functions that decide on tabs and
 * convert stored bytes to values and back, and the window that puts those values into widgets.
 * Most tests open a configuration, put chosen bytes into the database, load, alter a few values,
 * store, and read the raw bytes back. FeatureCaps::FromConfig takes the system type and version
 * from the shared context, so it has to run after these are set. The same caps are then handed to
 * load and store, since they decide which fields take part.
 */
#include "WindowFixture.h"

#include "editors/features/FeatureTables.h"
#include "editors/features/SystemFeatures.h"
#include "editors/features/ui/frmSystemFeatures.h"
#include "shell/AuxSourceAvail.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace qmb::test
{
namespace
{

class SystemFeatures : public WindowFixture
{
  protected:
    // Joins the names of the set flags in index order, so {true, false, false, true, false} gives
    // "Admin,Advanced". The names must stand in the order of the window's tab indexes, because one
    // test fills the array from isTabVisible(t).
    static std::string tabs(const std::array<bool, 5>& v)
    {
        static const char* const names[5] = {"Admin", "Station Phone", "CO Port", "Advanced", "Clocks"};
        std::string s;
        for (int i = 0; i < 5; ++i)
            if (v[std::size_t(i)])
                s += std::string(s.empty() ? "" : ",") + names[i];
        return s;
    }
    // An UPDATE adds no row: the one for card 4 must already be there from openConfig, or the call
    // changes nothing.
    void setClockRow(int dir, int a, int b) const
    {
        db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=?, AClockType=?, BClockType=? WHERE CardNo=4"), {dir, a, b});
    }
    // Packs the three columns into one text such as "1/14/16", so that a single comparison checks
    // the whole row.
    std::string clockRow() const
    {
        return col(
            QStringLiteral("SELECT BCDDir || '/' || AClockType || '/' || BClockType FROM DEFAUX WHERE CardNo=4"));
    }
};

TEST_F(SystemFeatures, EachSystemShowsItsTabs)
{
    struct Case {
        int type;
        Single version;
        const char* shown;
    };
    const Case cases[] = {
        {1, kVer4_01, "Admin,Station Phone,CO Port,Advanced"},        // not enhanced, module slots
        {0, kVer4_01, "Admin,Station Phone,CO Port,Advanced,Clocks"}, // not enhanced, no module slots
        {5, kVer5_08, "Admin,Advanced,Clocks"},                       // hookswitch and utility commands, no slots
        {4, kVer5_08, "Admin,Advanced"},                              // hookswitch, module slots
        {6, kVer5_08, "Advanced"},                                    // neither, module slots
        {2, kVer5_08, "Advanced,Clocks"},                             // neither, no module slots
    };
    for (const Case& c : cases) {
        // Type and version are all that is set here, with no configuration opened: the choice of
        // tabs has to follow from these two.
        Ctx().config.CurSystemType = c.type;
        Ctx().config.CurFileVersion = c.version;
        EXPECT_EQ(tabs(VisibleFeatureTabs(FeatureCaps::FromConfig())), c.shown) << "type " << c.type;
    }
}

TEST_F(SystemFeatures, TheWindowShowsTheSystemsTabsAndStartsOnTheFirst)
{
    openConfig(4, kVer5_08);
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    std::array<bool, 5> shown{};
    for (int t = 0; t < 5; ++t)
        shown[std::size_t(t)] = w->SSTab1->isTabVisible(t);
    EXPECT_EQ(tabs(shown), "Admin,Advanced");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    // isHidden() tells whether the widget itself was hidden. isVisible() would not do, as it is
    // also false for widgets on a tab that is not in front.
    EXPECT_FALSE(w->cboHookswitch->isHidden());
    EXPECT_TRUE(w->cboCallsBusy->isHidden());
    EXPECT_TRUE(w->chkMessageWait->isHidden());
    EXPECT_TRUE(w->chkAllowNormAllCall->isHidden());
    EXPECT_TRUE(w->framePassword->isHidden());
    EXPECT_TRUE(w->frameCrossPoints->isHidden());
    EXPECT_FALSE(w->chkAux[2]->isHidden()); // three aux sources on type 4
}

// Each byte has its own rule for a value the window can't show. An admin of 7 loads as no
// selection and is saved as 0, the first admin. A busy time of 4 counts as off and is saved as
// 255. The off-hook time of 30 also loads as no selection, but there the stored value survives the
// save.
TEST_F(SystemFeatures, PhoneTimeOutsLoadAndSaveByTheirEncodings)
{
    openConfig(1, kVer4_01, phoneSet());
    setFileType(1, 1, 7); // an admin beyond the system's four
    setFileType(1, 2, 4); // below 5: off
    setFileType(1, 3, 60);
    setMisc("OffhookTimeout", 30); // outside the list
    const FeatureCaps caps = FeatureCaps::FromConfig();
    ASSERT_TRUE(caps.hasPhones);
    FeatureValues v = LoadFeatureValues(caps);
    EXPECT_TRUE(v.timeoutXfer);
    EXPECT_EQ(v.ringAdminPos, -1);
    EXPECT_FALSE(v.busyTimeout);
    EXPECT_EQ(v.busyPos, -1);
    EXPECT_TRUE(v.ringbackTimeout);
    EXPECT_EQ(v.ringbackPos, kRingbackDefaultPos);
    EXPECT_EQ(v.offhookPos, -1);

    v.password = QStringLiteral("1234");
    StoreFeatureValues(caps, v);
    EXPECT_EQ(fileType(1, 1), 0);   // admin 1
    EXPECT_EQ(fileType(1, 2), 255); // off
    EXPECT_EQ(fileType(1, 3), 60);
    EXPECT_EQ(misc("OffhookTimeout").toInt(), 30); // a list without a selection keeps the stored value
    EXPECT_EQ(misc("FeaturePassword").toString(), QStringLiteral("1234"));
}

// The busy byte holds 30, a valid time, yet it loads as off because the system has no phones. Had
// the save written that back, the byte would have become 255; that it is still 30 shows the field
// was skipped.
TEST_F(SystemFeatures, WithoutPhoneCardsThePhoneFieldsAreLeftAlone)
{
    openConfig(1, kVer4_01, plainSet());
    setFileType(1, 2, 30);
    const FeatureCaps caps = FeatureCaps::FromConfig();
    ASSERT_FALSE(caps.hasPhones);
    FeatureValues v = LoadFeatureValues(caps);
    EXPECT_FALSE(v.busyTimeout);
    v.password = QStringLiteral("7777");
    StoreFeatureValues(caps, v);
    EXPECT_EQ(fileType(1, 2), 30);
}

// The altered values must not reach the stored bytes here: the password stays 1111 although v
// holds 12, and bytes 1 and 4 of file type 2 keep their 1 and 0. SLRingThrough is the one that
// moves, from 1 to 0.
TEST_F(SystemFeatures, AnEnhancedSaveKeepsThePasswordAndTheFixedBytes)
{
    openConfig(4, kVer5_08);
    setMisc("FeaturePassword", QStringLiteral("1111"));
    setMisc("SLRingThrough", 1);
    setFileType(2, 1, 1);
    setFileType(2, 4, 0);
    const FeatureCaps caps = FeatureCaps::FromConfig();
    FeatureValues v = LoadFeatureValues(caps);
    v.password = QStringLiteral("12");
    v.messageWait = false;
    v.callsBusyPos = 1;
    v.thruSpeaker = true;
    StoreFeatureValues(caps, v);
    EXPECT_EQ(misc("FeaturePassword").toString(), QStringLiteral("1111"));
    EXPECT_EQ(misc("SLRingThrough").toInt(), 0);
    EXPECT_EQ(fileType(2, 1), 1);
    EXPECT_EQ(fileType(2, 4), 0);
}

TEST_F(SystemFeatures, AuxTicksCountOnlyTheSystemsSources)
{
    openConfig(4, kVer5_08);
    setFileType(2, 3, 7);
    FeatureCaps caps = FeatureCaps::FromConfig();
    // Lowered by hand from the three sources of type 4. Loading still turns all three bits of 7
    // into ticks; the limit applies on saving, where 7 loses its third bit and becomes 3.
    caps.auxCount = 2;
    FeatureValues v = LoadFeatureValues(caps);
    EXPECT_EQ(v.aux, (std::array<bool, 3>{true, true, true}));
    StoreFeatureValues(caps, v);
    EXPECT_EQ(fileType(2, 3), 3);
    // With a count of 1 the third tick is dropped and bit 0 remains, which gives 1. A count of 0
    // leaves no bits at all.
    EXPECT_EQ(AuxSourceMask({true, false, true}, 1), 1);
    EXPECT_EQ(AuxSourceMask({true, true, true}, 0), 0);
}

TEST_F(SystemFeatures, TwoAuxSourcesAnswerFromTheTicksWhileTheWindowIsOpen)
{
    openConfig(6, kVer5_08);
    setFileType(2, 3, 7);
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    // What the music groups window asks of the open window.
    auto* avail = dynamic_cast<IAuxSourceAvail*>(FindChildWindow(*main, QStringLiteral("frmSystemFeatures")));
    ASSERT_NE(avail, nullptr);
    // The stored third bit still ticks its box, but the box is hidden, and the window must answer
    // false for that source in spite of the tick. An index of -1 gets false as well.
    EXPECT_TRUE(w->chkAux[2]->isChecked());
    EXPECT_TRUE(w->chkAux[2]->isHidden());
    EXPECT_TRUE(avail->GetAuxSourceAvail(0));
    EXPECT_TRUE(avail->GetAuxSourceAvail(1));
    EXPECT_FALSE(avail->GetAuxSourceAvail(2));
    EXPECT_FALSE(avail->GetAuxSourceAvail(-1));
    w->chkAux[1]->setChecked(false); // not yet saved
    // The database still holds 7 at this point, so the answer can only come from the check box.
    EXPECT_FALSE(avail->GetAuxSourceAvail(1));
    w->chkAux[1]->setChecked(true);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(fileType(2, 3), 3);
}

// The interval in seconds is stored as a high and a low byte in AClockType and BClockType, with
// BCDDir as the on/off flag. So 3600 is 14 * 256 + 16, and 600 is 2 * 256 + 88.
TEST_F(SystemFeatures, ClockCorrectionSplitsItsIntervalOverTwoBytes)
{
    openConfig(5, kVer5_08);
    const FeatureCaps caps = FeatureCaps::FromConfig();
    ASSERT_TRUE(caps.noModules);

    setClockRow(1, 14, 16);
    FeatureValues v = LoadFeatureValues(caps);
    EXPECT_TRUE(v.clockRow);
    EXPECT_TRUE(v.clockEnable);
    EXPECT_EQ(v.clockInterval, 3600);
    v.clockInterval = 600;
    StoreFeatureValues(caps, v);
    EXPECT_EQ(clockRow(), "1/2/88");
    // Switching the correction off doesn't keep the 600 seconds: the row falls back to 0/0/60, and
    // the next load gives one minute.
    v.clockEnable = false;
    StoreFeatureValues(caps, v);
    EXPECT_EQ(clockRow(), "0/0/60");
    v = LoadFeatureValues(caps);
    EXPECT_FALSE(v.clockEnable);
    EXPECT_EQ(v.clockInterval, 60);

    setClockRow(1, 0, 120); // no such list entry: shown as "1 hour"
    v = LoadFeatureValues(caps);
    EXPECT_EQ(v.clockInterval, 3600);
    // Saving without any edit replaces the unlisted 120 seconds by the 3600 that the load put in
    // its place.
    StoreFeatureValues(caps, v);
    EXPECT_EQ(clockRow(), "1/14/16");

    db.exec(QStringLiteral("DELETE FROM DEFAUX WHERE CardNo=4"));
    v = LoadFeatureValues(caps);
    EXPECT_FALSE(v.clockRow);
    // The save must not create the missing row, which the count of 0 confirms.
    StoreFeatureValues(caps, v); // nothing to write, no failure
    EXPECT_EQ(count(QStringLiteral("DEFAUX WHERE CardNo=4")), 0);
}

TEST_F(SystemFeatures, TheClockListShowsTheStoredIntervalDisabledWhenOff)
{
    openConfig(5, kVer5_08);
    setClockRow(0, 0, 60);
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->chkClockEnable->isChecked());
    EXPECT_EQ(w->cboClockTiming->currentText(), QStringLiteral("1 minute : ( recommended )"));
    EXPECT_FALSE(w->cboClockTiming->isEnabled());
    w->chkClockEnable->setChecked(true);
    EXPECT_TRUE(w->cboClockTiming->isEnabled());
    // The first list entry is one hour, hence the 14/16 in the saved row.
    w->cboClockTiming->setCurrentIndex(0);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(clockRow(), "1/14/16");
}

// A refused password must leave everything as it was: the window open, its edits pending and the
// stored password untouched. An empty box is refused like a short one, so it doesn't stand for "no
// password".
TEST_F(SystemFeatures, APasswordOfOtherThanFourDigitsIsRefusedOnTheAdvancedTab)
{
    openConfig(1, kVer4_01, phoneSet());
    const QString before = misc("FeaturePassword").toString();
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtFeatureAccess->echoMode(), QLineEdit::Password);
    for (const char* bad : {"123", ""}) {
        guard.messages.asked.clear();
        w->txtFeatureAccess->setText(QString::fromLatin1(bad));
        // Leaves the Advanced tab first, so that finding it in front after the click proves the
        // refusal brought it there.
        w->SSTab1->setCurrentIndex(0);
        w->cmdOK->click();
        EXPECT_TRUE(isOpen("frmSystemFeatures")) << bad;
        ASSERT_EQ(guard.messages.asked.size(), 1u) << bad;
        EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Feature Access Password must be 4 digits."));
        EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid Data"));
        EXPECT_EQ(w->SSTab1->currentIndex(), int(kTabAdvanced));
        EXPECT_TRUE(w->InfoChanged());
        EXPECT_EQ(misc("FeaturePassword").toString(), before);
    }
    w->txtFeatureAccess->setText(QStringLiteral("4321"));
    w->cmdOK->click();
    EXPECT_FALSE(isOpen("frmSystemFeatures"));
    EXPECT_EQ(misc("FeaturePassword").toString(), QStringLiteral("4321"));
}

TEST_F(SystemFeatures, ThePasswordBoxTakesDigitsOnlyAndShowsThemOnlyWhileEdited)
{
    openConfig(1, kVer4_01);
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    w->txtFeatureAccess->clear();
    QTest::keyClicks(w->txtFeatureAccess, QStringLiteral("1a2b3-4"));
    EXPECT_EQ(w->txtFeatureAccess->text(), QStringLiteral("1234"));
    // Sending the focus events straight to the box spares the test an active window. sendEvent
    // doesn't take ownership, so the events can live on the stack.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->txtFeatureAccess, &in);
    EXPECT_EQ(w->txtFeatureAccess->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(w->txtFeatureAccess->selectedText(), QStringLiteral("1234"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->txtFeatureAccess, &out);
    EXPECT_EQ(w->txtFeatureAccess->echoMode(), QLineEdit::Password);
}

TEST_F(SystemFeatures, DeletedWithTheFocusInThePasswordBoxItIsNotCalledBack)
{
    openConfig(1, kVer4_01);
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    main->show();
    main->activateWindow();
    // Unlike the test above, this one needs the real keyboard focus, which a widget gets only in
    // an active window. The minute allowed further down is an upper limit, not a delay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    w->SSTab1->setCurrentIndex(kTabAdvanced);
    QLineEdit* box = w->txtFeatureAccess;
    box->setText(QStringLiteral("1234"));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, 60000));
    EXPECT_EQ(box->echoMode(), QLineEdit::Normal) << "shown while edited";
    // The window's hooks show and hide the password: each call changes the
    // text the box displays, which its line control signals. Counted so, a
    // call shows in any build, not only where a sanitizer catches the call
    // into a window that is being destroyed.
    QObject* line = nullptr;
    // The line control is a private Qt class, so it is found by its class name and its signal is
    // named as text. The two asserts that follow stop the test if either name no longer matches,
    // since a spy on nothing would count 0 and pass.
    for (QObject* child : box->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            line = child;
    ASSERT_NE(line, nullptr);
    QSignalSpy displayed(line, SIGNAL(displayTextChanged(QString)));
    ASSERT_TRUE(displayed.isValid());
    // The count sees the hooks while the window is whole ...
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Sent events run the handlers without moving the application's focus. The box therefore still
    // has it when the window is deleted, which the assert on focusWidget() makes sure of.
    QCoreApplication::sendEvent(box, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &in);
    ASSERT_EQ(displayed.count(), 2) << "hidden and shown again";
    ASSERT_EQ(QApplication::focusWidget(), box);
    displayed.clear();
    // ... and the box loses the focus only once the window's own part is
    // gone: the hook that hides the password again must not run then.
    delete w;
    // Lets calls queued during the deletion run before counting. From the delete on, w, box and
    // line are dangling; only the spy may still be asked.
    QCoreApplication::processEvents();
    EXPECT_EQ(displayed.count(), 0) << "called back while being destroyed";
    EXPECT_FALSE(isOpen("frmSystemFeatures"));
}

// A stored 255 means off: the list is disabled and has no selection. Ticking selects the default,
// 60 for ringback and 5 for busy. Unticking clears the list, so the entry chosen at index 20 is
// forgotten and the next tick starts from 5 again.
TEST_F(SystemFeatures, TickingATimeOutStartsFromItsDefault)
{
    openConfig(1, kVer4_01, phoneSet());
    setFileType(1, 2, 255);
    setFileType(1, 3, 255);
    auto* w = open<frmSystemFeatures>("mnuSystemFeatures", "frmSystemFeatures");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cboBusyValue->isEnabled());
    EXPECT_EQ(w->cboBusyValue->currentIndex(), -1);
    w->chkRingbackTimeout->setChecked(true);
    EXPECT_EQ(w->cboRingbackValue->currentText(), QStringLiteral("60"));
    w->chkBusyTimeout->setChecked(true);
    EXPECT_EQ(w->cboBusyValue->currentText(), QStringLiteral("5"));
    w->cboBusyValue->setCurrentIndex(20);
    w->chkBusyTimeout->setChecked(false);
    EXPECT_EQ(w->cboBusyValue->currentIndex(), -1);
    w->chkBusyTimeout->setChecked(true);
    EXPECT_EQ(w->cboBusyValue->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(w->chkThruSpeaker->isEnabled());
}

// Entry i stands for (i + 1) * 0.2 seconds: index 4 is 1 second, index 5 is 1.2, and the fifteenth
// entry is 3. Whole numbers show no decimals.
TEST_F(SystemFeatures, TheInitialDelaysFollowTheLocalesDecimalSeparator)
{
    const QStringList c = InitDelayTexts(QLocale(QLocale::German));
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(c.first(), QStringLiteral("0,2 sec"));
    EXPECT_EQ(c.at(4), QStringLiteral("1 sec"));
    EXPECT_EQ(c.last(), QStringLiteral("3 sec"));
    EXPECT_EQ(InitDelayTexts(QLocale::c()).at(5), QStringLiteral("1.2 sec"));
}

} // namespace
} // namespace qmb::test
