// The recovery as a model: a set saved into an empty folder and into its own
// folder, the commit stopped dead after each of its steps, then its journal
// kept, cut short, one bit of it flipped, replaced by garbage or removed,
// and none, one or two changes by hand (a twin, a file set aside or a final
// deleted, a byte appended to one, a twin copied over its final), the
// folder then opened, saved into and opened again. The program's decision
// and executor run over every state in memory; the executor's steps on disk
// are checked against the model for a few of them.
#include "../SetFolderFixture.h"

#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"
#include "support/RecoveryModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <iostream>
#include <map>

using namespace qmb;

namespace recovery_model {

using test::FolderFiles;
using namespace test::model;

/// The format of the model's sets.
constexpr Single kVersion = 4.01f;

/// The commit of the new set over the old one (or into an empty folder),
/// stopped after each step that wanted() names.
std::map<int, MemoryFolder> CommitSteps(const QString& folder, const FolderFiles& oldSet,
                                        const std::function<bool(int)>& wanted)
{
    std::map<int, MemoryFolder> steps =
        test::model::CommitSteps(folder, oldSet, test::SetFiles(kVersion, "new", true), kVersion, wanted);
    EXPECT_FALSE(steps.empty()) << "the commit failed";
    return steps;
}

/// Every state of one cut: each journal state, each hand change alone, or
/// none, and with the journal kept each paired with another (a rotation
/// through them). With the journal changed, the header's changes and a
/// rotation through the others.
template <typename Each> void ForEachState(const MemoryFolder& cut, int step, Each&& each)
{
    const bool journal = cut.files.contains(kSaveJournalFile);
    for (int js = 0; js < (journal ? kJournalStates : 1); ++js) {
        MemoryFolder folder = cut;
        if (journal) {
            QByteArray text = folder.texts.value(kSaveJournalFile);
            if (ChangeJournal(text, JournalState(js), quint32(step * 131 + js * 977 + 7)))
                folder.put(kSaveJournalFile, text);
            else
                folder.remove(kSaveJournalFile);
        }
        const std::string state = "commit stopped after step " + std::to_string(step) + ", journal " +
                                  JournalStateName(JournalState(js));
        each(folder, state);
        const std::vector<HandChange> changes = HandChanges(folder);
        const std::size_t n = changes.size();
        for (std::size_t i = 0; i < n; ++i) {
            // With the journal changed, a file decides as every other of its
            // kind does (its twin or final, set aside or not) but for the
            // header, which tells the set: a rotation of the others is tried.
            if (JournalState(js) != JournalState::Kept && (i + std::size_t(js)) % 4 != 0 &&
                !changes[i].name.contains(kHeaderFile, Qt::CaseInsensitive) &&
                !changes[i].name.contains(kHeaderTmpFile, Qt::CaseInsensitive))
                continue;
            MemoryFolder one = folder;
            Apply(one, changes[i]);
            each(one, state + ", " + changes[i].text());
            // Two changes together where the journal can still prove
            // something (without one, nothing is touched whatever lies there).
            const HandChange& other = changes[(i * 7 + std::size_t(step) + 1) % n];
            if (JournalState(js) != JournalState::Kept || other.name == changes[i].name)
                continue;
            Apply(one, other);
            each(one, state + ", " + changes[i].text() + ", " + other.text());
        }
    }
}

struct ModelPart {
    bool ownFolder; ///< saved over its own old set, or into an empty folder
    /// The commit's steps k with k % parts == part.
    int part;
    int parts;
};

class RecoveryModel : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<ModelPart> {};

TEST_P(RecoveryModel, NoContentIsLostAndNoFolderIsCalledASaveItIsNot)
{
    const ModelPart param = GetParam();
    const ModelSet oldSet(param.ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{});
    const ModelSet newSet(test::SetFiles(kVersion, "new"));
    const ModelSet saved(test::SetFiles(kVersion, "saved"));
    const std::map<int, MemoryFolder> steps =
        CommitSteps(folder, oldSet.files, [&](int step) { return step % param.parts == param.part; });
    ASSERT_FALSE(steps.empty());

    QElapsedTimer clock;
    clock.start();
    int states = 0, lost = 0, unresolved = 0, finished = 0, undone = 0, faults = 0;
    int putBack = 0, keep = 0, either = 0;
    for (const auto& [step, cut] : steps)
        ForEachState(cut, step, [&](const MemoryFolder& folder, const std::string& state) {
            const Judged j = OpenSaveOpen(folder, oldSet, newSet, saved);
            ++states;
            lost += j.lost ? 1 : 0;
            unresolved += j.outcome == CutOffSave::Unresolved ? 1 : 0;
            finished += j.outcome == CutOffSave::Finished ? 1 : 0;
            undone += j.outcome == CutOffSave::Undone ? 1 : 0;
            putBack += j.putBackOffered ? 1 : 0;
            keep += j.keepOffered ? 1 : 0;
            either += j.putBackOffered || j.keepOffered ? 1 : 0;
            for (const std::string& f : j.faults)
                if (++faults <= 8)
                    ADD_FAILURE() << state << ": " << f;
        });
    std::cout << (param.ownFolder ? "own folder" : "empty folder") << ", steps " << param.part << " mod "
              << param.parts << ": " << states << " states (" << finished << " finished, " << undone << " undone, "
              << unresolved << " left unresolved), " << lost << " with lost content, " << clock.elapsed() << " ms\n"
              << "  of the " << unresolved << " left unresolved, " << either << " brought back to a whole set by a choice ("
              << putBack << " offer \"" << kPutBackEarlierSet.toStdString() << "\", " << keep << " \""
              << kKeepSavedSet.toStdString() << "\"), " << unresolved - either << " offer none\n";
    RecordProperty("states", states);
    RecordProperty("lost", lost);
    RecordProperty("unresolved", unresolved);
    RecordProperty("choiceWhole", either);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(faults, 0);
}

std::string PartName(const ::testing::TestParamInfo<ModelPart>& info)
{
    return std::string(info.param.ownFolder ? "OwnFolder" : "EmptyFolder") + "_Steps" +
           std::to_string(info.param.part) + "Mod" + std::to_string(info.param.parts);
}

std::vector<ModelPart> AllParts()
{
    // A commit over an old set has three times the steps, and about twice
    // the files to change at each.
    std::vector<ModelPart> parts;
    for (const auto& [own, count] : {std::pair{false, 1}, std::pair{true, 3}})
        for (int part = 0; part < count; ++part)
            parts.push_back({own, part, count});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(Steps, RecoveryModel, ::testing::ValuesIn(AllParts()), PartName);

/// The Unresolved states the cuts below start from (the commit over the set's own
/// folder or into an empty one stopped after a step, its journal removed or
/// replaced by garbage, the folder opened twice), each passed to `each`.
template <typename Each>
void ForEachUnresolved(const std::map<int, MemoryFolder>& steps, const ModelPart& param, Each&& each)
{
    for (const auto& [step, cut] : steps)
        for (const JournalState js : {JournalState::Removed, JournalState::Garbage}) {
            if (step % param.parts != param.part || !cut.files.contains(kSaveJournalFile))
                continue;
            MemoryFolder unresolved = cut;
            QByteArray text = unresolved.texts.value(kSaveJournalFile);
            if (ChangeJournal(text, js, quint32(step)))
                unresolved.put(kSaveJournalFile, text);
            else
                unresolved.remove(kSaveJournalFile);
            // (As an open leaves it, and where a second open leaves it so too.)
            if (Open(unresolved, "/the/set/").result.outcome != CutOffSave::Unresolved ||
                Open(unresolved, "/the/set/").result.outcome != CutOffSave::Unresolved)
                continue;
            each(unresolved, "commit stopped after step " + std::to_string(step) + ", journal " +
                                 JournalStateName(js) + ", ");
        }
}

/// Every choice a folder left Unresolved offers, and the move of its
/// leftovers a save begins with, cut by a power cut at every step of it: the
/// commit over the set's own folder stopped after each step, its journal
/// removed or replaced by garbage (nothing then proves anything), and the
/// folder's crash states opened (renames reordered up to the last sync).
/// None loses a content or leaves a mixed set; the open finishes what was
/// chosen, or puts the folder back as it lay and offers it again.
class ChoiceCuts : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<ModelPart> {};

TEST_P(ChoiceCuts, EveryCutOfAChoiceOrOfAMoveOfLeftoversIsFinishedOrOfferedAgain)
{
    const ModelPart param = GetParam();
    const bool ownFolder = param.ownFolder;
    const ModelSet oldSet(ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{});
    const ModelSet newSet(test::SetFiles(kVersion, "new"));
    const std::map<int, MemoryFolder> steps = CommitSteps(folder, oldSet.files, [](int) { return true; });
    ASSERT_FALSE(steps.empty());
    QElapsedTimer clock;
    clock.start();
    int states = 0, choices = 0, moves = 0, faults = 0;
    ForEachUnresolved(steps, param, [&](const MemoryFolder& unresolved, const std::string& where) {
        std::vector<std::string> found;
        for (const bool putBack : {true, false}) {
            if (ChoiceMove(unresolved, putBack).groups.isEmpty())
                continue;
            ++choices;
            for (const std::string& f : CutChoice(unresolved, putBack, putBack ? oldSet : newSet, states))
                found.push_back(std::string(putBack ? "put back, " : "keep, ") + f);
        }
        ++moves;
        for (const std::string& f : CutLeftoversMove(unresolved, states))
            found.push_back("leftovers, " + f);
        for (const std::string& f : found)
            if (++faults <= 8)
                ADD_FAILURE() << where << f;
    });
    std::cout << (ownFolder ? "own folder" : "empty folder") << ", steps " << param.part << " mod " << param.parts
              << ": " << choices << " choices and " << moves
              << " moves of leftovers cut at every step, " << states << " crash states opened, " << faults
              << " faults, " << clock.elapsed() << " ms\n";
    RecordProperty("crashStates", states);
    EXPECT_GT(choices, 0);
    EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, ChoiceCuts, ::testing::ValuesIn(AllParts()), PartName);

/// A save into a folder left Unresolved, cut at every step from the move of
/// its leftovers through its commit; and a choice (of every other folder,
/// of the others the move of leftovers) cut at every step, its move journal
/// then damaged (cut short, a bit flipped, garbage, emptied: a rotation, one
/// for each crash state). No content is lost, no set is mixed, each open
/// finishes what it can or puts the folder back as it lay, and a set that
/// lies whole in the folder or its leftovers folder is offered back.
class LeftoversCuts : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<ModelPart> {};

TEST_P(LeftoversCuts, ASaveAfterItsLeftoversMoveOrADamagedMoveJournalNeverShutsTheUserOut)
{
    const ModelPart param = GetParam();
    const ModelSet oldSet(param.ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{});
    const ModelSet newSet(test::SetFiles(kVersion, "new"));
    const ModelSet saved(test::SetFiles(kVersion, "saved"));
    const FolderFiles savedTwins = test::SetFiles(kVersion, "saved", true);
    const std::map<int, MemoryFolder> steps = CommitSteps(folder, oldSet.files, [](int) { return true; });
    ASSERT_FALSE(steps.empty());
    QElapsedTimer clock;
    clock.start();
    int saves = 0, saveStates = 0, damagedStates = 0, faults = 0;
    ForEachUnresolved(steps, param, [&](const MemoryFolder& unresolved, const std::string& where) {
        std::vector<std::string> found;
        ++saves;
        // (Its commit's crash states differ but in what the leftovers
        // folder holds: every eighth folder's are opened.)
        for (const std::string& f :
             CutSaveAfterLeftovers(unresolved, oldSet, newSet, saved, savedTwins, saveStates, saves % 8 == 1))
            found.push_back("a save after its leftovers' move, " + f);
        // Of every other folder a choice (each of the two in turn), of the
        // others the move of leftovers.
        const bool putBack = saves % 4 == 0;
        if (saves % 2 == 0)
            for (const std::string& f : CutChoice(unresolved, putBack, putBack ? oldSet : newSet, damagedStates, 0))
                found.push_back(std::string(putBack ? "put back, " : "keep, ") + f);
        else
            for (const std::string& f : CutLeftoversMove(unresolved, damagedStates, 1))
                found.push_back("leftovers, " + f);
        for (const std::string& f : found)
            if (++faults <= 8)
                ADD_FAILURE() << where << f;
    });
    std::cout << (param.ownFolder ? "own folder" : "empty folder") << ", steps " << param.part << " mod " << param.parts
              << ": " << saves << " saves cut at every step after their leftovers' move (" << saveStates
              << " states), " << damagedStates << " crash states of choices and moves with the move journal damaged, "
              << faults << " faults, " << clock.elapsed() << " ms\n";
    RecordProperty("saveStates", saveStates);
    RecordProperty("damagedStates", damagedStates);
    EXPECT_GT(saves, 0);
    EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, LeftoversCuts, ::testing::ValuesIn(AllParts()), PartName);

// A move of leftovers relies on its journal and on that journal's copy in
// the leftovers folder: in every crash state of it, the journal that is
// there is whole (though its copy shares its bytes while that is unsynced),
// and no file has moved into the leftovers folder before the copy lies
// there whole.
TEST(LeftoversRecords, EveryCrashStateOfAMoveHoldsItsJournalWholeAndItsCopyBeforeTheFirstFileMovesIn)
{
    MemoryFolder start;
    start.put(QStringLiteral("QMB_FILE.TMP"), QByteArray("a twin an interrupted save left"));
    start.put(kSaveJournalFile, QByteArray("garbage"));
    const QStringList leaving = SaveLeftovers(start.names());
    ASSERT_EQ(leaving.size(), 2);
    const MoveJournal move = LeftoverMoves(leaving, kModelLeftovers, start.input());
    const JournalContent whole = MemoryFolder::contentOf(MoveJournalText(move));
    const QString record = kModelLeftovers + QLatin1Char('/') + kMoveRecordFile;
    int states = 0, movedIn = 0;
    ForEachCrashState(start, MovePlan(move), [&](MemoryFolder& state, const std::string& cut, bool) {
        ++states;
        if (state.files.contains(kMoveJournalFile)) {
            EXPECT_TRUE(state.files.value(kMoveJournalFile).content == whole) << cut;
        }
        for (const QString& name : leaving)
            if (state.files.contains(kModelLeftovers + QLatin1Char('/') + LeftoverName(name))) {
                ++movedIn;
                EXPECT_TRUE(state.files.contains(record) && state.files.value(record).content == whole) << cut;
            }
    });
    EXPECT_GT(states, 10);
    EXPECT_GT(movedIn, 0);
}

/// The folder holds nothing of a set or of its save but twins: a save into
/// an empty folder that never began its commit, or one undone.
bool NoSetBegun(const MemoryFolder& folder)
{
    for (auto it = folder.files.cbegin(); it != folder.files.cend(); ++it)
        if (IsFinal(it.key()) || IsSetAside(it.key()) || it.key() == kSaveJournalFile ||
            it.key() == kUnresolvedSaveFile)
            return false;
    return true;
}

/// A save's commit cut by a power cut anywhere: the executor's own changes
/// replayed, any part of those since the last sync on disk, and a file whose
/// content was never synced maybe empty. Once the commit has begun (its
/// journal, a file set aside or a new final on disk), every open brings the
/// folder to one whole set, the new one or the one it held; once the commit
/// has returned, to the new one, saying nothing; so too where a twin
/// cannot take its name and the commit puts every file back. Each crash
/// state is then saved into and opened again as every state of the model
/// is.
class CommitCuts : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CommitCuts, EveryCrashStateOfACommitOpensAsOneWholeSet)
{
    const bool ownFolder = GetParam();
    const ModelSet oldSet(ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{});
    const ModelSet newSet(test::SetFiles(kVersion, "new"));
    const ModelSet saved(test::SetFiles(kVersion, "saved"));
    const std::map<int, MemoryFolder> steps = CommitSteps(folder, oldSet.files, [](int step) { return step <= 1; });
    ASSERT_TRUE(steps.count(0) && steps.count(1));
    const SaveJournal* journal = JournalOf(steps.at(1).input());
    ASSERT_NE(journal, nullptr);

    // The twins as the save wrote them, before its commit: neither their
    // names nor their contents synced.
    const MemoryFolder& start = steps.at(0);
    MemoryFolder before;
    std::vector<LoggedChange> written;
    for (auto it = start.files.cbegin(); it != start.files.cend(); ++it)
        if (IsTwin(it.key()))
            written.push_back({LoggedChange::Write, it.key(), {}, start.bytes(it.key())});
        else
            before.put(it.key(), start.bytes(it.key()));
    MemoryFolder committed = start;
    LoggingFolder logging(committed);
    ASSERT_TRUE(CarryOutCommit(logging, PlanCommit(*journal), QStringLiteral("/the/set/")));
    ASSERT_TRUE(IsExactly(committed, newSet));

    // The same commit where the twin in the middle cannot take its name: it
    // puts every file back while the program runs.
    MemoryFolder failed = start;
    RefusingOnce<LoggingFolder> refusing(failed, journal->places[journal->places.size() / 2].finalName);
    ASSERT_FALSE(CarryOutCommit(refusing, PlanCommit(*journal), QStringLiteral("/the/set/")));

    QElapsedTimer clock;
    clock.start();
    int states = 0, faults = 0, recoveries = 0;
    for (const bool fails : {false, true})
        ForEachCrashStateOf(before, written, (fails ? refusing : logging).log,
                            [&](MemoryFolder& state, const std::string& cut, bool ended) {
            ++states;
            const std::string what = (fails ? "a twin refused, " : "") + cut;
            std::vector<std::string> found;
            MemoryFolder opened = state;
            const Opened o = Open(opened, QStringLiteral("/the/set/"));
            const bool asNew = IsExactly(opened, newSet);
            const bool asOld = ownFolder ? IsExactly(opened, oldSet) : NoSetBegun(opened);
            if (ended && !fails && (!asNew || o.result.outcome != CutOffSave::None || !o.message.isEmpty()))
                found.push_back("the commit had returned, but the open does not find the new set alone, saying nothing");
            else if (!NoSetBegun(state) && (!(asNew || asOld) || o.result.outcome == CutOffSave::Unresolved ||
                                            o.result.outcome == CutOffSave::Failed))
                found.push_back("the commit had begun, but the open leaves neither set whole (outcome " +
                                std::to_string(int(o.result.outcome)) + ")");
            for (const std::string& f : OpenSaveOpen(state, oldSet, newSet, saved).faults)
                found.push_back(f);
            // The recovery that open made, cut too (in every few states where it
            // finishes or undoes): each crash state of it opens as the set it
            // brings the folder to, and once it has ended, saying nothing.
            if ((o.result.outcome == CutOffSave::Finished || o.result.outcome == CutOffSave::Undone) &&
                ++recoveries % 11 == 0) {
                const RecoveryInput in = state.input();
                ForEachCrashState(state, DecideRecovery(in, JournalOf(in)),
                                  [&](MemoryFolder& again, const std::string& recoveryCut, bool recovered) {
                    ++states;
                    const Opened o2 = Open(again, QStringLiteral("/the/set/"));
                    const bool same = o.result.outcome == CutOffSave::Finished ? IsExactly(again, newSet)
                                      : ownFolder                               ? IsExactly(again, oldSet)
                                                                                : NoSetBegun(again);
                    if (!same || o2.result.outcome == CutOffSave::Unresolved || o2.result.outcome == CutOffSave::Failed)
                        found.push_back("its recovery " + recoveryCut + ": the open leaves another folder");
                    else if (recovered && (o2.result.outcome != CutOffSave::None || !o2.message.isEmpty()))
                        found.push_back("its recovery " + recoveryCut + ": had ended, but an open finds something to do");
                });
            }
            for (const std::string& f : found)
                if (++faults <= 8)
                    ADD_FAILURE() << what << ": " << f;
        });
    std::cout << (ownFolder ? "own folder" : "empty folder") << ": " << logging.log.size() << " changes, "
              << refusing.log.size() << " where a twin is refused, " << states << " crash states opened, " << faults
              << " faults, " << clock.elapsed() << " ms\n";
    RecordProperty("crashStates", states);
    EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, CommitCuts, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OwnFolder" : "EmptyFolder"); });

/// A few states of the model laid out on disk and recovered there: the
/// executor leaves the files the model leaves in memory.
class RecoveryOnDisk : public test::UnsyncedSetFolderTest {};

TEST_F(RecoveryOnDisk, TheExecutorLeavesOnDiskWhatTheModelLeavesInMemory)
{
    guard.allowErrors();
    const FolderFiles oldSet = test::SetFiles(kVersion, "old");
    const QString commitFolder = folder + "commit/";
    ASSERT_TRUE(QDir().mkpath(commitFolder));
    const std::map<int, MemoryFolder> steps = CommitSteps(commitFolder, oldSet, [](int) { return true; });
    const int asides = int(oldSet.size());
    struct Pick {
        int step;
        int journal; ///< a JournalState
        HandChange::Kind kind;
        const char* name; ///< empty: no hand change
        CutOffSave outcome;
    };
    const Pick picks[] = {
        {1 + asides / 2, 0, HandChange::Delete, "", CutOffSave::Finished},
        {1 + asides + 3, 0, HandChange::AppendByte, "qmb_bd05.tmp", CutOffSave::Undone},
        {1 + asides + 3, 2, HandChange::TwinOverFinal, "qmb_bd05.tmp", CutOffSave::Finished},
        {1 + asides + 3, 4, HandChange::Delete, "", CutOffSave::Unresolved},
        {2 * asides + 3, 0, HandChange::AppendByte, "qmb_rly.usr", CutOffSave::Unresolved},
        {2 * asides + 3, 3, HandChange::Delete, "", CutOffSave::Unresolved},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE("step " + std::to_string(p.step) + ", journal " + JournalStateName(JournalState(p.journal)) +
                     ", " + p.name);
        ASSERT_TRUE(steps.count(p.step));
        MemoryFolder model = steps.at(p.step);
        QByteArray text = model.texts.value(kSaveJournalFile);
        if (ChangeJournal(text, JournalState(p.journal), 5))
            model.put(kSaveJournalFile, text);
        else
            model.remove(kSaveJournalFile);
        if (*p.name)
            Apply(model, {p.kind, p.name});

        const QString disk = folder + "disk" + QString::number(p.step) + QString::number(p.journal) + "/";
        ASSERT_TRUE(QDir().mkpath(disk));
        for (const QString& name : model.files.keys())
            test::PutFile(disk + name, model.bytes(name));
        const CutOffSaveResult r = RecoverCutOffSave(disk);
        const Opened opened = Open(model, disk);
        EXPECT_EQ(r.outcome, p.outcome);
        EXPECT_EQ(opened.result.outcome, r.outcome);
        FolderFiles onDisk = test::FolderSnapshot(disk);
        onDisk.erase(kSetFolderLockFile);
        EXPECT_TRUE(SetContents(InMemory(onDisk)) == SetContents(model));
        EXPECT_EQ(QStringList(QDir(disk).entryList(QDir::Files | QDir::Hidden)).filter("qmb_save"),
                  QStringList(model.files.keys()).filter("qmb_save"));
        EXPECT_EQ(CutOffSaveMessage(r, disk), opened.message);
    }
}

} // namespace recovery_model
