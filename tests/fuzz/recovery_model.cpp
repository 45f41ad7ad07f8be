// The recovery of a cut-off save over the space of its model: a set saved
// into an empty folder or into its own, the commit stopped after any step,
// the journal kept, cut short, one bit flipped, replaced by the input's own
// bytes or removed, any twins or files set aside deleted by hand, then the
// folder opened twice. A finding: a content whose only copy lay in the
// folder is gone and the folder is not one whole set, or a folder left as it
// lay is changed or not said so again.
//
// Input: [own folder] [step, 2 bytes] [journal state] [seed, 4 bytes]
//        [deletions: count, then one byte each] [the journal's bytes (garbage)]
#include "FuzzSupport.h"

#include "fileset/FileSet.h"
#include "fileset/SaveJournal.h"
#include "fileset/SetFolderLock.h"
#include "support/CommitCuts.h"
#include "support/RecoveryModel.h"

#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;
using namespace qmb::test::model;
using qmb::test::FolderFiles;

namespace {

constexpr Single kVersion = 4.01f;

/// The commit of a set over its own old one or into an empty folder, kept
/// after each step (once a run).
struct Recorded {
    FolderFiles oldSet;
    FolderFiles newSet;
    QString store;
    std::unique_ptr<test::CommitCuts> cuts;
};

const Recorded& recorded(bool ownFolder)
{
    static Recorded kinds[2];
    Recorded& r = kinds[ownFolder ? 1 : 0];
    if (!r.cuts) {
        r.oldSet = ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{};
        r.newSet = test::SetFiles(kVersion, "new");
        const QString folder = FreshFolder() + QLatin1Char('/');
        for (const FolderFiles& files : {r.oldSet, test::SetFiles(kVersion, "new", true)})
            for (const auto& [name, bytes] : files)
                if (!PutNew(folder + name, bytes))
                    Finding(QStringLiteral("cannot write ") + folder + name);
        r.store = FreshFolder();
        r.cuts = std::make_unique<test::CommitCuts>(r.store);
        if (!r.cuts->record(folder, [&] { return CopyTmpFile2usr(folder, 4, kVersion, false); }))
            Finding(QStringLiteral("cannot record the commit: ") + QString::fromStdString(r.cuts->why()));
        RemoveFolder(folder);
    }
    return r;
}

quint32 number(const std::uint8_t* data, std::size_t bytes)
{
    quint32 n = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        n = n << 8 | data[i];
    return n;
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    // Each kind of folder, stopped early, among the renames and late, with
    // each journal state, one deletion or none.
    int n = 0;
    for (const char own : {0, 1})
        for (const int step : {1, 3, 20, 40, 70})
            for (int js = 0; js < kJournalStates; ++js) {
                QByteArray seed;
                seed += own;
                seed += char(step >> 8);
                seed += char(step);
                seed += char(js);
                seed += QByteArray("\x12\x34\x56", 3) + char(n);
                seed += char(n % 2);
                seed += char(n * 7);
                if (js == int(JournalState::Garbage))
                    seed += QByteArray("QMB save journal 1\nundo\nend\t00\n");
                WriteSeed(folder, QStringLiteral("recovery%1").arg(n++), seed);
            }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    SetUp();
    // Syncs are not waited for: what a stop loses is the commit's own doing.
    SetSyncHook([](const QString&) { return true; });
    const Recorded& r = recorded(data[0] % 2 == 1);
    const int step = int(number(data + 1, 2) % quint32(r.cuts->lastStep() + 1));
    const auto state = JournalState(data[3] % kJournalStates);
    const quint32 seed = number(data + 4, 4);
    std::size_t at = 8;
    const int deletions = data[at++] % 4;

    const QString folder = FreshFolder() + QLatin1Char('/');
    if (!r.cuts->restore(step, folder))
        Finding(QStringLiteral("cannot restore step %1").arg(step));
    QFile::remove(folder + kSetFolderLockFile); // the stopped commit's
    if (state == JournalState::Garbage && QFile::exists(folder + kSaveJournalFile)) {
        // The rest of the input after the deletions is the journal.
        const std::size_t from = std::min(size, at + std::size_t(deletions));
        if (!PutNew(folder + kSaveJournalFile, Bytes(data + from, size - from)))
            Finding(QStringLiteral("cannot write the journal"));
    } else if (!SetJournal(folder, state, seed)) {
        Finding(QStringLiteral("cannot change the journal"));
    }
    for (int d = 0; d < deletions && at < size; ++d) {
        const QStringList names = Deletable(Snapshot(folder));
        if (!names.isEmpty())
            QFile::remove(folder + names.at(data[at] % names.size()));
        ++at;
    }
    const FolderFiles before = Snapshot(folder);

    CutOffSaveResult first, second;
    RecoverCutOffSaveAndTell(folder, &first);
    const FolderFiles afterFirst = Snapshot(folder);
    RecoverCutOffSaveAndTell(folder, &second);
    const FolderFiles after = Snapshot(folder);
    const QString where = QStringLiteral("step %1, journal %2: ").arg(step).arg(QLatin1String(JournalStateName(state)));
    const QString gone = Lost(before, after, r.oldSet, r.newSet);
    if (!gone.isEmpty())
        Finding(where + QStringLiteral("the only copies of ") + gone + QStringLiteral(" are gone"));
    if (first.outcome == CutOffSave::Unresolved) {
        for (const auto& [name, bytes] : before)
            if ((IsTwin(name) || IsSetAside(name) || r.newSet.count(name) || r.oldSet.count(name)) &&
                (!afterFirst.count(name) || afterFirst.at(name) != bytes))
                Finding(where + QStringLiteral("a folder left as it lay is changed: ") + name);
        if (second.outcome != CutOffSave::Unresolved || after != afterFirst)
            Finding(where + QStringLiteral("the second open does not find the folder as the first left it"));
    }
    Note(where + QStringLiteral("outcome %1, then %2").arg(int(first.outcome)).arg(int(second.outcome)));
    RemoveFolder(folder);
    return 0;
}
