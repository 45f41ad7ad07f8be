// The recovery of a cut-off save over the space of its model, in memory: a
// set saved into an empty folder or into its own, the commit stopped after
// any step, the journal kept, cut short, one bit flipped, replaced by the
// input's own bytes or removed, up to three changes by hand (a twin, a file
// set aside or a final deleted, a byte appended to one, a twin copied over
// its final), then the folder opened, saved into and opened again. A
// finding: a content whose only copy lay in the folder is gone, a folder
// the recovery brought to a set is not byte for byte one save, a message
// says "restored" or "completed" of a folder that is not, or a folder left
// as it lay is changed or not said so again.
//
// Input: [own folder] [step, 2 bytes] [journal state] [seed, 4 bytes]
//        [changes: count, then two bytes each] [the journal's bytes (garbage)]
#include "FuzzSupport.h"

#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"
#include "support/RecoveryModel.h"

using namespace qmb;
using namespace qmb::fuzz;
using namespace qmb::test::model;
using qmb::test::FolderFiles;

namespace {

constexpr Single kVersion = 4.01f;

/// The commit of a set over its own old one or into an empty folder, kept
/// after each step (once a run).
struct Recorded {
    ModelSet oldSet;
    ModelSet newSet;
    ModelSet saved{test::SetFiles(kVersion, "saved")};
    std::map<int, MemoryFolder> steps;
    explicit Recorded(bool ownFolder)
        : oldSet(ownFolder ? test::SetFiles(kVersion, "old") : FolderFiles{}), newSet(test::SetFiles(kVersion, "new"))
    {
        const QString folder = FreshFolder() + QLatin1Char('/');
        steps = CommitSteps(folder, oldSet.files, test::SetFiles(kVersion, "new", true), kVersion, [](int) { return true; });
        if (steps.empty())
            Finding(QStringLiteral("cannot record the commit"));
        RemoveFolder(folder);
    }
};

const Recorded& recorded(bool ownFolder)
{
    static std::unique_ptr<Recorded> kinds[2];
    auto& r = kinds[ownFolder ? 1 : 0];
    if (!r)
        r = std::make_unique<Recorded>(ownFolder);
    return *r;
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
    // each journal state, one change or none.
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
                seed += char(n * 3);
                if (js == int(JournalState::Garbage))
                    seed += QByteArray("QMB save journal 2\nend\t00\n");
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
    const int step = int(number(data + 1, 2) % quint32(r.steps.size()));
    const auto state = JournalState(data[3] % kJournalStates);
    const quint32 seed = number(data + 4, 4);
    std::size_t at = 8;
    const int changes = data[at++] % 4;

    MemoryFolder folder = r.steps.at(step);
    if (folder.files.contains(kSaveJournalFile)) {
        QByteArray text = folder.texts.value(kSaveJournalFile);
        if (state == JournalState::Garbage) {
            // The rest of the input after the changes is the journal.
            const std::size_t from = std::min(size, at + 2 * std::size_t(changes));
            folder.put(kSaveJournalFile, Bytes(data + from, size - from));
        } else if (ChangeJournal(text, state, seed)) {
            folder.put(kSaveJournalFile, text);
        } else {
            folder.remove(kSaveJournalFile);
        }
    }
    QString done;
    for (int c = 0; c < changes && at + 1 < size; ++c, at += 2) {
        const std::vector<HandChange> all = HandChanges(folder);
        if (all.empty())
            break;
        const HandChange& change = all[number(data + at, 2) % all.size()];
        Apply(folder, change);
        done += QStringLiteral(", ") + QString::fromStdString(change.text());
    }
    const Judged j = OpenSaveOpen(folder, r.oldSet, r.newSet, r.saved);
    const QString where =
        QStringLiteral("step %1, journal %2%3: ").arg(step).arg(QLatin1String(JournalStateName(state)), done);
    if (!j.faults.empty())
        Finding(where + QString::fromStdString(j.faults.front()));
    Note(where + QStringLiteral("outcome %1").arg(int(j.outcome)));
    return 0;
}
