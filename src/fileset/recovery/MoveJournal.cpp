#include "fileset/recovery/MoveJournal.h"

#include "fileset/recovery/Choices.h"

#include "core/Utility.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>

namespace qmb {

namespace {

const QByteArray kMoveHead = QByteArrayLiteral("QMB move journal 1");
const QString kLeftoversPrefix = QStringLiteral("Interrupted save ");

const char* moveKindWord(MoveJournal::Kind k)
{
    switch (k) {
    case MoveJournal::Kind::PutBack: return "put";
    case MoveJournal::Kind::Keep: return "keep";
    case MoveJournal::Kind::Leftovers: return "leftovers";
    }
    return "";
}

/// A plain name inside the folder: no separator, no step up or in place.
bool movePlain(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\t')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')) && !name.contains(QChar(0));
}

/// A file a move takes from the set's folder: one a save makes, names or keeps.
bool moveMovable(const QString& name)
{
    return IsSetFinalName(name) || IsSetTwinName(name) || IsSetAsideName(name) || IsDamagedJournalName(name) ||
           name == kSaveJournalFile || name == kSaveJournalTmpFile || name == kUnresolvedSaveFile ||
           name == kUnresolvedSaveFile + QStringLiteral(".tmp") ||
           (IsMoveJournalName(name) && name != kMoveJournalFile && name != kMoveJournalFile + QStringLiteral(".tmp"));
}

/// A name a file of a save takes in a leftovers folder (LeftoverName, with
/// the number added where two share one): a choice made in that folder
/// moves it.
bool leftoverOfMovable(const QString& name)
{
    QStringList bases{name};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    bool numbered = false;
    if (dot > 0 && name.mid(dot + 1).toInt(&numbered) >= 2 && numbered)
        bases << name.left(dot);
    return std::any_of(bases.cbegin(), bases.cend(), [](const QString& b) {
        return moveMovable(b) || IsSetAsideName(QLatin1Char('.') + b) ||
               (b.endsWith(QLatin1String(".tmp")) && IsSetFinalName(b.chopped(4)));
    });
}

/// Where a move may take a file: a final name in the folder, or a plain
/// name in the leftovers folder.
bool moveTarget(const QString& name, const QString& into)
{
    if (!into.isEmpty() && name.startsWith(into + QLatin1Char('/')))
        return movePlain(name.mid(into.size() + 1));
    return movePlain(name) && IsSetFinalName(name);
}

bool moveHolds(const RecoveryInput& in, const QString& name, const JournalContent& c)
{
    const auto it = in.files.constFind(name);
    return it != in.files.cend() && it->content.size == c.size &&
           (c.digest.isEmpty() || it->content.digest == c.digest);
}

QString keptMoveName(const RecoveryInput& in)
{
    QString name = kKeptMoveJournalFile;
    for (int n = 2; in.files.contains(name); ++n)
        name = kKeptMoveJournalFile + QString::number(n);
    return name;
}

} // namespace

QByteArray MoveJournalText(const MoveJournal& journal)
{
    QByteArray out = kMoveHead + '\n';
    out += QByteArray("kind\t") + moveKindWord(journal.kind) + '\n';
    if (!journal.into.isEmpty())
        out += "into\t" + journal.into.toUtf8() + '\n';
    for (const QList<JournalMove>& group : journal.groups) {
        for (const JournalMove& m : group)
            out += "move\t" + m.from.toUtf8() + '\t' + m.to.toUtf8() + '\t' + QByteArray::number(m.content.size) +
                   '\t' + (m.content.digest.isEmpty() ? QByteArray("-") : m.content.digest.toHex()) + '\n';
        out += "sync\n";
    }
    return SealedJournalText(out);
}

bool ParseMoveJournal(const QByteArray& text, MoveJournal& journal)
{
    journal = MoveJournal{};
    QList<QByteArray> lines;
    if (!SealedJournalLines(text, lines))
        return false;
    if (lines.size() < 2 || lines[0] != kMoveHead)
        return false;
    const QList<QByteArray> kind = lines[1].split('\t');
    if (kind.size() != 2 || kind[0] != "kind")
        return false;
    if (kind[1] == "put")
        journal.kind = MoveJournal::Kind::PutBack;
    else if (kind[1] == "keep")
        journal.kind = MoveJournal::Kind::Keep;
    else if (kind[1] == "leftovers")
        journal.kind = MoveJournal::Kind::Leftovers;
    else
        return false;
    qsizetype i = 2;
    if (i < lines.size() && lines[i].startsWith("into\t")) {
        journal.into = QString::fromUtf8(lines[i].mid(5));
        if (!movePlain(journal.into) || !journal.into.startsWith(kLeftoversPrefix))
            return false;
        ++i;
    }
    QList<JournalMove> group;
    QSet<QString> froms, tos;
    for (; i < lines.size(); ++i) {
        if (lines[i] == "sync") {
            if (group.isEmpty())
                return false;
            journal.groups.push_back(group);
            group.clear();
            froms.clear();
            tos.clear();
            continue;
        }
        const QList<QByteArray> f = lines[i].split('\t');
        if (f.size() != 5 || f[0] != "move")
            return false;
        JournalMove m{QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), {}};
        bool ok = false;
        m.content.size = f[3].toLongLong(&ok);
        if (!ok || m.content.size < -1)
            return false;
        if (f[4] != "-") {
            m.content.digest = QByteArray::fromHex(f[4]);
            if (m.content.digest.size() != 32 || m.content.digest.toHex() != f[4])
                return false;
        }
        // Within a group no name is freed and taken, and none twice.
        if (!movePlain(m.from) || !leftoverOfMovable(m.from) || !moveTarget(m.to, journal.into) ||
            froms.contains(m.from) || tos.contains(m.to) || froms.contains(m.to) || tos.contains(m.from))
            return false;
        froms.insert(m.from);
        tos.insert(m.to);
        group.push_back(m);
    }
    return group.isEmpty() && !journal.groups.isEmpty();
}

namespace {

/// The copy of an unreadable move journal that the one leftovers folder
/// holding one keeps (a folder, no link; the copy a regular file within the
/// bound), added to the input with its text.
void readMoveRecord(const QString& folder, RecoveryInput& in)
{
    QStringList found;
    struct stat st {};
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(kLeftoversPrefix) || !movePlain(name) ||
            ::lstat(QFile::encodeName(folder + name).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (::lstat(QFile::encodeName(folder + name + QLatin1Char('/') + kMoveRecordFile).constData(), &st) == 0)
            found << name;
    }
    if (found.size() != 1)
        return; // none, or several: which one is this journal's the folder does not tell
    const QString record = found.first() + QLatin1Char('/') + kMoveRecordFile;
    FolderEntry e;
    if (!FileContent(folder + record, e.content, &e.head, kMaxSaveRecordBytes + 1) ||
        e.content.size > kMaxSaveRecordBytes)
        return;
    in.moveRecordText = e.head;
    e.head.clear();
    in.files.insert(record, e);
}

/// The leftovers folders a move whose journal cannot be read made before
/// its copy stood: each holds nothing, or only that copy's twin.
void strayLeftovers(const QString& folder, RecoveryInput& in)
{
    struct stat st {};
    const QString twin = kMoveRecordFile + QStringLiteral(".tmp");
    const auto all = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | all)) {
        if (!name.startsWith(kLeftoversPrefix) || !movePlain(name) ||
            ::lstat(QFile::encodeName(folder + name).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const QStringList inside = QDir(folder + name).entryList(QDir::AllEntries | all);
        if (inside.size() > 1 || (inside.size() == 1 && inside.first() != twin))
            continue;
        if (!inside.isEmpty()) {
            const QString path = name + QLatin1Char('/') + twin;
            if (::lstat(QFile::encodeName(folder + path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            in.files.insert(path, FolderEntry{{qint64(st.st_size), QByteArray()}, {}});
        }
        in.strayLeftoversFolders << name;
    }
}

} // namespace

/// Each file a move journal names, where the move takes it from and where
/// it takes it (in the leftovers folder only where that is a folder and no
/// link), with its content as the journal names it (its digest read where
/// the journal gives one of its size); and every other entry of the
/// leftovers folder by its name, so that no move into it is planned over one.
void ReadMovedFiles(const QString& folder0, RecoveryInput& in)
{
    const QString folder = WithSeparator(folder0);
    MoveJournal journal;
    if (!in.files.contains(kMoveJournalFile))
        return;
    if (in.moveTooLong || !ParseMoveJournal(in.moveText, journal))
        readMoveRecord(folder, in);
    if (!ReadMoveJournal(in, journal)) {
        strayLeftovers(folder, in);
        return;
    }
    struct stat st {};
    const bool intoThere = !journal.into.isEmpty() &&
                           ::lstat(QFile::encodeName(folder + journal.into).constData(), &st) == 0 &&
                           S_ISDIR(st.st_mode);
    auto look = [&](const QString& name, const JournalContent& c) {
        const bool inside = name.contains(QLatin1Char('/'));
        if (inside && !intoThere)
            return;
        FolderEntry e;
        const auto it = in.files.constFind(name);
        // (A name of a leftovers folder's file, which a choice made there
        // moves, is none a save gives: the snapshot does not hold it.)
        if (!inside && (it != in.files.cend() || savename::isSaveName(name))) {
            if (it == in.files.cend())
                return;
            e = *it;
        } else {
            if (::lstat(QFile::encodeName(folder + name).constData(), &st) != 0)
                return;
            e.content = {S_ISREG(st.st_mode) ? qint64(st.st_size) : -1, QByteArray()};
        }
        if (!c.digest.isEmpty() && e.content.size == c.size && e.content.digest.isEmpty() &&
            !FileContent(folder + name, e.content))
            e.content = {-1, QByteArray()};
        in.files.insert(name, e);
    };
    for (const QList<JournalMove>& group : journal.groups)
        for (const JournalMove& m : group) {
            look(m.from, m.content);
            look(m.to, m.content);
        }
    // A choice made in a leftovers folder ends with that folder's record.
    if (::lstat(QFile::encodeName(folder + kLeftoversRecordFile).constData(), &st) == 0)
        in.files.insert(kLeftoversRecordFile, FolderEntry{{qint64(st.st_size), QByteArray()}, {}});
    if (!intoThere)
        return;
    const QString inside = journal.into + QLatin1Char('/');
    for (const QString& name :
         QDir(folder + journal.into).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!in.files.contains(inside + name) && ::lstat(QFile::encodeName(folder + inside + name).constData(), &st) == 0)
            in.files.insert(inside + name, FolderEntry{{S_ISREG(st.st_mode) ? qint64(st.st_size) : -1, QByteArray()}, {}});
}

namespace {

/// The move's record in its leftovers folder.
QString recordOf(const MoveJournal& journal)
{
    return journal.into.isEmpty() ? QString() : journal.into + QLatin1Char('/') + kMoveRecordFile;
}

/// The move's end: its record gone from the leftovers folder before its journal goes.
QList<RecoveryOp> forgetOps(const MoveJournal& journal)
{
    QList<RecoveryOp> ops;
    if (!journal.into.isEmpty()) {
        ops.push_back({RecoveryOp::Remove, recordOf(journal), {}, {}});
        ops.push_back({RecoveryOp::SyncFolder, journal.into, {}, {}});
    }
    ops.push_back({RecoveryOp::Remove, kMoveJournalFile, {}, {}});
    ops.push_back({RecoveryOp::Sync, {}, {}, {}});
    return ops;
}

} // namespace

RecoveryPlan MovePlan(const MoveJournal& journal, const MoveJournal* roles)
{
    RecoveryPlan plan;
    QList<RecoveryOp>& ops = plan.ops;
    const QByteArray text = MoveJournalText(journal);
    ops.push_back({RecoveryOp::WriteRecord, kMoveJournalFile, {}, text});
    if (!journal.into.isEmpty()) {
        ops.push_back({RecoveryOp::MakeFolder, journal.into, {}, {}});
        ops.push_back({RecoveryOp::Sync, {}, {}, {}});
        // The leftovers folder tells its files' roles before the first one
        // comes: where the journal is damaged, its copy there tells the move,
        // and once the move is over its record of the roles stays.
        ops.push_back({RecoveryOp::WriteRecord, recordOf(journal), {}, text});
        ops.push_back({RecoveryOp::WriteRecord, journal.into + QLatin1Char('/') + kLeftoversRecordFile, {},
                       roles ? MoveJournalText(*roles) : text});
    }
    for (const QList<JournalMove>& group : journal.groups) {
        for (const JournalMove& m : group)
            ops.push_back({RecoveryOp::Move, m.from, m.to, {}});
        if (!journal.into.isEmpty())
            ops.push_back({RecoveryOp::SyncFolder, journal.into, {}, {}});
        ops.push_back({RecoveryOp::Sync, {}, {}, {}});
    }
    // A move of leftovers ends with the save it began: its journal goes
    // once the save's set stands (the save's commit removes it).
    if (journal.kind != MoveJournal::Kind::Leftovers) {
        // A choice made in a leftovers folder leaves a set there under the
        // set's names: the folder's record of the roles is past.
        if (roles) {
            ops.push_back({RecoveryOp::Remove, kLeftoversRecordFile, {}, {}});
            ops.push_back({RecoveryOp::Sync, {}, {}, {}});
        }
        ops += forgetOps(journal);
    }
    return plan;
}

RecoveryPlan ForgetMove(const MoveJournal& journal)
{
    RecoveryPlan plan;
    plan.ops = forgetOps(journal);
    return plan;
}

QStringList MoveFiles(const MoveJournal& journal)
{
    QStringList names;
    if (!journal.into.isEmpty())
        names << recordOf(journal);
    return names << kMoveJournalFile;
}

bool SaveJournalStandsAfter(const RecoveryInput& input, const MoveJournal& journal)
{
    if (journal.kind != MoveJournal::Kind::Leftovers || !input.files.contains(kSaveJournalFile))
        return false;
    // The journal the move took out is in the leftovers folder: the one in
    // the set's folder is the later save's.
    for (const QList<JournalMove>& group : journal.groups)
        for (const JournalMove& m : group)
            if (m.from == kSaveJournalFile)
                return moveHolds(input, m.to, m.content);
    return true;
}

bool MoveJournalFromRecord(const RecoveryInput& input)
{
    MoveJournal journal;
    return input.files.contains(kMoveJournalFile) && (input.moveTooLong || !ParseMoveJournal(input.moveText, journal)) &&
           ReadMoveJournal(input, journal);
}

bool ReadMoveJournal(const RecoveryInput& input, MoveJournal& journal)
{
    journal = MoveJournal{};
    if (!input.files.contains(kMoveJournalFile))
        return false;
    if (!input.moveTooLong && ParseMoveJournal(input.moveText, journal))
        return true;
    // Its copy, where it lies in the leftovers folder it names.
    return !input.moveRecordText.isEmpty() && ParseMoveJournal(input.moveRecordText, journal) &&
           input.files.contains(recordOf(journal));
}

CutOffSaveResult AfterMove(const CutOffSaveResult& moved, const CutOffSaveResult& recovered)
{
    return recovered.outcome == CutOffSave::None ? moved : recovered;
}

namespace {

/// A name in the leftovers folder no earlier move of the journal takes.
QString freeLeftoverName(const QString& into, const QString& name, QSet<QString>& taken)
{
    QString to = name;
    for (int n = 2; taken.contains(to); ++n)
        to = name + QStringLiteral(".%1").arg(n);
    taken.insert(to);
    return into + QLatin1Char('/') + to;
}

} // namespace

RecoveryPlan DecideMove(const RecoveryInput& input, const MoveJournal* journalRead, bool* stuck)
{
    RecoveryPlan plan;
    if (stuck)
        *stuck = false;
    // Kept aside, its copy in the leftovers folder too: neither tells this
    // folder's move again.
    auto keepAside = [&](const MoveJournal* journal) {
        if (stuck)
            *stuck = true;
        plan.ops = {{RecoveryOp::Rename, kMoveJournalFile, keptMoveName(input), {}}};
        if (journal && input.files.contains(recordOf(*journal)))
            plan.ops.push_back({RecoveryOp::Rename, recordOf(*journal),
                                recordOf(*journal) + QStringLiteral(".kept"), {}});
        plan.ops.push_back({RecoveryOp::Sync, {}, {}, {}});
        return plan;
    };
    if (!journalRead) {
        // What the move made before its copy stood goes first, while the
        // journal still tells the next open to look again.
        QList<RecoveryOp> first;
        for (const QString& into : input.strayLeftoversFolders) {
            const QString twin = into + QLatin1Char('/') + kMoveRecordFile + QStringLiteral(".tmp");
            // (The twin's removal durable before the folder's.)
            if (input.files.contains(twin)) {
                first.push_back({RecoveryOp::Remove, twin, {}, {}});
                first.push_back({RecoveryOp::SyncFolder, into, {}, {}});
            }
            first.push_back({RecoveryOp::RemoveFolder, into, {}, {}});
        }
        if (!first.isEmpty())
            first.push_back({RecoveryOp::Sync, {}, {}, {}});
        keepAside(nullptr);
        plan.ops = first + plan.ops;
        return plan;
    }
    const MoveJournal& journal = *journalRead;
    const bool forward = journal.kind != MoveJournal::Kind::Leftovers;
    QList<QList<JournalMove>> groups = journal.groups;
    if (!forward) {
        std::reverse(groups.begin(), groups.end());
        for (QList<JournalMove>& g : groups)
            for (JournalMove& m : g)
                std::swap(m.from, m.to);
    }
    QList<RecoveryOp>& ops = plan.ops;
    if (forward && !journal.into.isEmpty()) {
        ops.push_back({RecoveryOp::MakeFolder, journal.into, {}, {}});
        ops.push_back({RecoveryOp::Sync, {}, {}, {}});
    }
    // A move of leftovers undone after the save it began wrote files of its
    // own (twins, its journal's twin): those go into the leftovers folder
    // first, under names no move of the journal takes, so that every file
    // the move took out gets its name back.
    RecoveryInput base;
    base.files = input.files;
    if (!forward && !journal.into.isEmpty()) {
        const QString inside = journal.into + QLatin1Char('/');
        QSet<QString> taken;
        QHash<QString, const JournalMove*> fromOf;
        for (auto it = input.files.cbegin(); it != input.files.cend(); ++it)
            if (it.key().startsWith(inside))
                taken.insert(it.key().mid(inside.size()));
        for (const QList<JournalMove>& group : journal.groups)
            for (const JournalMove& m : group) {
                taken.insert(m.to.mid(inside.size()));
                fromOf.insert(m.from, &m);
            }
        bool any = false;
        for (auto it = input.files.cbegin(); it != input.files.cend(); ++it) {
            const QString& name = it.key();
            if (name.contains(QLatin1Char('/')) || name == kMoveJournalFile || !savename::isSaveName(name))
                continue;
            // A file whose name the move freed, where the move's file lies
            // in the leftovers folder, came after; so did every other file
            // of a save there. A final never did (no save puts one in place
            // before its journal stands): one of those is left where it lies,
            // and the move with it.
            const JournalMove* m = fromOf.value(name);
            if (IsSetFinalName(name) || (m && !moveHolds(input, m->to, m->content)))
                continue;
            const QString to = freeLeftoverName(journal.into, LeftoverName(name), taken);
            ops.push_back({RecoveryOp::Move, name, to, {}});
            base.files.insert(to, base.files.take(name));
            any = true;
        }
        if (any) {
            ops.push_back({RecoveryOp::SyncFolder, journal.into, {}, {}});
            ops.push_back({RecoveryOp::Sync, {}, {}, {}});
        }
    }
    // A power cut leaves the groups before some group k whole on disk,
    // group k in part (any of its moves), and none of the later ones: the
    // last k the folder agrees with is where the move stopped. A move is
    // done where its new name holds the content and its old one is free (or
    // taken again by a later group); it is still to do where the old name
    // holds the content and the new one is free.
    const int n = int(groups.size());
    auto done = [](const RecoveryInput& in, const JournalMove& m, const QSet<QString>& retaken) {
        return moveHolds(in, m.to, m.content) && (!in.files.contains(m.from) || retaken.contains(m.from));
    };
    auto toDo = [](const RecoveryInput& in, const JournalMove& m) {
        return moveHolds(in, m.from, m.content) && !in.files.contains(m.to);
    };
    bool found = false;
    for (int k = n - 1; k >= 0 && !found; --k) {
        bool agrees = true;
        for (int g = 0; g < k && agrees; ++g) {
            QSet<QString> retaken;
            for (int later = g + 1; later <= k; ++later)
                for (const JournalMove& m : groups[later])
                    retaken.insert(m.to);
            for (const JournalMove& m : groups[g])
                agrees = agrees && done(base, m, retaken);
        }
        RecoveryInput trial;
        trial.files = base.files;
        QList<RecoveryOp> moves;
        for (int g = k; g < n && agrees; ++g) {
            bool any = false;
            for (const JournalMove& m : groups[g]) {
                if (g == k && done(trial, m, {}))
                    continue;
                if (!toDo(trial, m)) {
                    agrees = false;
                    break;
                }
                moves.push_back({RecoveryOp::Move, m.from, m.to, {}});
                trial.files.insert(m.to, trial.files.take(m.from));
                any = true;
            }
            if (any) {
                if (!journal.into.isEmpty())
                    moves.push_back({RecoveryOp::SyncFolder, journal.into, {}, {}});
                moves.push_back({RecoveryOp::Sync, {}, {}, {}});
            }
        }
        if (agrees) {
            ops += moves;
            found = true;
        }
    }
    if (!found) {
        // Neither moved nor still to move: the folder is not as the move
        // left it (a hand changed it). Nothing of it is touched.
        return keepAside(&journal);
    }
    // A cut while the move wrote its copy or its record of the roles may
    // have left that one's twin, which nothing reads: it goes with the copy.
    if (!journal.into.isEmpty())
        for (const QString& record : {recordOf(journal), journal.into + QLatin1Char('/') + kLeftoversRecordFile})
            if (input.files.contains(record + QStringLiteral(".tmp")))
                ops.push_back({RecoveryOp::Remove, record + QStringLiteral(".tmp"), {}, {}});
    if (!forward && !journal.into.isEmpty()) {
        ops.push_back({RecoveryOp::Remove, recordOf(journal), {}, {}});
        ops.push_back({RecoveryOp::Remove, journal.into + QLatin1Char('/') + kLeftoversRecordFile, {}, {}});
        ops.push_back({RecoveryOp::SyncFolder, journal.into, {}, {}});
        ops.push_back({RecoveryOp::RemoveFolder, journal.into, {}, {}});
        ops.push_back({RecoveryOp::Sync, {}, {}, {}});
        ops.push_back({RecoveryOp::Remove, kMoveJournalFile, {}, {}});
        ops.push_back({RecoveryOp::Sync, {}, {}, {}});
    } else {
        if (forward && input.files.contains(kLeftoversRecordFile)) {
            ops.push_back({RecoveryOp::Remove, kLeftoversRecordFile, {}, {}});
            ops.push_back({RecoveryOp::Sync, {}, {}, {}});
        }
        ops += forgetOps(journal);
    }
    if (journal.kind == MoveJournal::Kind::PutBack)
        plan.result.outcome = CutOffSave::Undone;
    else if (journal.kind == MoveJournal::Kind::Keep)
        plan.result.outcome = CutOffSave::Finished;
    return plan;
}


MoveJournal ChoiceMoves(const SetChoicePlan& plan, bool putBack, const QString& into, const RecoveryInput& input)
{
    MoveJournal j;
    j.kind = putBack ? MoveJournal::Kind::PutBack : MoveJournal::Kind::Keep;
    j.into = into;
    QSet<QString> taken;
    QList<JournalMove> group;
    for (const SetChoiceStep& step : plan.steps) {
        switch (step.kind) {
        case SetChoiceStep::MoveOut:
            group.push_back({step.name, freeLeftoverName(into, step.to, taken), input.files.value(step.name).content});
            break;
        case SetChoiceStep::Rename:
            group.push_back({step.name, step.to, input.files.value(step.name).content});
            break;
        case SetChoiceStep::Sync:
            if (!group.isEmpty())
                j.groups.push_back(group);
            group.clear();
            break;
        }
    }
    if (!group.isEmpty())
        j.groups.push_back(group);
    return j;
}

bool ReadLeftoversFolder(const QString& folder0, RecoveryInput& roles, QMap<QString, QString>& leafOf)
{
    const QString folder = WithSeparator(folder0);
    roles = RecoveryInput{};
    leafOf.clear();
    JournalContent c;
    QByteArray text;
    MoveJournal record;
    if (!FileContent(folder + kLeftoversRecordFile, c, &text, kMaxSaveRecordBytes + 1) ||
        c.size > kMaxSaveRecordBytes || !ParseMoveJournal(text, record) || record.into.isEmpty())
        return false;
    const QString inside = record.into + QLatin1Char('/');
    // A set's file is read whole, as the choices read it; the journal and
    // its records within their bound.
    constexpr qint64 kSetFileBytes = 64 * 1024;
    for (const QList<JournalMove>& group : record.groups)
        for (const JournalMove& m : group) {
            if (!m.to.startsWith(inside) || roles.files.contains(m.from))
                continue;
            const QString leaf = m.to.mid(inside.size());
            const bool setFile = savename::isSetName(m.from);
            FolderEntry e;
            QByteArray bytes;
            if (leaf == kLeftoversRecordFile || m.content.size < 0 ||
                m.content.size > (setFile ? kSetFileBytes : kMaxSaveRecordBytes) ||
                !FileContent(folder + leaf, e.content, &bytes, m.content.size + 1) ||
                e.content.size != m.content.size ||
                (!m.content.digest.isEmpty() && e.content.digest != m.content.digest))
                continue;
            if (setFile)
                e.head = bytes;
            else if (m.from == kSaveJournalFile)
                roles.journalText = bytes;
            else if (m.from == kUnresolvedSaveFile)
                roles.recordText = bytes;
            roles.files.insert(m.from, e);
            leafOf.insert(m.from, leaf);
        }
    // A set's file there that no role tells (a later save into the folder
    // wrote it): the folder is a set's folder again, and no choice's
    // rename may take its name.
    const QStringList leaves = leafOf.values();
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsSetFinalName(name) && !leaves.contains(name))
            return false;
    return !roles.files.isEmpty();
}

MoveJournal InLeftoversFolder(const MoveJournal& roles, const QMap<QString, QString>& leafOf)
{
    MoveJournal j = roles;
    for (QList<JournalMove>& group : j.groups)
        for (JournalMove& m : group)
            m.from = leafOf.value(m.from, m.from);
    return j;
}

MoveJournal LeftoverMoves(const QStringList& leaving, const QString& into, const RecoveryInput& input)
{
    MoveJournal j;
    j.kind = MoveJournal::Kind::Leftovers;
    j.into = into;
    QSet<QString> taken;
    QList<JournalMove> group;
    for (const QString& name : leaving)
        group.push_back({name, freeLeftoverName(into, LeftoverName(name), taken), input.files.value(name).content});
    if (!group.isEmpty())
        j.groups.push_back(group);
    return j;
}

QString NewLeftoversFolderName(const QString& time, const std::function<bool(const QString&)>& taken)
{
    const QString base = kLeftoversPrefix + time;
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    return name;
}

} // namespace qmb
