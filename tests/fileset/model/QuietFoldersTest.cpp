// What the recovery reads: a folder whose names show nothing to recover, over
// every state of the recovery's model. The recovery would change nothing
// there.
#include "../SetFolderFixture.h"

#include "fileset/recovery/Decision.h"
#include "fileset/recovery/FolderSnapshot.h"
#include "support/RecoveryModel.h"

#include <QDir>
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <vector>

using namespace qmb;

namespace quiet_folders {

using Files = test::FolderFiles;

/// Every state of the recovery model (a commit stopped after each of its
/// steps over its own folder and into an empty one, its journal in each
/// state, and one hand change or none): where the names show nothing to
/// recover, the decision finds no save cut off and plans nothing, and so an
/// Open that does not recover such a folder misses nothing.
class QuietFolders : public test::UnsyncedSetFolderTest {};

TEST_F(QuietFolders, WhereTheNamesShowNothingToRecoverTheRecoveryDoesNothing)
{
    using namespace test::model;
    int states = 0, quiet = 0;
    for (const bool own : {false, true}) {
        const QString work = folder + (own ? "own/" : "empty/");
        ASSERT_TRUE(QDir().mkpath(work));
        const std::map<int, MemoryFolder> steps =
            CommitSteps(work, own ? test::SetFiles(4.01f, "old") : Files{}, test::SetFiles(4.01f, "new", true), 4.01f,
                        [](int) { return true; });
        ASSERT_FALSE(steps.empty());
        for (const auto& [step, cut] : steps)
            for (int js = 0; js < kJournalStates; ++js) {
                MemoryFolder changed = cut;
                if (changed.files.contains(kSaveJournalFile)) {
                    QByteArray text = changed.texts.value(kSaveJournalFile);
                    if (ChangeJournal(text, JournalState(js), quint32(step * 31 + js)))
                        changed.put(kSaveJournalFile, text);
                    else
                        changed.remove(kSaveJournalFile);
                }
                std::vector<HandChange> hands = HandChanges(changed);
                hands.push_back({HandChange::Delete, QStringLiteral("(none)")});
                for (const HandChange& hand : hands) {
                    MemoryFolder state = changed;
                    Apply(state, hand);
                    ++states;
                    if (HoldsSaveToRecover(state.files.keys()))
                        continue;
                    ++quiet;
                    SaveJournal j;
                    const RecoveryInput in = state.input();
                    const RecoveryPlan plan = DecideRecovery(in, ReadJournal(in, j) ? &j : nullptr);
                    EXPECT_EQ(plan.result.outcome, CutOffSave::None) << "step " << step << ", " << hand.text();
                    EXPECT_TRUE(plan.ops.isEmpty()) << "step " << step << ", " << hand.text();
                }
            }
    }
    std::cout << states << " states, " << quiet << " of them with nothing to recover\n";
    EXPECT_GT(quiet, 0);
}

} // namespace quiet_folders
