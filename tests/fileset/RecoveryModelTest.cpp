// The recovery as a model: a set saved into an empty folder and into its own
// folder, the commit stopped dead after each of its steps, then its journal
// kept, cut short, one bit of it flipped, replaced by garbage or removed,
// and each twin or file set aside deleted by hand in turn (or none), the
// folder then opened twice. Wherever the folder is not one whole set after
// that, every content whose only copy lay in it is still there; a folder
// left as it lay says so on both opens and the second changes nothing; one
// that was recovered holds one whole set and nothing else of the save.
#include "SetFolderFixture.h"

#include "fileset/FileSet.h"
#include "fileset/SaveJournal.h"
#include "fileset/SetFolderLock.h"
#include "support/CommitCuts.h"
#include "support/RecoveryModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <iostream>
#include <unistd.h>

using namespace qmb;

namespace recovery_model {

using test::FolderFiles;
using namespace test::model;

/// The format of the model's sets.
constexpr Single kVersion = 4.01f;

struct ModelPart {
    bool ownFolder; ///< saved over its own old set, or into an empty folder
    /// The commit's steps k with k % parts == part: the states are shared
    /// among tests, to keep each short.
    int part;
    int parts;
};

/// The folder, laid out again and again as a stopped commit left it: each
/// file linked to its copy (neither the commit nor the recovery writes into
/// a file, they make new ones), and only the names that changed are laid
/// anew; read back by the bytes each copy is known to hold, where a name
/// still leads to it.
class LinkedFolder {
public:
    explicit LinkedFolder(QString folder) : folder_(std::move(folder)) {}

    /// The folder's files (the lock aside) by name, with their inodes.
    std::map<QString, ino_t> entries(const QString& folder) const
    {
        std::map<QString, ino_t> out;
        DIR* dir = opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return out;
        while (const dirent* e = readdir(dir)) {
            const QString name = QFile::decodeName(e->d_name);
            if (name != "." && name != ".." && name != kSetFolderLockFile)
                out[name] = e->d_ino;
        }
        closedir(dir);
        return out;
    }

    bool restore(const QString& copy)
    {
        const std::map<QString, ino_t> want = entries(copy);
        for (const auto& [name, ino] : want)
            if (!bytes_.count(ino))
                bytes_[ino] = test::FileBytes(copy + name);
        const std::map<QString, ino_t> now = entries(folder_);
        for (const auto& [name, ino] : now) {
            const auto w = want.find(name);
            if ((w == want.end() || w->second != ino) && !QFile::remove(folder_ + name))
                return false;
        }
        for (const auto& [name, ino] : want) {
            const auto n = now.find(name);
            if ((n == now.end() || n->second != ino) &&
                ::link(QFile::encodeName(copy + name).constData(), QFile::encodeName(folder_ + name).constData()) != 0)
                return false;
        }
        return true;
    }

    FolderFiles snapshot() const
    {
        FolderFiles files;
        for (const auto& [name, ino] : entries(folder_)) {
            const auto known = bytes_.find(ino);
            files[name] = known != bytes_.end() ? known->second : test::FileBytes(folder_ + name);
        }
        return files;
    }

private:
    QString folder_;
    /// The bytes of every copy's file, by its inode (the copies live on, so
    /// no new file takes one of their inodes).
    std::map<ino_t, QByteArray> bytes_;
};

class RecoveryModel : public test::UnsyncedSetFolderTest, public ::testing::WithParamInterface<ModelPart> {};

/// The set's files, twins and files set aside of the folder.
FolderFiles SaveFiles(const FolderFiles& files)
{
    FolderFiles out;
    for (const auto& [name, bytes] : files)
        if (!name.startsWith(QLatin1String("qmb_save")) && name != kSetFolderLockFile)
            out[name] = bytes;
    return out;
}

TEST_P(RecoveryModel, NoContentWhoseOnlyCopyLayInTheFolderIsLost)
{
    guard.allowErrors();
    const ModelPart param = GetParam();
    const FolderFiles oldSet = param.ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{};
    const FolderFiles newSet = test::SetFiles(kVersion, "new");
    test::PutFiles(folder, oldSet);
    test::PutFiles(folder, test::SetFiles(kVersion, "new", true));
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    test::CommitCuts cuts(copies.path() + "/cuts");
    ASSERT_TRUE(cuts.record(
        folder, [&] { return CopyTmpFile2usr(folder, 4, kVersion, false); },
        [&](int step) { return step % param.parts == param.part; }))
        << cuts.why();
    // The journal, every old file set aside, every twin put in place, every
    // file set aside removed, and the journal removed.
    ASSERT_EQ(cuts.lastStep(), 2 + 2 * int(oldSet.size()) + int(newSet.size()));

    // The folder stays this test's for the whole run: each open takes the
    // lock inside this one, as the program's own steps do, and the model's
    // thousands of states are not slowed by a lock file made and synced for
    // each.
    const SetFolderLock lock(folder);
    ASSERT_TRUE(lock.held());
    const QString store = copies.path() + "/cuts/";
    LinkedFolder linked(folder);

        int states = 0, lost = 0, unresolved = 0, faults = 0;
    auto fault = [&](const std::string& what) {
        if (++faults <= 8)
            ADD_FAILURE() << what;
    };
    for (int step = param.part; step <= cuts.lastStep(); step += param.parts) {
        ASSERT_TRUE(linked.restore(store + QString::number(step) + '/'));
        FolderFiles cut = linked.snapshot();
        const bool journal = cut.count(kSaveJournalFile) > 0;
        QStringList deletions = Deletable(cut);
        deletions.prepend(QString()); // nothing deleted
        for (int js = 0; js < (journal ? kJournalStates : 1); ++js)
            for (const QString& deleted : deletions) {
                const std::string where = "commit stopped after step " + std::to_string(step) + ", journal " +
                                          JournalStateName(JournalState(js)) +
                                          (deleted.isEmpty() ? "" : ", " + deleted.toStdString() + " deleted");
                ASSERT_TRUE(linked.restore(store + QString::number(step) + '/'));
                ASSERT_TRUE(SetJournal(folder, JournalState(js), quint32(step * 131 + js)));
                FolderFiles before = cut;
                if (journal) {
                    before.erase(kSaveJournalFile);
                    if (QFile::exists(folder + kSaveJournalFile))
                        before[kSaveJournalFile] = test::FileBytes(folder + kSaveJournalFile);
                }
                if (!deleted.isEmpty()) {
                    ASSERT_TRUE(QFile::remove(folder + deleted));
                    before.erase(deleted);
                }
                guard.messages.asked.clear();

                CutOffSaveResult first, second;
                RecoverCutOffSaveAndTell(folder, &first);
                FolderFiles afterFirst;
                if (first.outcome == CutOffSave::Unresolved)
                    afterFirst = linked.snapshot();
                RecoverCutOffSaveAndTell(folder, &second);
                const FolderFiles after = linked.snapshot();
                ++states;

                const QString gone = Lost(before, after, oldSet, newSet);
                if (!gone.isEmpty()) {
                    ++lost;
                    fault(where + ": the only copies of " + gone.toStdString() + " are gone");
                }
                if (first.outcome == CutOffSave::Failed) {
                    fault(where + ": the recovery failed");
                } else if (first.outcome == CutOffSave::Unresolved) {
                    ++unresolved;
                    // Left as it lay, remembered, and said again.
                    if (SaveFiles(afterFirst) != SaveFiles(before))
                        fault(where + ": a folder left unresolved is changed");
                    if (second.outcome != CutOffSave::Unresolved || after != afterFirst)
                        fault(where + ": the second open does not find the folder as the first one left it");
                    if (guard.messages.asked.size() != 2 ||
                        guard.messages.asked[0].text != guard.messages.asked[1].text)
                        fault(where + ": the two opens do not say the same once each");
                } else if (first.outcome == CutOffSave::None && SaveFiles(after) == SaveFiles(before) &&
                           second.outcome == CutOffSave::None) {
                    // No save to recover: nothing of one was touched.
                } else if (!OneWholeSet(after, oldSet, newSet) || !Deletable(after).isEmpty() ||
                           second.outcome != CutOffSave::None) {
                    QStringList left;
                    for (const auto& [name, bytes] : after)
                        left << name + (newSet.count(name) && newSet.at(name) == bytes ? " (new)" : "");
                    fault(where + ": a recovered folder does not hold one whole set and nothing else (outcome " +
                          std::to_string(int(first.outcome)) + ", then " + std::to_string(int(second.outcome)) +
                          "): " + left.join(", ").toStdString());
                }
            }
    }
    std::cout << (param.ownFolder ? "own folder" : "empty folder") << ", steps " << param.part << " mod " << param.parts
              << ": " << states << " states, " << lost << " lost content, " << unresolved << " left unresolved\n";
    RecordProperty("states", states);
    RecordProperty("lost", lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(faults, 0);
}

std::vector<ModelPart> AllParts()
{
    // A commit over an old set has three times the steps, and about twice
    // the files to delete at each.
    std::vector<ModelPart> parts;
    for (const auto& [own, count] : {std::pair{false, 2}, std::pair{true, 8}})
        for (int part = 0; part < count; ++part)
            parts.push_back({own, part, count});
    return parts;
}

INSTANTIATE_TEST_SUITE_P(Steps, RecoveryModel, ::testing::ValuesIn(AllParts()), [](const auto& info) {
    return std::string(info.param.ownFolder ? "OwnFolder" : "EmptyFolder") + "_Steps" +
           std::to_string(info.param.part) + "Mod" + std::to_string(info.param.parts);
});

} // namespace recovery_model
