// The recovery's decision: from the folder's snapshot and its journal, the
// plan that finishes or undoes a cut-off commit, or leaves the folder as it
// lies (Unresolved); the commit's own plan; and which files a save moves out
// of its way. Pure: it reads and changes nothing on disk.
#include "fileset/recovery/Decision.h"

#include "core/Capabilities.h"
#include "fileset/DatFile.h"
#include "fileset/FileCatalog.h"
#include "fileset/SetFileIO.h"
#include "fileset/recovery/SaveNames.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qmb {

namespace {

using FolderFiles = QMap<QString, FolderEntry>;

/// The final names hold one whole set: one header (in one case only) that
/// reads as a set's, and every file its type and format require.
bool holdsOneWholeSet(const FolderFiles& files)
{
    QHash<QString, const FolderEntry*> finals;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!IsSetFinalName(it.key()))
            continue;
        if (finals.contains(savename::folded(it.key())))
            return false; // one name in two cases: which one is the set's?
        finals.insert(savename::folded(it.key()), &it.value());
    }
    const FolderEntry* header = finals.value(savename::folded(kHeaderFile));
    if (!header || header->content.size > savename::kMaxSetHeaderBytes || header->head.size() != header->content.size)
        return false;
    int type = 0;
    QString revision;
    Single version = 0;
    if (!DatInfoFromLines(SplitHeaderLines(header->head), type, revision, version) || type <= 0)
        return false;
    try {
        const int last = SysEnhanced(type, version) ? kMaxFileNo : 30;
        for (int n = 0; n <= last; ++n)
            if (FileIsUsed(n, type, version) && FileIsRequired(n) && !finals.contains(savename::folded(UsrFileName(n))))
                return false;
    } catch (const std::exception&) {
        return false; // a type the system's tables do not know
    }
    return true;
}

bool holds(const FolderFiles& files, const QString& name, const JournalContent& content)
{
    const auto it = files.constFind(name);
    return it != files.cend() && it->content == content;
}

/// The plan being made and the folder as it would lie after each step.
struct Trial {
    FolderFiles files;
    QList<RecoveryOp> ops;
    void rename(const QString& from, const QString& to)
    {
        files.insert(to, files.take(from));
        ops.push_back({RecoveryOp::Rename, from, to, {}});
    }
    void remove(const QString& name)
    {
        files.remove(name);
        ops.push_back({RecoveryOp::Remove, name, {}, {}});
    }
    void sync() { ops.push_back({RecoveryOp::Sync, {}, {}, {}}); }
};

/// The content an old file of that exact name held, where the journal names one.
const JournalAside* asideOf(const SaveJournal& j, const QString& original)
{
    for (const JournalAside& a : j.asides)
        if (a.original == original)
            return &a;
    return nullptr;
}

const JournalPlace* placeOf(const SaveJournal& j, const QString& finalName)
{
    for (const JournalPlace& p : j.places)
        if (p.finalName == finalName)
            return &p;
    return nullptr;
}

/// The finishing steps once the folder proves the commit can be finished:
/// each twin holding its new content takes its final name, then what the
/// commit set aside (and each old final no new file takes the place of) goes
/// (a final with a place of its name holds the new file by then). No sync
/// lies between: a power cut that keeps a removal and loses a rename leaves
/// each new content whole under its twin's name, and the journal (which
/// goes only after a sync) finishes it again.
void placeTwinsAndRemoveTheOld(const SaveJournal& j, const FolderFiles& found, Trial& t)
{
    for (const JournalPlace& p : j.places)
        if (holds(found, p.twin, p.content))
            t.rename(p.twin, p.finalName);
    for (const JournalAside& a : j.asides)
        for (const QString& name : {a.aside, a.original})
            if ((name == a.aside || !placeOf(j, a.original)) && found.contains(name))
                t.remove(name);
}

/// The commit as it would have ended: every twin in place, every old file
/// gone. Only where every content the commit writes lies in the folder, and
/// every file it renames over or removes holds a content the journal names
/// for it. Each step keeps every new content whole (in its twin or its
/// final), so a cut here is finished by the next recovery too. (Each check
/// reads the folder as found: no step moves a file another check reads.)
bool finish(const SaveJournal& j, Trial& t)
{
    const FolderFiles found = t.files;
    for (const JournalPlace& p : j.places) {
        if (holds(found, p.twin, p.content)) {
            // The final name holds nothing, the new content, or the old file
            // not yet set aside.
            const JournalAside* old = asideOf(j, p.finalName);
            if (found.contains(p.finalName) && !holds(found, p.finalName, p.content) &&
                !(old && holds(found, p.finalName, old->content)))
                return false;
        } else if (!holds(found, p.finalName, p.content)) {
            return false; // the new content is nowhere
        }
        // A twin that holds another content than the journal's is no copy
        // of anything: it stays where it lies.
    }
    for (const JournalAside& a : j.asides)
        for (const QString& name : {a.aside, a.original})
            if ((name == a.aside || !placeOf(j, a.original)) && found.contains(name) && !holds(found, name, a.content))
                return false;
    placeTwinsAndRemoveTheOld(j, found, t);
    return true;
}

/// The commit undone: every old file back under its name, every content the
/// commit wrote gone. Only where every old content lies in the folder (set
/// aside or still in place), and every file it renames over or removes holds
/// a content the journal names for it. Old contents are never removed, so a
/// cut here is undone by the next recovery too.
bool undo(const SaveJournal& j, Trial& t)
{
    const FolderFiles found = t.files;
    for (const JournalAside& a : j.asides) {
        if (holds(found, a.aside, a.content)) {
            const JournalPlace* p = placeOf(j, a.original);
            if (found.contains(a.original) && !holds(found, a.original, a.content) &&
                !(p && holds(found, a.original, p->content)))
                return false;
        } else if (!holds(found, a.original, a.content) || found.contains(a.aside)) {
            return false; // the old content is nowhere, or its hidden name holds something else
        }
    }
    for (const JournalPlace& p : j.places)
        if (!asideOf(j, p.finalName) && found.contains(p.finalName) && !holds(found, p.finalName, p.content))
            return false;
    // (No sync before the removals: they take only what the commit wrote,
    // and every old content stays whole, set aside or back under its name,
    // for the journal to undo the commit again.)
    for (auto a = j.asides.crbegin(); a != j.asides.crend(); ++a)
        if (holds(found, a->aside, a->content))
            t.rename(a->aside, a->original);
    for (const JournalPlace& p : j.places) {
        // A twin that holds another content than the journal's (cut short
        // by a disk, changed by hand) is no copy of anything: it stays.
        if (holds(found, p.twin, p.content))
            t.remove(p.twin);
        if (!asideOf(j, p.finalName) && found.contains(p.finalName))
            t.remove(p.finalName); // (one with an aside of its name holds the old file again)
    }
    return true;
}

/// The commit of an earlier version's journal as it would have ended. That
/// journal names the contents the commit writes, so it is finished where
/// every one of them lies in the folder (as its twin or its final), as
/// finish() does; what it set aside is known by the hidden name the commit
/// gave it alone, so a final that the commit sets aside counts as the old
/// file not yet set aside only while nothing lies under its hidden name.
bool finishEarlier(const SaveJournal& j, Trial& t)
{
    const FolderFiles found = t.files;
    for (const JournalPlace& p : j.places) {
        if (holds(found, p.twin, p.content)) {
            const JournalAside* old = asideOf(j, p.finalName);
            if (found.contains(p.finalName) && !holds(found, p.finalName, p.content) &&
                !(old && !found.contains(old->aside)))
                return false;
        } else if (!holds(found, p.finalName, p.content)) {
            return false; // the new content is nowhere
        }
    }
    // An old file the commit removes is either in place or set aside, never both.
    for (const JournalAside& a : j.asides)
        if (!placeOf(j, a.original) && found.contains(a.original) && found.contains(a.aside))
            return false;
    placeTwinsAndRemoveTheOld(j, found, t);
    return true;
}

/// Says which files of a save lie where: the files set aside (and the set's
/// files among them that are missing) and the twins.
void describeUnresolved(const FolderFiles& files, CutOffSaveResult& result)
{
    result.missingFiles.clear();
    result.asideFiles.clear();
    result.twinFiles.clear();
    QSet<QString> finals;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (IsSetFinalName(it.key()))
            finals.insert(savename::folded(it.key()));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString original = savename::asideOriginal(it.key());
        if (!original.isEmpty()) {
            if (!finals.contains(savename::folded(original)) && !result.missingFiles.contains(original))
                result.missingFiles << original;
            result.asideFiles << it.key();
        } else if (IsSetTwinName(it.key())) {
            result.twinFiles << it.key();
        }
    }
}

} // namespace

RecoveryPlan DecideRecovery(const RecoveryInput& input, const SaveJournal* journal)
{
    RecoveryPlan plan;
    CutOffSaveResult& r = plan.result;
    // The journal and its records lie among the set's files; every step
    // below names the set's own.
    const FolderFiles& set = input.files;
    bool asides = false, twins = false;
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        asides = asides || IsSetAsideName(it.key());
        twins = twins || IsSetTwinName(it.key());
    }
    const bool journalThere = input.files.contains(kSaveJournalFile);
    const bool recordThere = input.files.contains(kUnresolvedSaveFile);
    const bool readable = journalThere && journal;

    // What lies under a name of the set or of the journal and is no file
    // is told by name, as what it is (the journal under the name it is
    // kept as).
    auto tellNotFiles = [&] {
        r.notFiles.clear();
        for (auto it = input.notFiles.cbegin(); it != input.notFiles.cend(); ++it) {
            const QString& name = it.key();
            QString shown;
            if (savename::isSetName(name) || (name == r.journalKeptAs && !journalThere))
                shown = name;
            else if (name == kSaveJournalFile)
                shown = r.journalKeptAs;
            if (!shown.isEmpty())
                r.notFiles << shown + QStringLiteral(" (") + it.value() + QLatin1Char(')');
        }
    };

    // Unresolved: every file of the set stays as it lies; the folder keeps a
    // record of what was said of its journal.
    auto unresolved = [&](QList<RecoveryOp> keep) {
        r.outcome = CutOffSave::Unresolved;
        describeUnresolved(set, r);
        tellNotFiles();
        const QByteArray record = UnresolvedRecordText(r);
        plan.ops.clear();
        if (!recordThere || input.recordTooLong || input.recordText != record)
            plan.ops.push_back({RecoveryOp::WriteRecord, kUnresolvedSaveFile, {}, record});
        plan.ops += keep;
        return plan;
    };

    if (readable) {
        r.outcome = CutOffSave::Failed;
        // An earlier version's journal proves the contents its commit
        // writes alone: it is finished or left.
        const bool earlier = journal->written != SaveJournal::Written::ThisVersion;
        for (const bool finishing : {true, false}) {
            Trial t{set, {}};
            bool done = false;
            if (!earlier)
                done = finishing ? finish(*journal, t) : undo(*journal, t);
            else if (finishing && journal->written == SaveJournal::Written::EarlierCommit)
                done = finishEarlier(*journal, t);
            if (!done || !holdsOneWholeSet(t.files))
                continue;
            // What the recovery renamed and removed is on disk before the
            // journal goes: a power cut never leaves files set aside
            // without their journal.
            t.sync();
            t.remove(kSaveJournalFile);
            t.sync();
            if (recordThere)
                t.remove(kUnresolvedSaveFile);
            plan.ops = t.ops;
            r.outcome = finishing ? CutOffSave::Finished : CutOffSave::Undone;
            tellNotFiles();
            return plan;
        }
        // The journal stays: it proves what it can whenever the folder lies
        // otherwise (a file put back).
        r.journalOfEarlierVersion = earlier;
        return unresolved({});
    }

    QList<RecoveryOp> keep;
    if (journalThere) {
        // Kept aside, under the first name no earlier kept journal has: the
        // record says where before the journal goes there.
        int n = 1;
        for (auto it = input.files.cbegin(); it != input.files.cend(); ++it)
            if (IsDamagedJournalName(it.key()))
                n = std::max(n, savename::damagedNumber(it.key()) + 1);
        r.journalKeptAs = n == 1 ? kDamagedJournalFile : kDamagedJournalFile + QString::number(n);
        // No sync of its own: a rename lost by a cut is made again by the
        // next open, under the same name, with the same message.
        keep = {{RecoveryOp::Rename, kSaveJournalFile, r.journalKeptAs, {}}};
    } else if (recordThere) {
        // What an earlier recovery said of the journal; where its record is
        // damaged, the last journal it kept.
        if (input.recordTooLong || !ParseUnresolvedRecord(input.recordText, r.journalKeptAs)) {
            int last = 0;
            for (auto it = input.files.cbegin(); it != input.files.cend(); ++it)
                if (IsDamagedJournalName(it.key()) && savename::damagedNumber(it.key()) > last) {
                    last = savename::damagedNumber(it.key());
                    r.journalKeptAs = it.key();
                }
        }
    }
    r.journalLost = !journalThere && r.journalKeptAs.isEmpty() && asides;
    // Without a journal that proves it, no file of the set is renamed or
    // removed. Files set aside, or twins beside no whole set, may be the only
    // copies of theirs; a journal that could not be read is told of.
    // A folder once left so stays so while what it was left with lies there.
    if (asides || (twins && (recordThere || !holdsOneWholeSet(set))) || journalThere)
        return unresolved(keep);
    r = CutOffSaveResult{};
    if (recordThere)
        plan.ops = {{RecoveryOp::Remove, kUnresolvedSaveFile, {}, {}}}; // the folder no longer shows it
    return plan;
}

QStringList SaveLeftovers(const QStringList& names)
{
    const bool cutInsideCommit = std::any_of(names.begin(), names.end(), [](const QString& n) {
        return IsSetAsideName(n) || n == kSaveJournalFile || n == kUnresolvedSaveFile;
    });
    QStringList out;
    for (const QString& n : names)
        if (IsSetTwinName(n) || IsSetAsideName(n) || n == kSaveJournalFile || n == kUnresolvedSaveFile ||
            (cutInsideCommit && IsSetFinalName(n)))
            out << n;
    // Their own twins go with them, where they go, and the journals kept
    // as damaged, which describe them.
    if (!out.isEmpty())
        for (const QString& n : names)
            if (n == kSaveJournalTmpFile || n == kUnresolvedSaveFile + QStringLiteral(".tmp"))
                out << n;
    for (const QString& n : names)
        if (IsDamagedJournalName(n) || (IsMoveJournalName(n) && n != kMoveJournalFile))
            out << n;
    return out;
}

CommitPlan PlanCommit(const SaveJournal& journal, const QStringList& moveFiles)
{
    CommitPlan plan;
    auto add = [&](CommitPlan::Stage stage, RecoveryOp::Kind kind, const QString& name = QString(),
                   const QString& to = QString(), const QByteArray& bytes = QByteArray()) {
        plan.steps.push_back({stage, {kind, name, to, bytes}});
    };
    // The twins reach the disk before the journal does, and the journal
    // before the first rename: from then on a recovery can always finish or
    // undo what is begun here. The journal's own twin is written first and
    // synced with the set's (a file made before the folder's syncs costs
    // the system less than one made after them); it takes the journal's
    // name once it and every twin lie on disk under their names.
    add(CommitPlan::Journal, RecoveryOp::WriteFile, kSaveJournalTmpFile, {}, JournalText(journal));
    for (const JournalPlace& p : journal.places)
        add(CommitPlan::Journal, RecoveryOp::SyncFile, p.twin);
    add(CommitPlan::Journal, RecoveryOp::SyncFile, kSaveJournalTmpFile);
    add(CommitPlan::Journal, RecoveryOp::Sync);
    add(CommitPlan::Journal, RecoveryOp::Rename, kSaveJournalTmpFile, kSaveJournalFile);
    add(CommitPlan::Journal, RecoveryOp::Sync);
    for (const JournalAside& a : journal.asides)
        add(CommitPlan::SetAside, RecoveryOp::Move, a.original, a.aside);
    // Then every twin is renamed to its final name (the same folder, so
    // each step is whole or not at all); any failure puts the old set back
    // as it was.
    for (const JournalPlace& p : journal.places)
        add(CommitPlan::Place, RecoveryOp::Move, p.twin, p.finalName);
    // The files set aside go; one that would not go keeps the journal, so
    // that the next open or save of the folder clears it. A power cut among
    // these steps leaves every new content whole under its twin's name or
    // its own, which the journal finishes, so one sync after them all makes
    // the new set and the old one's going durable together, before the
    // journal goes. When that cannot be made sure the save fails and its
    // journal stays, so that the next open or save of the folder finishes it.
    for (const JournalAside& a : journal.asides)
        add(CommitPlan::Clear, RecoveryOp::Remove, a.aside);
    add(CommitPlan::Durable, RecoveryOp::Sync);
    // A folder a recovery left as it lay holds a whole set again: what it
    // remembered of its files is past.
    // The move of leftovers before this save is undone by an open until
    // here; the save's journal goes only once the move's files are gone on disk.
    for (const QString& name : moveFiles) {
        add(CommitPlan::Forget, RecoveryOp::Remove, name);
        if (const qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0)
            add(CommitPlan::Forget, RecoveryOp::SyncFolder, name.left(slash));
    }
    if (!moveFiles.isEmpty())
        add(CommitPlan::Forget, RecoveryOp::Sync);
    add(CommitPlan::Forget, RecoveryOp::Remove, kSaveJournalFile);
    add(CommitPlan::Forget, RecoveryOp::Remove, kUnresolvedSaveFile);
    add(CommitPlan::Finish, RecoveryOp::Sync);
    return plan;
}

} // namespace qmb
