// The way back from a folder a recovery left as it lay: which set the folder
// holds whole (a pure decision over states in memory), the choice carried out
// in a scratch folder, and the files of an interrupted save moved into a
// visible folder named for the save's own time.
#include "SetFolderFixture.h"

#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/FolderSnapshot.h"
#include "fileset/recovery/Front.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"
#include "fileset/recovery/MoveJournal.h"
#include "support/RecoveryModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

using namespace qmb;

// A namespace of its own: the test files of a folder share one unit.
namespace set_choice {

using Files = test::FolderFiles;
using test::model::InMemory;
using test::model::MemoryFolder;

constexpr Single kFormat = 4.01f;

Files OldSet() { return test::SetFiles(kFormat, "old"); }
Files NewSet() { return test::SetFiles(kFormat, "new"); }
Files NewTwins() { return test::SetFiles(kFormat, "new", true); }

/// The twin a commit puts in place last (one not yet in place where half are).
QString LastTwin() { return NewTwins().rbegin()->first; }

/// The hidden name the commit sets a file aside under (a number of its own per file).
QString Aside(const QString& name) { return AsideName(name, quint32(qHash(name)) | 0x10000000u); }

/// How far a commit of the new set over the old one came, as its order makes it.
enum class Cut {
    JournalOnly,  ///< the journal written, nothing moved
    HalfAside,    ///< the header and half the files set aside
    AllAside,     ///< every old file set aside, no twin in place
    HalfPlaced,   ///< the header and half the twins in place
    AllPlaced,    ///< every twin in place, the files set aside still there
    EmptyPlacing, ///< a save into an empty folder, half its twins in place
};

Files CutState(Cut cut)
{
    Files f;
    const Files old = cut == Cut::EmptyPlacing ? Files{} : OldSet();
    const Files twins = NewTwins();
    int i = 0;
    const int half = int(old.size()) / 2;
    for (const auto& [name, bytes] : old) {
        // The header is set aside first.
        const bool aside = cut != Cut::JournalOnly &&
                           (cut != Cut::HalfAside || name == kHeaderFile || i++ < half);
        f[aside ? Aside(name) : name] = bytes;
    }
    const Files placedSet = NewSet();
    int j = 0;
    for (const auto& [twin, bytes] : twins) {
        const QString finalName = test::model::FinalOfTwin(twin);
        const bool placed = cut == Cut::AllPlaced ||
                            ((cut == Cut::HalfPlaced || cut == Cut::EmptyPlacing) &&
                             (twin == kHeaderTmpFile || j++ < int(twins.size()) / 2));
        if (placed)
            f[finalName] = bytes;
        else
            f[twin] = bytes;
    }
    return f;
}

/// A hand's change to a state, by a name's place in it.
struct Change {
    enum Kind { None, Delete, AppendByte, WrongVersionByte } kind;
    QString name;
};

void Apply(Files& f, const Change& c)
{
    switch (c.kind) {
    case Change::None:
        break;
    case Change::Delete:
        f.erase(c.name);
        break;
    case Change::AppendByte:
        f[c.name] += 'x';
        break;
    case Change::WrongVersionByte:
        f[c.name][0] = char(f[c.name][0] ^ 0x40);
        break;
    }
}

SetChoices Decide(const Files& files, const SaveJournal* journal = nullptr)
{
    const MemoryFolder m = InMemory(files);
    return DecideSetChoices(m.input(), journal);
}

TEST(SetChoices, AWholeSetIsOneByTheSetsOwnChecks)
{
    const Files whole = OldSet();
    struct Case {
        const char* what;
        Change change;
        bool whole;
    };
    const Case cases[] = {
        {"the set as saved", {Change::None, {}}, true},
        {"a required board file missing", {Change::Delete, "qmb_bd03.usr"}, false},
        {"the header missing", {Change::Delete, kHeaderFile}, false},
        {"an optional file missing", {Change::Delete, "qmb_aux.usr"}, true},
        {"a byte appended to the system file", {Change::AppendByte, "qmb_admn.usr"}, false},
        {"a byte appended to an event file", {Change::AppendByte, "qmb_ev_c.usr"}, false},
        {"another version byte in the names file", {Change::WrongVersionByte, "qmb_name.usr"}, false},
        {"another version byte in a board file", {Change::WrongVersionByte, "qmb_bd01.usr"}, false},
    };
    for (const Case& c : cases) {
        Files f = whole;
        Apply(f, c.change);
        const MemoryFolder m = InMemory(f);
        QMap<QString, FolderEntry> byFinal;
        for (auto it = m.files.cbegin(); it != m.files.cend(); ++it)
            byFinal.insert(it.key(), it.value());
        const QString fault = WholeSetFault(byFinal);
        EXPECT_EQ(fault.isEmpty(), c.whole) << c.what << ": " << fault.toStdString();
    }
    // A header that reads as no set's.
    Files f = whole;
    f[kHeaderFile] = "not a header\r\n";
    EXPECT_FALSE(Decide(f).putBack.whole);
}

TEST(SetChoices, EachCutOffersTheSetsItHoldsWhole)
{
    struct Case {
        const char* what;
        Cut cut;
        Change change;
        bool putBack;
        bool keep;
    };
    const Case cases[] = {
        {"nothing moved yet", Cut::JournalOnly, {}, true, true},
        {"half set aside", Cut::HalfAside, {}, true, true},
        {"all set aside", Cut::AllAside, {}, true, true},
        {"half put in place", Cut::HalfPlaced, {}, true, true},
        {"all put in place", Cut::AllPlaced, {}, true, true},
        {"a save into an empty folder", Cut::EmptyPlacing, {}, false, true},
        {"half put in place, a required file set aside deleted", Cut::HalfPlaced,
         {Change::Delete, Aside("qmb_bd02.usr")}, false, true},
        {"half put in place, a byte appended to a twin", Cut::HalfPlaced, {Change::AppendByte, LastTwin()},
         true, false},
        {"half set aside, the header's twin deleted", Cut::HalfAside, {Change::Delete, kHeaderTmpFile}, true, false},
        // The header's twin gone before anything was set aside: the finals
        // may be the old set's or a new one's; the folder does not tell.
        {"nothing moved yet, the header's twin deleted", Cut::JournalOnly, {Change::Delete, kHeaderTmpFile}, false,
         false},
        // The old header set aside gone: how far the commit came is not told.
        {"half put in place, the header set aside deleted", Cut::HalfPlaced, {Change::Delete, Aside(kHeaderFile)},
         false, false},
        // Nor here; but the files of one role alone make a whole set: every
        // twin, or every final once the header's twin is in place.
        {"all set aside, the header set aside deleted", Cut::AllAside, {Change::Delete, Aside(kHeaderFile)}, false,
         true},
        {"all put in place, the header set aside deleted", Cut::AllPlaced, {Change::Delete, Aside(kHeaderFile)},
         false, true},
    };
    for (const Case& c : cases) {
        Files f = CutState(c.cut);
        Apply(f, c.change);
        const SetChoices choices = Decide(f);
        EXPECT_EQ(choices.putBack.whole, c.putBack) << c.what << ": " << choices.putBack.fault.toStdString();
        EXPECT_EQ(choices.keepSaved.whole, c.keep) << c.what << ": " << choices.keepSaved.fault.toStdString();
        // The set a choice makes is that set's alone, file for file.
        for (const bool putBack : {true, false}) {
            const SetChoicePlan& plan = putBack ? choices.putBack : choices.keepSaved;
            if (!plan.whole)
                continue;
            Files made;
            for (auto it = plan.files.cbegin(); it != plan.files.cend(); ++it)
                made[it.key()] = f.at(it.value());
            EXPECT_TRUE(made == (putBack ? OldSet() : NewSet())) << c.what << (putBack ? ": put back" : ": keep");
        }
    }
}

TEST(SetChoices, AJournalThatCanBeReadTellsTheSetsByTheirContents)
{
    // Every twin in place and the files set aside there, but a final the
    // journal does not name put in by hand: the journal tells which file is
    // whose; the stranger belongs to neither set.
    Files f = CutState(Cut::AllPlaced);
    SaveJournal j;
    for (const auto& [name, bytes] : OldSet())
        j.asides.push_back({name, Aside(name), ContentOf(bytes)});
    for (const auto& [twin, bytes] : NewTwins())
        j.places.push_back({twin, test::model::FinalOfTwin(twin), ContentOf(bytes)});
    f["qmb_bd04.usr"] = OldSet().at("qmb_bd05.usr"); // of the right length and version byte, but another's
    const SetChoices choices = Decide(f, &j);
    EXPECT_TRUE(choices.putBack.whole) << choices.putBack.fault.toStdString();
    EXPECT_FALSE(choices.keepSaved.whole) << "the new qmb_bd04.usr is nowhere";
    EXPECT_EQ(choices.putBack.files.value("qmb_bd04.usr"), Aside("qmb_bd04.usr"));
    // The plan: the rest moved out first, then the renames, the journal last.
    const QList<SetChoiceStep>& steps = choices.putBack.steps;
    qsizetype firstRename = -1, lastMove = -1;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i].kind == SetChoiceStep::Rename && firstRename < 0)
            firstRename = i;
        if (steps[i].kind == SetChoiceStep::MoveOut && !steps[i].name.startsWith("qmb_save"))
            lastMove = i;
    }
    EXPECT_GT(firstRename, lastMove);
}

TEST(SetChoices, AFinalNotYetSetAsideThatHoldsWhatItsTwinHoldsIsTheEarlierSetsToo)
{
    // A file the save did not change: its twin holds the same bytes as the
    // final the commit had not yet set aside. Either copy gives those bytes.
    const Files cut = CutState(Cut::HalfAside);
    int tried = 0;
    for (const auto& [name, bytes] : cut) {
        if (!IsSetFinalName(name) || name == kHeaderFile)
            continue;
        QString twin;
        for (const auto& [t, b] : NewTwins())
            if (test::model::FinalOfTwin(t) == name)
                twin = t;
        if (twin.isEmpty())
            continue;
        SCOPED_TRACE(name.toStdString());
        Files state = cut;
        state[twin] = bytes;
        const SetChoices c = Decide(state);
        ASSERT_TRUE(c.putBack.whole) << c.putBack.fault.toStdString();
        EXPECT_EQ(c.putBack.files.value(name), name);
        ++tried;
    }
    EXPECT_GT(tried, 3);
}

TEST(SetChoices, AFileSetAsideBesideAFinalItsCommitHadSetAsideIsAmbiguous)
{
    // The header and half the twins in place; of a file whose twin is not:
    // the final holds the earlier set's bytes again (by hand) and the copy
    // set aside the save's. Which is whose the folder does not tell.
    const Files cut = CutState(Cut::HalfPlaced);
    const QString twin = LastTwin();
    const QString name = test::model::FinalOfTwin(twin);
    ASSERT_TRUE(cut.count(twin) && cut.count(Aside(name)) && !cut.count(name));
    Files state = cut;
    state[name] = cut.at(Aside(name));
    state[Aside(name)] = cut.at(twin);
    const SetChoices c = Decide(state);
    const Files old = OldSet();
    if (c.putBack.whole) {
        EXPECT_EQ(state.at(c.putBack.files.value(name)), old.at(name)) << "a mixed set put back";
    }
    EXPECT_FALSE(c.putBack.whole);
}

TEST(SetChoices, AChoiceCutByAPowerCutAtAnyStepIsFinishedByTheNextOpenOrOfferedAgain)
{
    int states = 0;
    for (const Cut cut : {Cut::HalfAside, Cut::HalfPlaced, Cut::AllPlaced}) {
        for (const bool putBack : {true, false}) {
            SCOPED_TRACE(std::string(putBack ? "put back" : "keep") + ", cut " + std::to_string(int(cut)));
            Files state = CutState(cut);
            state[kSaveJournalFile] = "garbage";
            MemoryFolder start = InMemory(state);
            ASSERT_EQ(test::model::Open(start, "/the/set/").result.outcome, CutOffSave::Unresolved);
            if (test::model::ChoiceMove(start, putBack).groups.isEmpty())
                continue;
            const test::model::ModelSet set(putBack ? OldSet() : NewSet());
            for (const std::string& f : test::model::CutChoice(start, putBack, set, states))
                ADD_FAILURE() << f;
        }
    }
    EXPECT_GT(states, 100);
}

TEST(SetChoices, AMoveOfLeftoversCutByAPowerCutAtAnyStepIsUndoneByTheNextOpen)
{
    int states = 0;
    for (const Cut cut : {Cut::HalfAside, Cut::HalfPlaced, Cut::EmptyPlacing}) {
        SCOPED_TRACE("cut " + std::to_string(int(cut)));
        Files state = CutState(cut);
        state[kSaveJournalFile] = "garbage";
        MemoryFolder start = InMemory(state);
        ASSERT_EQ(test::model::Open(start, "/the/set/").result.outcome, CutOffSave::Unresolved);
        for (const std::string& f : test::model::CutLeftoversMove(start, states))
            ADD_FAILURE() << f;
    }
    EXPECT_GT(states, 30);
}

/// A power cut may leave a later rename on disk without an earlier one (up to
/// the folder's last sync): a step of a choice that takes a name another step
/// of it freed comes only after a sync of the folder, so that no crash state
/// holds the new file under that name while the old one was never moved out
/// of it (its only copy gone).
TEST(SetChoices, NoNameAChoiceFreesIsTakenAgainBeforeTheFolderIsSynced)
{
    int retaken = 0;
    for (const Cut cut : {Cut::HalfAside, Cut::AllAside, Cut::HalfPlaced, Cut::AllPlaced}) {
        Files state = CutState(cut);
        state[kSaveJournalFile] = "garbage";
        MemoryFolder start = InMemory(state);
        ASSERT_EQ(test::model::Open(start, "/the/set/").result.outcome, CutOffSave::Unresolved);
        for (const bool putBack : {true, false}) {
            const MoveJournal move = test::model::ChoiceMove(start, putBack);
            if (move.groups.isEmpty())
                continue;
            SCOPED_TRACE(std::string(putBack ? "put back" : "keep") + ", cut " + std::to_string(int(cut)));
            QSet<QString> freedSinceSync, freed;
            for (const RecoveryOp& op : MovePlan(move).ops) {
                if (op.kind == RecoveryOp::Sync) {
                    freedSinceSync.clear();
                    continue;
                }
                if (op.kind != RecoveryOp::Move && op.kind != RecoveryOp::Rename)
                    continue;
                const QString to = op.to.toCaseFolded();
                EXPECT_FALSE(freedSinceSync.contains(to))
                    << op.to.toStdString() << " is taken again before the folder is synced";
                retaken += freed.contains(to);
                freedSinceSync.insert(op.name.toCaseFolded());
                freed.insert(op.name.toCaseFolded());
            }
        }
    }
    EXPECT_GT(retaken, 0) << "no choice takes a name it frees: nothing was checked";
}

/// A move journal: what it says reads back; a damaged one, or one whose
/// names lead out of the folder or free and take one name in one group, is refused.
TEST(SetChoices, AMoveJournalReadsBackAsWrittenAndADamagedOneIsRefused)
{
    const JournalContent c = ContentOf("bytes");
    MoveJournal j;
    j.kind = MoveJournal::Kind::Keep;
    j.into = "Interrupted save 2026-01-02 03.04.05";
    j.groups = {{{"qmb_admn.usr", j.into + "/qmb_admn.usr", c}, {"qmb_save.jnl", j.into + "/qmb_save.jnl", {7, {}}}},
                {{"qmb_admn.tmp", "qmb_admn.usr", c}}};
    MoveJournal back;
    ASSERT_TRUE(ParseMoveJournal(MoveJournalText(j), back));
    EXPECT_TRUE(back == j);
    QByteArray flipped = MoveJournalText(j);
    flipped[30] = char(flipped[30] ^ 1);
    EXPECT_FALSE(ParseMoveJournal(flipped, back));
    EXPECT_FALSE(ParseMoveJournal(MoveJournalText(j).chopped(3), back));
    for (const JournalMove& bad : {JournalMove{"../qmb_admn.usr", "qmb_admn.usr", c},
                                   JournalMove{"qmb_admn.tmp", "elsewhere.txt", c},
                                   JournalMove{"qmb_admn.tmp", j.into + "/../x", c},
                                   JournalMove{"notes.txt", "qmb_admn.usr", c}}) {
        MoveJournal w = j;
        w.groups = {{bad}};
        EXPECT_FALSE(ParseMoveJournal(MoveJournalText(w), back)) << bad.from.toStdString() << " -> " << bad.to.toStdString();
    }
    MoveJournal taken = j;
    taken.groups = {{{"qmb_admn.usr", j.into + "/qmb_admn.usr", c}, {"qmb_admn.tmp", "qmb_admn.usr", c}}};
    EXPECT_FALSE(ParseMoveJournal(MoveJournalText(taken), back)) << "a name freed and taken in one group";
}

TEST(SetChoices, LeftoversTakeNamesAFileManagerShows)
{
    EXPECT_EQ(LeftoverName(".qmb_admn.usr.271a6ecb.bak"), "qmb_admn.usr.271a6ecb.bak");
    EXPECT_EQ(LeftoverName(".QMB_FILE.DAT.0000abcd.bak"), "QMB_FILE.DAT.0000abcd.bak");
    EXPECT_EQ(LeftoverName("qmb_admn.tmp"), "qmb_admn.usr.tmp");
    EXPECT_EQ(LeftoverName("QMB_FILE.TMP"), "QMB_FILE.DAT.tmp");
    EXPECT_EQ(LeftoverName("qmb_bd01.usr"), "qmb_bd01.usr");
    EXPECT_EQ(LeftoverName("qmb_save.jnl.damaged2"), "qmb_save.jnl.damaged2");
}

/// A scratch folder holding a cut-off state on disk.
class SetChoiceOnDisk : public test::UnsyncedSetFolderTest {
protected:
    // A damaged journal, or files set aside without one, are reported.
    SetChoiceOnDisk() { guard.allowErrors(); }
    void Lay(const Files& files)
    {
        for (const auto& [name, bytes] : files)
            test::PutFile(folder + name, bytes);
    }
    /// The folders "Interrupted save ..." in the set's folder.
    QStringList LeftoverFolders() const
    {
        return QDir(folder).entryList({"Interrupted save *"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    Files Snapshot(const QString& where) const
    {
        Files f = test::FolderSnapshot(where);
        f.erase(kSetFolderLockFile);
        return f;
    }
    /// An open of the folder that takes the choice offered at that place
    /// (the messages it shows kept from it alone).
    CutOffSaveResult OpenChoosing(const QString& where, int chosen)
    {
        guard.messages.asked.clear();
        guard.messages.offered.clear();
        guard.messages.chosen = {chosen};
        CutOffSaveResult r;
        EXPECT_TRUE(RecoverCutOffSaveAndTell(where, &r));
        return r;
    }
    /// How many steps of its recovery such an open runs.
    int StepsOfAnOpen(const QString& where, int chosen)
    {
        int steps = 0;
        SetRecoveryStepHook([&](int s) { steps = s; });
        OpenChoosing(where, chosen);
        SetRecoveryStepHook({});
        return steps;
    }
};

TEST_F(SetChoiceOnDisk, AChoiceMakesThatSetAndMovesEveryOtherFileOfTheSaveWhole)
{
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack ? "put back" : "keep");
        const QString sub = folder + (putBack ? "a/" : "b/");
        ASSERT_TRUE(QDir().mkpath(sub));
        Files state = CutState(Cut::HalfPlaced);
        state[kSaveJournalFile] = "a journal one byte of which was lost";
        state["unrelated.txt"] = "the user's own";
        for (const auto& [name, bytes] : state)
            test::PutFile(sub + name, bytes);
        CutOffSaveResult r = OpenChoosing(sub, putBack ? 0 : 1);
        EXPECT_EQ(r.outcome, putBack ? CutOffSave::Undone : CutOffSave::Finished);
        ASSERT_EQ(guard.messages.offered.size(), 1u);
        EXPECT_EQ(guard.messages.offered[0], (QStringList{kPutBackEarlierSet, kKeepSavedSet, kLeaveAsTheyAre}));
        ASSERT_GE(guard.messages.asked.size(), 2u);
        EXPECT_EQ(guard.messages.asked[0].title, "Interrupted Save");
        EXPECT_TRUE(guard.messages.asked[1].text.contains("None of them was deleted"))
            << guard.messages.asked[1].text.toStdString();

        // The folder holds the chosen set, byte for byte, and the user's own file.
        Files expected = putBack ? OldSet() : NewSet();
        expected["unrelated.txt"] = "the user's own";
        const Files there = Snapshot(sub);
        EXPECT_TRUE(there == expected);
        // Everything else lies in one visible folder, under visible names.
        const QStringList kept = QDir(sub).entryList({"Interrupted save *"}, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(kept.size(), 1);
        const Files moved = Snapshot(sub + kept[0] + "/");
        std::multiset<QByteArray> all;
        for (const Files* f : {&there, &moved})
            for (const auto& [name, bytes] : *f)
                all.insert(bytes);
        for (const auto& [name, bytes] : state)
            EXPECT_TRUE(all.count(bytes)) << name.toStdString() << " is gone";
        EXPECT_EQ(all.size(), state.size() + 2) << "the journal's record and the record of the roles go with it";
        for (const auto& [name, bytes] : moved)
            EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        // And the next open finds nothing to recover.
        guard.messages.asked.clear();
        EXPECT_EQ(RecoverCutOffSave(sub).outcome, CutOffSave::None);
    }
}

TEST_F(SetChoiceOnDisk, TheMessageSaysWhatHappenedInAFewLinesAndListsTheFilesInItsDetails)
{
    Files state = CutState(Cut::HalfPlaced);
    Apply(state, {Change::Delete, Aside("qmb_bd02.usr")});
    state[kSaveJournalFile] = "garbage";
    Lay(state);
    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r)); // nothing chosen: left as it lies
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    const MsgRequest& m = guard.messages.asked[0];
    EXPECT_FALSE(m.text.contains(".bak")) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains(".tmp,")) << m.text.toStdString();
    EXPECT_LE(m.text.size(), 700) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("have been left as they are.")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(kKeepSavedSet)) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains(kPutBackEarlierSet)) << "the earlier set lacks a board file";
    EXPECT_TRUE(m.details.contains("These files of the set are missing: ")) << m.details.toStdString();
    EXPECT_TRUE(m.details.contains(test::model::FinalOfTwin(LastTwin()) + ".")) << m.details.toStdString();
    EXPECT_TRUE(m.details.contains(Aside("qmb_bd03.usr"))) << m.details.toStdString();
    EXPECT_TRUE(m.details.contains(LastTwin())) << m.details.toStdString();
    EXPECT_EQ(guard.messages.offered.at(0), (QStringList{kKeepSavedSet, kLeaveAsTheyAre}));
    EXPECT_EQ(Snapshot(folder).size(), state.size() + 1) << "left as it lay (and its journal kept aside)";
}

/// Sets a file's time (not through a link).
void SetTime(const QString& path, const QDateTime& t)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

TEST_F(SetChoiceOnDisk, LeftoversGoIntoAFolderOfTheirOwnNamedForTheSavesOwnTimeUnderVisibleNames)
{
    Files state = CutState(Cut::HalfPlaced);
    state[kSaveJournalFile] = "a journal";
    state[kDamagedJournalFile] = "kept one";
    state[kDamagedJournalFile + "2"] = "kept two";
    Lay(state);
    const QDateTime saved(QDate(2025, 3, 4), QTime(5, 6, 7));
    SetTime(folder + kSaveJournalFile, saved);
    // An open left it as it lay and wrote its record now.
    EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Unresolved);
    const QString name = "Interrupted save 2025-03-04 05.06.07";

    // A folder of that name that is the user's own (or another save's) receives nothing.
    ASSERT_TRUE(QDir().mkdir(folder + name));
    test::PutFile(folder + name + "/mine.txt", "the user's own");
    bool moved = false;
    EXPECT_TRUE(MoveSaveLeftovers(folder, &moved));
    EXPECT_TRUE(moved);
    EXPECT_EQ(LeftoverFolders(), (QStringList{name, name + " (2)"}));
    EXPECT_TRUE(Snapshot(folder + name + "/") == (Files{{"mine.txt", "the user's own"}}));
    // The move's journal lasts until the save's set stands (the save's
    // commit removes it), its copy in the leftovers folder with it.
    const Files left = Snapshot(folder);
    for (const auto& [n, bytes] : left)
        EXPECT_TRUE(IsSetFinalName(n) || n == kMoveJournalFile) << n.toStdString() << " stays beside the set";
    const Files moved2 = Snapshot(folder + name + " (2)/");
    EXPECT_TRUE(left.count(kMoveJournalFile) && moved2.count(kMoveRecordFile) &&
                moved2.at(kMoveRecordFile) == left.at(kMoveJournalFile));
    for (const auto& [n, bytes] : moved2)
        EXPECT_FALSE(n.startsWith('.')) << n.toStdString();
    EXPECT_TRUE(moved2.count("qmb_save.jnl.damaged") && moved2.count("qmb_save.jnl.damaged2"));
    EXPECT_TRUE(moved2.count(LeftoverName(Aside("qmb_admn.usr"))));
    EXPECT_TRUE(moved2.count(test::model::FinalOfTwin(LastTwin()) + ".tmp"));
    // Nothing lost: every file of the state is in one place or the other.
    std::multiset<QByteArray> all;
    for (const Files* f : {&left, &moved2})
        for (const auto& [n, bytes] : *f)
            all.insert(bytes);
    for (const auto& [n, bytes] : state)
        EXPECT_TRUE(all.count(bytes)) << n.toStdString() << " is gone";
}

TEST_F(SetChoiceOnDisk, TheLeftoversFolderIsNamedForTheSaveNotForWhatALinkLeadsTo)
{
    Files state = CutState(Cut::HalfPlaced);
    Lay(state);
    const QDateTime twins(QDate(2025, 6, 7), QTime(8, 9, 10));
    for (const auto& [n, bytes] : state)
        SetTime(folder + n, IsSetTwinName(n) ? twins : twins.addDays(-1));
    // The journal a link to a file of another time.
    test::PutFile(folder + "elsewhere", "x");
    SetTime(folder + "elsewhere", QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0)));
    ASSERT_TRUE(QFile::link(folder + "elsewhere", folder + kSaveJournalFile));
    EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Unresolved);
    EXPECT_TRUE(MoveSaveLeftovers(folder));
    EXPECT_EQ(LeftoverFolders(), QStringList{"Interrupted save 2025-06-07 08.09.10"});
}

TEST_F(SetChoiceOnDisk, TwoInterruptedSavesOfOneSecondGetAFolderEach)
{
    const QDateTime t(QDate(2025, 6, 7), QTime(8, 9, 10));
    for (int round = 0; round < 2; ++round) {
        Files state = CutState(Cut::HalfPlaced);
        state[kSaveJournalFile] = "garbage " + QByteArray::number(round);
        Lay(state);
        SetTime(folder + kSaveJournalFile, t);
        EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Unresolved);
        EXPECT_TRUE(MoveSaveLeftovers(folder));
        for (const auto& [n, bytes] : Snapshot(folder))
            if (!n.startsWith("Interrupted"))
                QFile::remove(folder + n);
    }
    EXPECT_EQ(LeftoverFolders(),
              (QStringList{"Interrupted save 2025-06-07 08.09.10", "Interrupted save 2025-06-07 08.09.10 (2)"}));
}

/// An open of the folder (taking the choice the messages are told to)
/// killed dead at that step of its recovery, in a process of its own.
void OpenKilledAtStep(const QString& where, int stop)
{
    const pid_t child = fork();
    if (child == 0) {
        SetRecoveryStepHook([stop](int s) {
            if (s == stop)
                _exit(0);
        });
        RecoverCutOffSaveAndTell(where);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the choice ran to its end";
}

/// A choice killed late (its files moved, the journal's own not yet) is
/// finished by the next open into the folder it began: one cut-off save,
/// one folder, named for the save.
TEST_F(SetChoiceOnDisk, AChoiceKilledLateIsFinishedIntoTheFolderItBegan)
{
    const QDateTime t(QDate(2025, 6, 7), QTime(8, 9, 10));
    const auto lay = [&](const QString& where) {
        ASSERT_TRUE(QDir().mkpath(where));
        Files state = CutState(Cut::HalfPlaced);
        state[kSaveJournalFile] = "garbage";
        for (const auto& [name, bytes] : state)
            test::PutFile(where + name, bytes);
        SetTime(where + kSaveJournalFile, t);
        EXPECT_EQ(RecoverCutOffSave(where).outcome, CutOffSave::Unresolved);
    };
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack ? "put back" : "keep");
        // The steps of the choice run whole.
        const QString whole = folder + (putBack ? "whole-put/" : "whole-keep/");
        lay(whole);
        const int steps = StepsOfAnOpen(whole, putBack ? 0 : 1);
        ASSERT_GT(steps, 3);

        // The same choice killed two steps before its end.
        const QString cut = folder + (putBack ? "cut-put/" : "cut-keep/");
        lay(cut);
        guard.messages.chosen = {putBack ? 0 : 1};
        ASSERT_NO_FATAL_FAILURE(OpenKilledAtStep(cut, steps - 2));

        // The next open (offered the choice again, it takes the same one).
        guard.messages.chosen = {putBack ? 0 : 1};
        CutOffSaveResult r;
        EXPECT_TRUE(RecoverCutOffSaveAndTell(cut, &r));
        EXPECT_EQ(r.outcome, putBack ? CutOffSave::Undone : CutOffSave::Finished);
        const QStringList folders = QDir(cut).entryList({"Interrupted save *"}, QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(folders, QStringList{"Interrupted save 2025-06-07 08.09.10"});
        Files expected = putBack ? OldSet() : NewSet();
        EXPECT_TRUE(Snapshot(cut) == expected) << "the folder is not the chosen set alone";
        EXPECT_EQ(RecoverCutOffSave(cut).outcome, CutOffSave::None);
    }
}

/// A choice the folder does not offer says why: in the message's details,
/// and in the log.
TEST_F(SetChoiceOnDisk, AChoiceWithheldSaysWhyInTheDetailsAndTheLog)
{
    struct Case {
        const char* what;
        Cut cut;
        Change change;
        QStringList withheld;
    };
    const Case cases[] = {
        {"a required file set aside deleted", Cut::HalfPlaced, {Change::Delete, Aside("qmb_bd02.usr")},
         {kPutBackEarlierSet}},
        {"the header's twin deleted before anything moved", Cut::JournalOnly, {Change::Delete, kHeaderTmpFile},
         {kPutBackEarlierSet, kKeepSavedSet}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sub = folder + QString::number(++n) + "/";
        ASSERT_TRUE(QDir().mkpath(sub));
        Files state = CutState(c.cut);
        Apply(state, c.change);
        state[kSaveJournalFile] = "garbage";
        for (const auto& [name, bytes] : state)
            test::PutFile(sub + name, bytes);
        guard.messages.asked.clear();
        const std::size_t logged = guard.errors().size();
        CutOffSaveResult r;
        EXPECT_TRUE(RecoverCutOffSaveAndTell(sub, &r));
        EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
        ASSERT_EQ(guard.messages.asked.size(), 1u);
        const QString details = guard.messages.asked[0].details;
        EXPECT_TRUE(details.contains("These files of the set are missing: ") || c.cut == Cut::JournalOnly)
            << "the lists of files stay: " << details.toStdString();
        for (const QString& caption : {kPutBackEarlierSet, kKeepSavedSet}) {
            const QString line = "\"" + caption + "\" is not offered: ";
            EXPECT_EQ(details.contains(line), c.withheld.contains(caption)) << details.toStdString();
            const bool inLog = std::any_of(guard.errors().begin() + std::ptrdiff_t(logged), guard.errors().end(),
                                           [&](const ErrorRecord& e) { return e.description.startsWith(line); });
            EXPECT_EQ(inLog, c.withheld.contains(caption)) << caption.toStdString();
        }
        // The reason is the decision's own.
        RecoveryInput input = ReadRecoveryInput(sub);
        ReadSetFileBytes(sub, input);
        const SetChoices choices = DecideSetChoices(input, nullptr);
        if (c.withheld.contains(kPutBackEarlierSet)) {
            EXPECT_TRUE(details.contains(choices.putBack.fault)) << choices.putBack.fault.toStdString();
        }
    }
}

/// The state a move of leftovers (or a choice) killed after `steps` of its
/// steps leaves on disk: its plan carried out so far.
void CarryOutFirst(const QString& where, const RecoveryPlan& plan, qsizetype steps)
{
    RecoveryPlan first;
    first.ops = plan.ops.first(steps);
    ASSERT_TRUE(CarryOutInFolder(where, first));
}

/// A save into a folder left Unresolved, stopped after its leftovers' move
/// while it wrote its twins: the next open puts the folder back as the
/// interrupted save left it (the save's twins into the leftovers folder),
/// says the same and offers the same choices.
TEST_F(SetChoiceOnDisk, ASaveStoppedAfterItsLeftoversMoveLeavesTheFolderAsItLayWithItsChoices)
{
    Files state = CutState(Cut::HalfPlaced);
    state[kSaveJournalFile] = "garbage";
    Lay(state);
    SetTime(folder + kSaveJournalFile, QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
    const CutOffSaveResult first = RecoverCutOffSave(folder);
    ASSERT_EQ(first.outcome, CutOffSave::Unresolved);
    const Files before = Snapshot(folder);

    bool moved = false;
    ASSERT_TRUE(MoveSaveLeftovers(folder, &moved));
    ASSERT_TRUE(moved);
    // The save writes its twins, and stops (the last one half written).
    const Files later = test::SetFiles(kFormat, "later", true);
    int written = 0;
    for (const auto& [twin, bytes] : later)
        if (++written <= 20)
            test::PutFile(folder + twin, written == 20 ? bytes.left(5) : bytes);

    guard.messages.asked.clear();
    guard.messages.offered.clear();
    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(folder, &r));
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_TRUE(guard.messages.asked[0].text.startsWith(CutOffSaveMessage(first, folder)))
        << guard.messages.asked[0].text.toStdString();
    ASSERT_EQ(guard.messages.offered.size(), 1u);
    EXPECT_EQ(guard.messages.offered[0], (QStringList{kPutBackEarlierSet, kKeepSavedSet, kLeaveAsTheyAre}));
    EXPECT_TRUE(Snapshot(folder) == before) << "the folder is not as the interrupted save left it";
    // The later save's twins lie whole in the leftovers folder, nothing else there.
    const QStringList folders = LeftoverFolders();
    ASSERT_EQ(folders.size(), 1);
    const Files beside = Snapshot(folder + folders[0] + "/");
    std::multiset<QByteArray> twins;
    for (const auto& [name, bytes] : beside)
        twins.insert(bytes);
    written = 0;
    for (const auto& [twin, bytes] : later)
        if (++written <= 20) {
            EXPECT_EQ(twins.count(written == 20 ? bytes.left(5) : bytes), 1u) << twin.toStdString();
        }
    EXPECT_EQ(beside.size(), 20u);
}

/// A save stopped after its leftovers' move and its own journal, whose
/// recovery then cannot finish it (a twin of it gone): the move of leftovers
/// is undone (what is left of that save goes into the leftovers folder), and
/// the folder lies again as the interrupted save left it, with its choices.
TEST_F(SetChoiceOnDisk, ASaveNotFinishedAfterItsLeftoversMoveHasTheMoveUndone)
{
    Files state = CutState(Cut::HalfPlaced);
    state[kSaveJournalFile] = "garbage";
    Lay(state);
    const CutOffSaveResult first = RecoverCutOffSave(folder);
    ASSERT_EQ(first.outcome, CutOffSave::Unresolved);
    const Files before = Snapshot(folder);
    ASSERT_TRUE(MoveSaveLeftovers(folder));
    SaveJournal journal;
    for (const auto& [twin, bytes] : test::SetFiles(kFormat, "later", true)) {
        test::PutFile(folder + twin, bytes);
        journal.places.push_back({twin, test::model::FinalOfTwin(twin), ContentOf(bytes)});
    }
    test::PutFile(folder + kSaveJournalFile, JournalText(journal));
    ASSERT_TRUE(QFile::remove(folder + journal.places.first().twin));

    const CutOffSaveResult r = RecoverCutOffSave(folder);
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    EXPECT_EQ(CutOffSaveMessage(r, folder), CutOffSaveMessage(first, folder));
    EXPECT_TRUE(Snapshot(folder) == before) << "the folder is not as the interrupted save left it";
    const QStringList folders = LeftoverFolders();
    ASSERT_EQ(folders.size(), 1);
    const Files beside = Snapshot(folder + folders[0] + "/");
    EXPECT_EQ(beside.size(), journal.places.size() + 1)
        << "the later save's journal, the record its recovery wrote, its twins but one";
    EXPECT_TRUE(std::any_of(beside.begin(), beside.end(),
                            [&](const auto& f) { return f.second == JournalText(journal); }));
}

/// The move journal in the folder on disk damaged as the model damages one.
void DamageMoveJournalIn(const QString& where, int damage)
{
    test::model::MemoryFolder m;
    m.put(kMoveJournalFile, test::FileBytes(where + kMoveJournalFile));
    test::model::DamageMoveJournal(m, damage, 77);
    test::PutFile(where + kMoveJournalFile, m.texts.value(kMoveJournalFile));
}

/// A save cut inside its commit, its journal garbage, in a new folder that
/// its first open leaves as it lies (the journal's time given, where one
/// is): what that open answers.
CutOffSaveResult LayUnresolved(const QString& where, const QDateTime& journalTime = {})
{
    EXPECT_TRUE(QDir().mkpath(where));
    Files state = CutState(Cut::HalfPlaced);
    state[kSaveJournalFile] = "garbage";
    for (const auto& [name, bytes] : state)
        test::PutFile(where + name, bytes);
    if (journalTime.isValid())
        SetTime(where + kSaveJournalFile, journalTime);
    return RecoverCutOffSave(where);
}

/// A move of leftovers or a choice killed halfway, its journal then damaged:
/// its copy in the leftovers folder tells the move, which the next open
/// undoes (leftovers) or finishes (a choice) as it would with the journal whole.
TEST_F(SetChoiceOnDisk, ADamagedMoveJournalIsJudgedByItsCopyInTheLeftoversFolder)
{
    const QString into = "Interrupted save 2025-06-07 08.09.10";
    int n = 0;
    for (const bool choice : {false, true})
        for (int damage = 0; damage < test::model::kMoveJournalDamages; ++damage) {
            SCOPED_TRACE(std::string(choice ? "keep, " : "leftovers, ") + test::model::MoveDamageName(damage));
            const QString sub = folder + QString::number(++n) + "/";
            const CutOffSaveResult first = LayUnresolved(sub);
            ASSERT_EQ(first.outcome, CutOffSave::Unresolved);
            const Files before = Snapshot(sub);

            RecoveryInput input = ReadRecoveryInput(sub);
            ReadSetFileBytes(sub, input);
            const SetChoices choices = DecideSetChoices(input, nullptr);
            ASSERT_TRUE(choices.keepSaved.whole);
            const MoveJournal journal =
                choice ? ChoiceMoves(choices.keepSaved, false, into, input)
                       : LeftoverMoves(SaveLeftovers(QDir(sub).entryList(QDir::Files | QDir::Hidden)), into, input);
            const RecoveryPlan plan = MovePlan(journal);
            qsizetype half = 0, moves = 0;
            for (qsizetype i = 0; i < plan.ops.size(); ++i)
                if (plan.ops[i].kind == RecoveryOp::Move && ++moves == 12)
                    half = i;
            ASSERT_GT(half, 0);
            CarryOutFirst(sub, plan, half);
            DamageMoveJournalIn(sub, damage);

            const std::size_t logged = guard.errors().size();
            const CutOffSaveResult r = RecoverCutOffSave(sub);
            EXPECT_TRUE(std::any_of(guard.errors().begin() + std::ptrdiff_t(logged), guard.errors().end(),
                                    [](const ErrorRecord& e) { return e.description.contains("its copy in"); }));
            if (choice) {
                EXPECT_EQ(r.outcome, CutOffSave::Finished);
                EXPECT_TRUE(Snapshot(sub) == NewSet()) << "the choice is not finished";
            } else {
                EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
                EXPECT_EQ(CutOffSaveMessage(r, sub), CutOffSaveMessage(first, sub));
                EXPECT_TRUE(Snapshot(sub) == before) << "the folder is not as it lay";
                EXPECT_FALSE(QFileInfo::exists(sub + into)) << "the leftovers folder stays";
            }
            EXPECT_FALSE(QFileInfo::exists(sub + kMoveJournalFile));
        }
}

/// The save's commit ends the move of leftovers it began with: once its set
/// is in place, the move's journal and its copy are gone.
TEST_F(SetChoiceOnDisk, TheSavesCommitEndsTheMoveOfItsLeftovers)
{
    Files state = CutState(Cut::HalfPlaced);
    state[kSaveJournalFile] = "garbage";
    Lay(state);
    ASSERT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::Unresolved);
    ASSERT_TRUE(MoveSaveLeftovers(folder));
    const QStringList folders = LeftoverFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + kMoveJournalFile));
    EXPECT_TRUE(QFileInfo::exists(folder + folders[0] + "/" + kMoveRecordFile));
    for (const auto& [twin, bytes] : test::SetFiles(kFormat, "later", true))
        test::PutFile(folder + twin, bytes);
    ASSERT_TRUE(CopyTmpFile2usr(folder, 4, kFormat, false));
    EXPECT_TRUE(Snapshot(folder) == test::SetFiles(kFormat, "later"));
    EXPECT_FALSE(QFileInfo::exists(folder + folders[0] + "/" + kMoveRecordFile));
    EXPECT_EQ(RecoverCutOffSave(folder).outcome, CutOffSave::None);
}

/// Every content of the files under the folder, its folders' too (the
/// program's own records left out).
std::multiset<QByteArray> AllContents(const QString& where)
{
    std::multiset<QByteArray> all;
    for (const auto& [name, bytes] : test::FolderSnapshot(where))
        if (name != kLeftoversRecordFile && name != kMoveRecordFile && name != kMoveJournalFile &&
            name != kSetFolderLockFile)
            all.insert(bytes);
    for (const QString& sub : QDir(where).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QByteArray& bytes : AllContents(where + sub + "/"))
            all.insert(bytes);
    return all;
}

/// The files under the folder, its folders' too, copied into a new one.
void CopyTree(const QString& from, const QString& to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const auto& [name, bytes] : test::FolderSnapshot(from))
        test::PutFile(to + name, bytes);
    for (const QString& sub : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopyTree(from + sub + "/", to + sub + "/");
}

/// A folder left Unresolved by a save cut inside its commit, then saved
/// into: the interrupted save's files lie in the leftovers folder, the
/// later set in the set's folder. Answers the leftovers folder.
QString LayLeftoversOfASave(const QString& where)
{
    EXPECT_EQ(LayUnresolved(where, QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10))).outcome, CutOffSave::Unresolved);
    EXPECT_TRUE(MoveSaveLeftovers(where));
    for (const auto& [twin, bytes] : test::SetFiles(kFormat, "later", true))
        test::PutFile(where + twin, bytes);
    EXPECT_TRUE(CopyTmpFile2usr(where, 4, kFormat, false));
    const QStringList folders = QDir(where).entryList({"Interrupted save *"}, QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders.size(), 1);
    return folders.isEmpty() ? where : where + folders[0] + "/";
}

/// A leftovers folder is a way back of its own: opened as a set's folder it
/// offers the sets it holds whole, and the one chosen lies there under the
/// set's names (every other file in a folder of its own inside it), for an
/// ordinary open; the set's own folder is left alone.
TEST_F(SetChoiceOnDisk, ALeftoversFolderOpenedAsTheSetsFolderOffersTheSetsItHolds)
{
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack ? "put back" : "keep");
        const QString where = folder + (putBack ? "put/" : "keep/");
        const QString left = LayLeftoversOfASave(where);
        const Files later = Snapshot(where);
        ASSERT_TRUE(later == test::SetFiles(kFormat, "later"));
        const std::multiset<QByteArray> before = AllContents(left);
        EXPECT_TRUE(HoldsSaveToRecover(left)) << "an open of it looks for its roles";

        CutOffSaveResult r = OpenChoosing(left, putBack ? 0 : 1);
        EXPECT_EQ(r.outcome, putBack ? CutOffSave::Undone : CutOffSave::Finished);
        ASSERT_EQ(guard.messages.offered.size(), 1u);
        EXPECT_EQ(guard.messages.offered[0], (QStringList{kPutBackEarlierSet, kKeepSavedSet, kLeaveAsTheyAre}));
        ASSERT_FALSE(guard.messages.asked.empty());
        EXPECT_TRUE(guard.messages.asked[0].text.contains("interrupted save"))
            << guard.messages.asked[0].text.toStdString();

        EXPECT_TRUE(Snapshot(left) == (putBack ? OldSet() : NewSet())) << "the chosen set, under the set's names";
        EXPECT_TRUE(Snapshot(where) == later) << "the set's own folder is left alone";
        for (const QByteArray& bytes : before)
            EXPECT_GE(AllContents(left).count(bytes), before.count(bytes)) << "a content is gone";
        // An ordinary open: nothing to recover, and the set read as it lies.
        EXPECT_FALSE(HoldsSaveToRecover(left));
        EXPECT_EQ(RecoverCutOffSave(left).outcome, CutOffSave::None);
        EXPECT_TRUE(Snapshot(left) == (putBack ? OldSet() : NewSet()));

        // The folder the rest went into is a way back too: to the other set.
        const QStringList inside = QDir(left).entryList({"Interrupted save *"}, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(inside.size(), 1);
        const QString nested = left + inside[0] + "/";
        r = OpenChoosing(nested, 0);
        EXPECT_EQ(r.outcome, putBack ? CutOffSave::Finished : CutOffSave::Undone);
        ASSERT_EQ(guard.messages.offered.size(), 1u);
        EXPECT_EQ(guard.messages.offered[0],
                  (QStringList{putBack ? kKeepSavedSet : kPutBackEarlierSet, kLeaveAsTheyAre}));
        EXPECT_TRUE(Snapshot(nested) == (putBack ? NewSet() : OldSet()));
        EXPECT_TRUE(Snapshot(left) == (putBack ? OldSet() : NewSet()));
    }
}

/// A save stopped right after its leftovers' move, whose leftovers folder
/// is opened before the set's folder: that move is the set's folder's to
/// finish or undo, so the open changes nothing there and says where to
/// look; the set's folder's next open then puts the files back and offers
/// the choices, losing no content.
TEST_F(SetChoiceOnDisk, ALeftoversFolderWhoseMoveIsNotOverIsLeftToTheSetsFolder)
{
    const QString where = folder + "set/";
    ASSERT_EQ(LayUnresolved(where).outcome, CutOffSave::Unresolved);
    const Files lay = Snapshot(where);
    ASSERT_TRUE(MoveSaveLeftovers(where));
    for (const auto& [twin, bytes] : test::SetFiles(kFormat, "later", true))
        test::PutFile(where + twin, bytes);
    const QStringList inside = QDir(where).entryList({"Interrupted save *"}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(inside.size(), 1);
    const QString left = where + inside.first() + "/";
    const Files leftBefore = Snapshot(left);
    const std::multiset<QByteArray> before = AllContents(where);

    const CutOffSaveResult r = OpenChoosing(left, 1);
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
    EXPECT_TRUE(guard.messages.offered.empty()) << "a choice is offered";
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_TRUE(guard.messages.asked[0].text.contains("Open the folder they were moved from first"))
        << guard.messages.asked[0].text.toStdString();
    EXPECT_TRUE(Snapshot(left) == leftBefore) << "the open changed the leftovers folder";

    OpenChoosing(where, 2);
    ASSERT_EQ(guard.messages.offered.size(), 1u);
    EXPECT_EQ(guard.messages.offered[0], (QStringList{kPutBackEarlierSet, kKeepSavedSet, kLeaveAsTheyAre}));
    EXPECT_TRUE(Snapshot(where) == lay) << "the folder is not as the interrupted save left it";
    const std::multiset<QByteArray> after = AllContents(where);
    for (const QByteArray& bytes : before)
        EXPECT_GE(after.count(bytes), before.count(bytes)) << "a content is gone";
}

/// A leftovers folder left as it lay and then saved into is a set's folder
/// again: its record no longer offers anything, and the set saved opens.
TEST_F(SetChoiceOnDisk, ALeftoversFolderSavedIntoIsASetsFolderAgain)
{
    const QString left = LayLeftoversOfASave(folder + "set/");
    guard.messages.chosen = {2};
    CutOffSaveResult r;
    EXPECT_TRUE(RecoverCutOffSaveAndTell(left, &r));
    EXPECT_EQ(r.outcome, CutOffSave::Unresolved) << "left as it lies";
    ASSERT_TRUE(MoveSaveLeftovers(left));
    const Files saved = test::SetFiles(kFormat, "there", true);
    for (const auto& [twin, bytes] : saved)
        test::PutFile(left + twin, bytes);
    ASSERT_TRUE(CopyTmpFile2usr(left, 4, kFormat, false));
    guard.messages.offered.clear();
    EXPECT_EQ(RecoverCutOffSave(left).outcome, CutOffSave::None);
    Files finals = Snapshot(left);
    std::erase_if(finals, [](const auto& f) { return !IsSetFinalName(f.first); });
    EXPECT_TRUE(finals == test::SetFiles(kFormat, "there"));
}

/// A choice made in a leftovers folder, killed at each of its steps: the
/// next open of that folder (taking the same choice where it is offered
/// again) ends with the chosen set there, and no content is lost.
class LeftoversChoiceKills : public SetChoiceOnDisk, public ::testing::WithParamInterface<bool> {};

TEST_P(LeftoversChoiceKills, AChoiceInALeftoversFolderKilledAtAnyStepIsFinishedByTheNextOpen)
{
    {
        const bool putBack = GetParam();
        const int steps = StepsOfAnOpen(LayLeftoversOfASave(folder + (putBack ? "whole-put/" : "whole-keep/")),
                                        putBack ? 0 : 1);
        ASSERT_GT(steps, 10);
        const QString laid = folder + (putBack ? "laid-put/" : "laid-keep/");
        const QString laidLeft = LayLeftoversOfASave(laid);
        for (int stop = 1; stop < steps; ++stop) {
            SCOPED_TRACE("killed at step " + std::to_string(stop));
            const QString where = folder + (putBack ? "put" : "keep") + QString::number(stop) + "/";
            CopyTree(laid, where);
            const QString left = where + laidLeft.mid(laid.size());
            const Files later = Snapshot(where);
            const std::multiset<QByteArray> before = AllContents(left);
            guard.messages.chosen = {putBack ? 0 : 1};
            ASSERT_NO_FATAL_FAILURE(OpenKilledAtStep(left, stop));

            guard.messages.chosen = {putBack ? 0 : 1};
            CutOffSaveResult r;
            EXPECT_TRUE(RecoverCutOffSaveAndTell(left, &r));
            EXPECT_EQ(r.outcome, putBack ? CutOffSave::Undone : CutOffSave::Finished);
            EXPECT_TRUE(Snapshot(left) == (putBack ? OldSet() : NewSet())) << "the chosen set is not there alone";
            EXPECT_TRUE(Snapshot(where) == later) << "the set's own folder is left alone";
            const std::multiset<QByteArray> after = AllContents(left);
            for (const QByteArray& bytes : before)
                EXPECT_GE(after.count(bytes), before.count(bytes)) << "a content is gone";
            EXPECT_EQ(RecoverCutOffSave(left).outcome, CutOffSave::None);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, LeftoversChoiceKills, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "PutBack" : "Keep"; });

/// A choice made in a leftovers folder, cut by a power cut at every step,
/// and the open after it cut at every step of its own: once the chosen set
/// lies there under the set's names with no move pending, the folder is a
/// set's folder and the record of the roles is gone (no later open would
/// ever remove it); else the folder lies as it did, record and all. No
/// content is lost. (Without a move journal an open changes nothing there:
/// the state is judged as the cut left it.)
TEST_F(SetChoiceOnDisk, ACutChoiceInALeftoversFolderLeavesNoRecordOfRolesBesideTheChosenSet)
{
    using namespace test::model;
    for (const bool putBack : {true, false}) {
        SCOPED_TRACE(putBack ? "put back" : "keep");
        const QString left = LayLeftoversOfASave(folder + (putBack ? "put/" : "keep/"));
        RecoveryInput roles;
        QMap<QString, QString> leafOf;
        ASSERT_TRUE(ReadLeftoversFolder(left, roles, leafOf));
        SaveJournal journal;
        const SetChoices choices = DecideSetChoices(roles, ReadJournal(roles, journal) ? &journal : nullptr);
        const SetChoicePlan& plan = putBack ? choices.putBack : choices.keepSaved;
        ASSERT_TRUE(plan.whole);
        const MoveJournal moves = ChoiceMoves(plan, putBack, kModelLeftovers, roles);
        const MemoryFolder lay = InMemory(Snapshot(left));
        ASSERT_TRUE(lay.files.contains(kLeftoversRecordFile));
        const Files chosen = putBack ? OldSet() : NewSet();
        auto setThere = [&](const MemoryFolder& m) {
            Files finals;
            for (const QString& name : m.names())
                if (IsSetFinalName(name))
                    finals[name] = m.bytes(name);
            return finals == chosen;
        };
        ASSERT_FALSE(setThere(lay));
        int states = 0, inPlace = 0, faults = 0;
        auto judge = [&](MemoryFolder& m, const std::string& what) {
            ++states;
            RemoveRecordTwins(m);
            QStringList gone = GoneFrom(lay, m);
            gone.removeAll(kLeftoversRecordFile);
            std::string fault;
            if (!gone.isEmpty())
                fault = "the only copy of " + gone.join(", ").toStdString() + " is gone";
            else if (m.files.contains(kMoveJournalFile))
                fault = "the open leaves the move pending";
            else if (setThere(m) && m.files.contains(kLeftoversRecordFile))
                fault = "the record of the roles stays beside the chosen set";
            else if (!setThere(m) && !SameFolder(m, lay))
                fault = "neither the chosen set lies there nor the folder as it did";
            inPlace += setThere(m) ? 1 : 0;
            if (!fault.empty() && ++faults <= 4)
                ADD_FAILURE() << what << ": " << fault;
        };
        // (The open's cuts differ but in how far the choice came: every
        // twentieth state's are taken, the others' open carried out whole.)
        int pending = 0;
        ForEachCrashState(lay, MovePlan(InLeftoversFolder(moves, leafOf), &moves),
                          [&](MemoryFolder& state, const std::string& cut, bool) {
                              const RecoveryPlan open = MoveOfAnOpen(state);
                              if (open.ops.isEmpty())
                                  return judge(state, cut);
                              if (pending++ % 20 != 0) {
                                  CarryOutRecovery(state, open);
                                  return judge(state, cut + "; opened");
                              }
                              ForEachCrashState(state, open, [&](MemoryFolder& sub, const std::string& openCut, bool) {
                                  CarryOutRecovery(sub, MoveOfAnOpen(sub));
                                  judge(sub, cut + "; the open " + openCut);
                              });
                          });
        std::cout << (putBack ? "put back" : "keep") << ": " << states << " crash states, " << inPlace
                  << " with the chosen set in place, " << faults << " faults\n";
        EXPECT_GT(inPlace, 0);
        EXPECT_EQ(faults, 0);
    }
}

/// A move of leftovers cut by a power cut at every step, its journal then
/// damaged (each damage in turn), and the open that follows cut at every
/// step of its own, then opened again: no folder the move made before its
/// copy stood is left behind, empty or holding only that copy's twin.
TEST_F(SetChoiceOnDisk, NoCutOfAnOpenLeavesAStrayLeftoversFolderBehind)
{
    using namespace test::model;
    const QString where = folder + "set/";
    ASSERT_EQ(LayUnresolved(where).outcome, CutOffSave::Unresolved);
    const MemoryFolder lay = InMemory(Snapshot(where));
    const MoveJournal move = LeftoverMoves(SaveLeftovers(lay.names()), kModelLeftovers, lay.input());
    int states = 0, withStrays = 0, others = 0, faults = 0;
    ForEachCrashState(lay, MovePlan(move), [&](MemoryFolder& state, const std::string& cut, bool) {
        if (!state.files.contains(kMoveJournalFile))
            return;
        for (int damage = 0; damage < kMoveJournalDamages; ++damage) {
            MemoryFolder damaged = state;
            DamageMoveJournal(damaged, damage, quint32(damage) * 2654435761u + 11);
            const bool strays = !StrayLeftoversFolders(damaged).isEmpty();
            withStrays += strays ? 1 : 0;
            const std::string what = cut + ", the move journal " + MoveDamageName(damage);
            auto judge = [&](MemoryFolder& sub, const std::string& openCut) {
                ++states;
                Open(sub, where);
                const QStringList left = StrayLeftoversFolders(sub);
                if (!left.isEmpty() && ++faults <= 4)
                    ADD_FAILURE() << what << "; the open " << openCut << ", opened again: "
                                  << left.join(", ").toStdString() << " is left behind";
            };
            // (Every open of a state with a stray folder is cut at every
            // step; of the others, every sixteenth.)
            if (!strays && ++others % 16 != 0) {
                judge(damaged, "whole");
                continue;
            }
            ForEachCrashState(damaged, MoveOfAnOpen(damaged),
                              [&](MemoryFolder& sub, const std::string& openCut, bool) { judge(sub, openCut); });
        }
    });
    std::cout << states << " crash states of opens, " << withStrays << " moves cut with a stray folder, " << faults
              << " faults\n";
    EXPECT_GT(withStrays, 0);
    EXPECT_EQ(faults, 0);
}

/// A move whose journal is damaged before its copy in the leftovers folder
/// stands: the open leaves nothing of the move behind (the copy's twin, the
/// folder it made) but the journal kept aside, and says as before.
TEST_F(SetChoiceOnDisk, AMoveDamagedBeforeItsCopyStandsLeavesNoFolderOrTwinOfItsOwn)
{
    const QString into = "Interrupted save 2025-06-07 08.09.10";
    int n = 0;
    for (const bool twinWritten : {false, true})
        for (int damage = 0; damage < test::model::kMoveJournalDamages; ++damage) {
            SCOPED_TRACE(std::string(twinWritten ? "copy's twin written, " : "folder made, ") +
                         test::model::MoveDamageName(damage));
            const QString sub = folder + QString::number(++n) + "/";
            const CutOffSaveResult first = LayUnresolved(sub);
            ASSERT_EQ(first.outcome, CutOffSave::Unresolved);
            const Files before = Snapshot(sub);

            RecoveryInput input = ReadRecoveryInput(sub);
            ReadSetFileBytes(sub, input);
            const MoveJournal journal =
                LeftoverMoves(SaveLeftovers(QDir(sub).entryList(QDir::Files | QDir::Hidden)), into, input);
            const RecoveryPlan plan = MovePlan(journal);
            // The journal written, the folder made and synced; the copy's twin half written.
            qsizetype made = 0;
            while (made < plan.ops.size() && plan.ops[made].kind != RecoveryOp::MakeFolder)
                ++made;
            ASSERT_LT(made, plan.ops.size());
            CarryOutFirst(sub, plan, made + 2);
            if (twinWritten)
                test::PutFile(sub + into + "/" + kMoveRecordFile + ".tmp", MoveJournalText(journal).left(40));
            DamageMoveJournalIn(sub, damage);

            const CutOffSaveResult r = RecoverCutOffSave(sub);
            EXPECT_EQ(r.outcome, CutOffSave::Unresolved);
            EXPECT_EQ(CutOffSaveMessage(r, sub), CutOffSaveMessage(first, sub));
            EXPECT_FALSE(QFileInfo::exists(sub + into)) << "the folder the move made stays";
            Files after = Snapshot(sub);
            EXPECT_EQ(after.erase(kKeptMoveJournalFile), 1u) << "the journal is kept aside";
            EXPECT_TRUE(after == before) << "the folder is not as it lay";
        }
}

} // namespace set_choice
