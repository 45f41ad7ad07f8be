/*
 * Checks that consecutive dialling codes are given to a run of stations chosen by position in a
 * pick list. The input and the new codes themselves are checked first, then clashes with admin
 * codes, and only a clash with stations outside the run leads to a question. After a yes the
 * clashing codes are cleared, the run is written and the special lists follow. A refusal or a
 * failed write must leave all three dumped tables unchanged, while a run that reaches 9999 keeps
 * what it has stored.
 */
#include "editors/dialplan/ArchSequence.h"
#include "editors/dialplan/DialplanFixture.h"

using namespace qmb;
using namespace qmb::test;

namespace
{

class Answer : public IArchSeqUi
{
  public:
    bool yes = true;
    // Lets a test prove that no question was put, not merely that the outcome was right.
    int asked = 0;
    bool RemoveConflicts() override
    {
        ++asked;
        return yes;
    }
};

class ArchSeq : public DialplanFixture
{
  protected:
    void SetUp() override
    {
        openConfig();
        picks = StationPickList(4);
        // The tests index the list up to position 30, so a shorter list has to stop them here.
        ASSERT_GT(picks.size(), 30u);
    }
    // Both positions count from 0 and are inclusive, so 0 to 3 is four stations.
    SeqResult run(int first, int last, const char* start)
    {
        return ProgramArchSequence(picks, first, last, QLatin1String(start), 4, ui);
    }
    QString codeAt(int pos) const { return field(picks[std::size_t(pos)].DArchID, "Arch").toString(); }
    QString everything() const { return dump("DEFINEDARCH") + dump("SPECIALLIST") + dump("ADMIN"); }
    std::vector<StationPick> picks;
    Answer ui;
};

} // namespace

TEST(ArchSeqCodes, SelfCheckFindsPrefixesAmongTheNewCodes)
{
    // The arguments are the first code and the number of codes. 1 to 12 contains 10, which begins
    // with 1.
    EXPECT_TRUE(NewCodesClash(1, 12));
    // 5 to 10 is fine: 10 begins with 1, and 1 is not in the run.
    EXPECT_FALSE(NewCodesClash(5, 6));
    EXPECT_FALSE(NewCodesClash(1, 9));
    EXPECT_FALSE(NewCodesClash(99, 2));
    EXPECT_FALSE(NewCodesClash(100, 900));
    // 91 codes from 10 end at 100, which begins with 10; the run of 900 above has only three-digit
    // codes.
    EXPECT_TRUE(NewCodesClash(10, 91));
    EXPECT_FALSE(NewCodesClash(9998, 5)); // only 9998 and 9999 are codes
}

TEST_F(ArchSeq, InputIsCheckedBeforeAnythingChanges)
{
    const QString before = everything();
    EXPECT_EQ(run(0, 3, "").outcome, SeqOutcome::EmptyStart);
    EXPECT_EQ(run(0, 3, "1x").outcome, SeqOutcome::NotDigits);
    EXPECT_EQ(run(0, 3, "000").outcome, SeqOutcome::ZeroStart);
    EXPECT_EQ(run(3, 2, "5").outcome, SeqOutcome::BadRange);
    EXPECT_EQ(run(-1, 2, "5").outcome, SeqOutcome::BadRange);
    // Twelve stations from 1 would need the codes 1 to 12.
    EXPECT_EQ(run(0, 11, "1").outcome, SeqOutcome::SelfClash);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(ui.asked, 0);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(ArchSeq, ARunGetsConsecutiveCodes)
{
    const SeqResult r = run(0, 3, "5");
    EXPECT_EQ(r.outcome, SeqOutcome::Complete);
    EXPECT_EQ(r.lastPos, 3);
    for (int p = 0; p <= 3; ++p)
        EXPECT_EQ(codeAt(p), QString::number(5 + p));
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, 1);

    EXPECT_EQ(run(6, 6, "0123").outcome, SeqOutcome::Complete);
    EXPECT_EQ(codeAt(6), QStringLiteral("123"));
}

TEST_F(ArchSeq, TheRunStopsAt9999)
{
    const SeqResult r = run(2, 6, "9998");
    EXPECT_EQ(r.outcome, SeqOutcome::Incomplete);
    // Five stations were asked for, but only positions 2 and 3 get a code.
    EXPECT_EQ(r.lastPos, 3);
    EXPECT_EQ(codeAt(2), QStringLiteral("9998"));
    EXPECT_EQ(codeAt(3), QStringLiteral("9999"));
    EXPECT_NE(codeAt(4), QStringLiteral("10000"));
    EXPECT_EQ(IncompleteText(picks, r.lastPos),
              QStringLiteral("Incomplete Programming.  Stopped after Station %1.").arg(picks[3].DArchStn));
    // With -1 no station was programmed, so the text names none.
    EXPECT_EQ(IncompleteText(picks, -1), QStringLiteral("Incomplete Programming."));
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(ArchSeq, AnAdminClashOrANoLeavesEveryCodeAsItWas)
{
    const QString before = everything();
    EXPECT_EQ(run(0, 0, "9").outcome, SeqOutcome::AdminClash);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(ui.asked, 0);

    ui.yes = false;
    // 5000 begins with 5, so the run below clashes with a station outside it. The second snapshot
    // is taken after this change.
    setField(picks[30].DArchID, "Arch", QStringLiteral("5000"));
    const QString before2 = everything();
    EXPECT_EQ(run(0, 0, "5").outcome, SeqOutcome::Declined);
    EXPECT_EQ(ui.asked, 1);
    EXPECT_EQ(everything(), before2);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_F(ArchSeq, AYesClearsTheOutsideClashesAndRenamesTheListsInOnePass)
{
    // Distinct codes of equal length cannot clash, so the only clashes are those the test sets up.
    for (int p = 0; p < int(picks.size()); ++p)
        setField(picks[std::size_t(p)].DArchID, "Arch", QString::number(1000 + p));
    setField(picks[10].DArchID, "Arch", QStringLiteral("55"));
    setSpecial(1, QStringLiteral("1000"));
    setSpecial(2, QStringLiteral("1001"));
    setSpecial(3, QStringLiteral("1002"));
    setSpecial(19, QStringLiteral("55"));
    // Positions 0 and 1 move up by one: 1000 -> 1001, 1001 -> 1002; the
    // station holding 1002 outside the run clashes, and so does 55 with 5.
    EXPECT_EQ(run(0, 1, "1001").outcome, SeqOutcome::Complete);
    EXPECT_EQ(ui.asked, 1);
    EXPECT_EQ(codeAt(0), QStringLiteral("1001"));
    EXPECT_EQ(codeAt(1), QStringLiteral("1002"));
    EXPECT_TRUE(field(picks[2].DArchID, "Arch").isNull());
    const std::string lists = special().toStdString();
    // Renaming one after the other would turn 1000 into 1001 and then into 1002, giving two equal
    // entries. Each entry must be renamed from its old code only once.
    EXPECT_EQ(lists.substr(0, 10), "1001,1002,");

    ui.asked = 0;
    EXPECT_EQ(run(20, 20, "5").outcome, SeqOutcome::Complete);
    EXPECT_EQ(ui.asked, 1);
    EXPECT_TRUE(field(picks[10].DArchID, "Arch").isNull());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE SPid=19")).isNull());
}

TEST_F(ArchSeq, AFailedWriteRollsTheWholeRunBack)
{
    guard.allowErrors();
    // Puts a code of the run into a list, so that the save has to update SPECIALLIST and sets off
    // the trigger. The entry is written before the trigger exists.
    setSpecial(1, field(picks[0].DArchID, "Arch"));
    db.exec(QStringLiteral(
        "CREATE TRIGGER fail_sl BEFORE UPDATE ON SPECIALLIST BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    const QString before = everything();
    EXPECT_EQ(run(0, 3, "5").outcome, SeqOutcome::Failed);
    // The station codes must be back as well, although only the list update failed.
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(Ctx().config.DataChanged);
}
