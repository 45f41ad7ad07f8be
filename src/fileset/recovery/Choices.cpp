// The user's choices of a folder a recovery left as it lay: which of the two
// sets it holds whole, and the steps that make each. Reads no disk.
#include "fileset/recovery/Choices.h"

#include "core/Capabilities.h"
#include "fileset/DatFile.h"
#include "fileset/FileCatalog.h"
#include "fileset/ReceivedSet.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace qmb {

namespace {

/// A set's file is never longer than this (the recovery reads a header so far).
constexpr qint64 kMaxChoiceFileBytes = 64 * 1024;

QString choiceKey(const QString& name) { return name.toCaseFolded(); }

/// Every twin's final name, by the twin's folded name.
const QHash<QString, QString>& finalOfTwinName()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> m;
        for (int n = 0; n <= kMaxFileNo; ++n)
            if (!UsrFileName(n).isEmpty() && !TmpFileName(n).isEmpty())
                m.insert(choiceKey(TmpFileName(n)), UsrFileName(n));
        m.insert(choiceKey(kHeaderTmpFile), kHeaderFile);
        m.insert(choiceKey(kOstrelExportTmpFile), kOstrelExportFile);
        for (const QString& name : {kRAFileNamesFile, kRAFileSizesFile})
            m.insert(choiceKey(name + QStringLiteral(".tmp")), name);
        return m;
    }();
    return names;
}

/// The final name a file of the set belongs to: its own, its twin's final,
/// or the one a file set aside carries; empty for any other name.
QString finalNameOf(const QString& name)
{
    if (IsSetAsideName(name))
        return name.mid(1, name.size() - 14); // "." + name + "." + 8 hex digits + ".bak"
    if (IsSetTwinName(name))
        return finalOfTwinName().value(choiceKey(name));
    if (IsSetFinalName(name))
        return name;
    return QString();
}

/// The journal, its twin, the record of a folder left as it lay and its
/// twin, and kept damaged journals: they leave the folder last.
bool isBookkeeping(const QString& name)
{
    return name == kSaveJournalFile || name == kSaveJournalTmpFile || name == kUnresolvedSaveFile ||
           name == kUnresolvedSaveFile + QStringLiteral(".tmp") || IsDamagedJournalName(name) ||
           (IsMoveJournalName(name) && name != kMoveJournalFile);
}

/// The order bookkeeping leaves in: the records, the kept journals, the journal last.
int bookkeepingRank(const QString& name)
{
    if (name == kSaveJournalFile)
        return 1 << 30;
    if (name == kSaveJournalTmpFile)
        return (1 << 30) - 1;
    if (IsDamagedJournalName(name)) {
        const QString rest = name.mid(kDamagedJournalFile.size());
        return 1 + (rest.isEmpty() ? 1 : rest.toInt());
    }
    return 0;
}

enum class Role { Final, Twin, Aside };

struct Piece {
    QString file;
    Role role;
    const FolderEntry* entry;
};

/// How far a commit whose journal is gone came, told by its header.
enum class Phase { SettingAside, Placing, Unknown };

/// One candidate set: a file for each final name (by its folded name).
struct Candidate {
    QMap<QString, QPair<QString, QString>> files; ///< folded final -> (final name, file)
    QString fault;
};

void take(Candidate& c, const QString& finalName, const QString& file)
{
    c.files.insert(choiceKey(finalName), {finalName, file});
}

/// headerFirst: the set's header takes its name before every other file
/// (the save's set, as its commit puts it in place), else after them (the
/// earlier set, its header set aside first and put back last), so that a
/// choice cut off leaves the folder in the order a commit keeps and the
/// next open offers it again.
SetChoicePlan planFor(const Candidate& candidate, const RecoveryInput& input, bool headerFirst)
{
    SetChoicePlan plan;
    plan.fault = candidate.fault;
    QMap<QString, FolderEntry> byFinal;
    if (plan.fault.isEmpty()) {
        for (auto it = candidate.files.cbegin(); it != candidate.files.cend(); ++it)
            byFinal.insert(it->first, input.files.value(it->second));
        plan.fault = WholeSetFault(byFinal);
    }
    plan.whole = plan.fault.isEmpty();
    if (!plan.whole)
        return plan;
    // The set is the header's format: a file it does not use is none of it.
    int type = 0;
    QString revision;
    Single version = 0;
    for (auto it = byFinal.cbegin(); it != byFinal.cend(); ++it)
        if (choiceKey(it.key()) == choiceKey(kHeaderFile))
            DatInfoFromLines(SplitHeaderLines(it->head), type, revision, version);
    QSet<QString> chosen;
    for (auto it = candidate.files.cbegin(); it != candidate.files.cend(); ++it) {
        bool used = it.key() == choiceKey(kHeaderFile);
        for (int n = 1; n <= kMaxFileNo && !used; ++n)
            used = choiceKey(UsrFileName(n)) == it.key() && FileIsUsed(n, type, version);
        if (!used)
            continue;
        plan.files.insert(it->first, it->second);
        chosen.insert(it->second);
    }
    // The header's other copies leave after the other files: while any file
    // of a set lies there, its header tells how far the commit came.
    QStringList last, header;
    for (auto it = input.files.cbegin(); it != input.files.cend(); ++it) {
        if (chosen.contains(it.key()))
            continue;
        if (isBookkeeping(it.key()))
            last << it.key();
        else if (choiceKey(finalNameOf(it.key())) == choiceKey(kHeaderFile))
            header << it.key();
        else if (!finalNameOf(it.key()).isEmpty())
            plan.steps.push_back({SetChoiceStep::MoveOut, it.key(), LeftoverName(it.key())});
    }
    for (const QString& name : header)
        plan.steps.push_back({SetChoiceStep::MoveOut, name, LeftoverName(name)});
    // The names the files moved out free are taken again only once that is on disk.
    plan.steps.push_back({SetChoiceStep::Sync, {}, {}});
    QList<SetChoiceStep> renames;
    for (auto it = plan.files.cbegin(); it != plan.files.cend(); ++it) {
        if (it.value() == it.key())
            continue;
        const SetChoiceStep rename{SetChoiceStep::Rename, it.value(), it.key()};
        if ((choiceKey(it.key()) == choiceKey(kHeaderFile)) == headerFirst)
            renames.push_front(rename);
        else
            renames.push_back(rename);
    }
    plan.steps += renames;
    // The set is in place on disk before the journal that could prove it goes.
    plan.steps.push_back({SetChoiceStep::Sync, {}, {}});
    std::stable_sort(last.begin(), last.end(),
                     [](const QString& a, const QString& b) { return bookkeepingRank(a) < bookkeepingRank(b); });
    for (const QString& name : last)
        plan.steps.push_back({SetChoiceStep::MoveOut, name, LeftoverName(name)});
    plan.steps.push_back({SetChoiceStep::Sync, {}, {}});
    return plan;
}

/// The one piece of that role, or the first of several that hold one content
/// (null when there is none); ambiguous when several hold different ones.
const Piece* onlyPiece(const QList<Piece>& pieces, Role role, bool& ambiguous)
{
    const Piece* found = nullptr;
    for (const Piece& p : pieces) {
        if (p.role != role)
            continue;
        if (found && !(found->entry->content == p.entry->content))
            ambiguous = true;
        if (!found)
            found = &p;
    }
    return found;
}

/// Where the folder does not tell how far the commit came: the files of one
/// role alone (every file set aside: the earlier set; every twin: the
/// save's), one content for each final name, where they make a whole set.
/// The files of one role are one save's: the set is never a mixed one.
SetChoicePlan orOneRole(SetChoicePlan plan, const QMap<QString, QList<Piece>>& byFinal, Role role,
                        const RecoveryInput& input, bool headerFirst)
{
    if (plan.whole)
        return plan;
    Candidate one;
    for (const QList<Piece>& pieces : byFinal) {
        bool ambiguous = false;
        const Piece* p = onlyPiece(pieces, role, ambiguous);
        if (ambiguous)
            return plan;
        if (p)
            take(one, finalNameOf(p->file), p->file);
    }
    if (one.files.isEmpty())
        return plan;
    SetChoicePlan alone = planFor(one, input, headerFirst);
    return alone.whole ? alone : plan;
}

} // namespace

QString WholeSetFault(const QMap<QString, FolderEntry>& byFinalName)
{
    QHash<QString, const FolderEntry*> finals;
    for (auto it = byFinalName.cbegin(); it != byFinalName.cend(); ++it) {
        if (finals.contains(choiceKey(it.key())))
            return QStringLiteral("Two files are named %1.").arg(it.key());
        finals.insert(choiceKey(it.key()), &it.value());
    }
    const FolderEntry* header = finals.value(choiceKey(kHeaderFile));
    if (!header)
        return QStringLiteral("The set has no header.");
    if (header->content.size < 0 || header->content.size > kMaxChoiceFileBytes ||
        header->head.size() != header->content.size)
        return QStringLiteral("The header cannot be read.");
    int type = 0;
    QString revision;
    Single version = 0;
    if (!DatInfoFromLines(SplitHeaderLines(header->head), type, revision, version) || type <= 0)
        return QStringLiteral("The header does not read as a set's.");
    try {
        const int last = SysEnhanced(type, version) ? kMaxFileNo : 30;
        for (int n = 1; n <= kMaxFileNo; ++n) {
            if (UsrFileName(n).isEmpty() || !FileIsUsed(n, type, version))
                continue;
            const FolderEntry* file = finals.value(choiceKey(UsrFileName(n)));
            if (!file) {
                if (n <= last && FileIsRequired(n))
                    return QStringLiteral("%1 is missing.").arg(UsrFileName(n));
                continue;
            }
            if (file->content.size < 0 || file->content.size > kMaxChoiceFileBytes ||
                file->head.size() != file->content.size)
                return QStringLiteral("%1 cannot be read.").arg(UsrFileName(n));
            const QString fault = ReceivedFileFault(n, file->head, type, version);
            if (!fault.isEmpty())
                return QStringLiteral("%1 does not have the version byte and length of its format.")
                    .arg(UsrFileName(n));
        }
    } catch (const std::exception&) {
        return QStringLiteral("The header names a type this program does not know.");
    }
    return QString();
}

SetChoices DecideSetChoices(const RecoveryInput& input, const SaveJournal* journal)
{
    // The set's files of the folder by the final name each belongs to.
    QMap<QString, QList<Piece>> byFinal;
    for (auto it = input.files.cbegin(); it != input.files.cend(); ++it) {
        const QString finalName = finalNameOf(it.key());
        if (finalName.isEmpty())
            continue;
        const Role role = IsSetAsideName(it.key()) ? Role::Aside : IsSetTwinName(it.key()) ? Role::Twin : Role::Final;
        byFinal[choiceKey(finalName)].push_back({it.key(), role, &it.value()});
    }
    Candidate earlier, saved;
    auto holding = [&](const QString& key, const JournalContent& content, Role other) -> const Piece* {
        const Piece* found = nullptr;
        const auto pieces = std::as_const(byFinal).constFind(key);
        if (pieces == byFinal.cend())
            return found;
        for (const Piece& p : *pieces)
            if ((p.role == Role::Final || p.role == other) && p.entry->content == content &&
                (!found || p.role == Role::Final))
                found = &p;
        return found;
    };

    if (journal) {
        // What the journal names proves which set a file belongs to.
        for (const JournalAside& a : journal->asides)
            if (const Piece* p = holding(choiceKey(a.original), a.content, Role::Aside))
                take(earlier, a.original, p->file);
        for (const JournalPlace& p : journal->places)
            if (const Piece* piece = holding(choiceKey(p.finalName), p.content, Role::Twin))
                take(saved, p.finalName, piece->file);
        return {planFor(earlier, input, false), planFor(saved, input, true)};
    }

    // Without a journal, by the order of the commit.
    const QList<Piece> header = byFinal.value(choiceKey(kHeaderFile));
    bool ambiguous = false;
    const Piece* headerFinal = onlyPiece(header, Role::Final, ambiguous);
    const Piece* headerTwin = onlyPiece(header, Role::Twin, ambiguous);
    const Piece* headerAside = onlyPiece(header, Role::Aside, ambiguous);
    // A header final that holds what its twin holds is a copy of the save's.
    const bool headerPlaced =
        headerFinal && !(headerTwin && headerTwin->entry->content == headerFinal->entry->content);
    bool anyAside = false, finalBesideOtherTwin = false;
    for (const QList<Piece>& pieces : byFinal) {
        bool amb = false;
        const Piece* f = onlyPiece(pieces, Role::Final, amb);
        const Piece* t = onlyPiece(pieces, Role::Twin, amb);
        finalBesideOtherTwin = finalBesideOtherTwin || (f && t && !(f->entry->content == t->entry->content));
        for (const Piece& p : pieces)
            anyAside = anyAside || p.role == Role::Aside;
    }
    Phase phase = Phase::Unknown;
    if (anyAside) {
        // The header is set aside first and put in place first.
        if (headerAside)
            phase = !headerPlaced ? Phase::SettingAside : !headerTwin ? Phase::Placing : Phase::Unknown;
    } else if (headerTwin) {
        phase = Phase::SettingAside;
    } else if (headerPlaced && !finalBesideOtherTwin) {
        phase = Phase::Placing;
    }
    if (phase == Phase::Unknown || ambiguous) {
        earlier.fault = saved.fault = QStringLiteral("The folder does not tell how far the save came.");
        SetChoicePlan keep = orOneRole(planFor(saved, input, true), byFinal, Role::Twin, input, true);
        // Files set aside (the header first of all) and the header's twin
        // gone (put in place first of all): every final left is one the
        // commit put in place, none of the earlier set's.
        if (anyAside && !headerTwin)
            keep = orOneRole(keep, byFinal, Role::Final, input, true);
        return {orOneRole(planFor(earlier, input, false), byFinal, Role::Aside, input, false), keep};
    }
    for (auto it = byFinal.cbegin(); it != byFinal.cend(); ++it) {
        bool amb = false;
        const Piece* f = onlyPiece(*it, Role::Final, amb);
        const Piece* t = onlyPiece(*it, Role::Twin, amb);
        const Piece* a = onlyPiece(*it, Role::Aside, amb);
        if (amb) {
            earlier.fault = saved.fault = QStringLiteral("Several files belong to %1.").arg(it.key());
            continue;
        }
        // A final beside a copy of it set aside is one the commit had set
        // aside already and put nothing in place of (setting aside, or its
        // twin still there): one of the two came by hand, and which is whose
        // the folder does not tell.
        if (f && a && (phase == Phase::SettingAside || t)) {
            earlier.fault = saved.fault = QStringLiteral("Several files belong to %1.").arg(it.key());
            continue;
        }
        const bool finalIsCopy = f && t && f->entry->content == t->entry->content;
        // The earlier set: what was set aside, and the finals the commit had
        // not yet touched (one that holds what its twin holds, an unchanged
        // file, gives the same bytes either way).
        if (a)
            take(earlier, finalNameOf(a->file), a->file);
        else if (f && phase == Phase::SettingAside)
            take(earlier, f->file, f->file);
        // The save's: its twins, and the finals it had put in place.
        if (f && (finalIsCopy || (phase == Phase::Placing && !t)))
            take(saved, f->file, f->file);
        else if (t)
            take(saved, finalNameOf(t->file), t->file);
    }
    return {planFor(earlier, input, false), planFor(saved, input, true)};
}

QString LeftoverName(const QString& name)
{
    if (IsSetAsideName(name))
        return name.mid(1);
    if (IsSetTwinName(name)) {
        const QString finalName = finalOfTwinName().value(choiceKey(name));
        return finalName + QStringLiteral(".tmp");
    }
    return name;
}

} // namespace qmb
