// The front of the recovery of cut-off saves: what Open and Save call. It
// reads the folder (its snapshot), asks the decisions what to do (a move a
// cut left half done, then the commit's recovery, then the user's choice)
// and has the one executor carry each plan out, journaled; it tells the user.
#include "fileset/FileSet.h"
#include "fileset/recovery/Front.h"

#include "fileset/recovery/Executor.h"
#include "fileset/recovery/Choices.h"
#include "fileset/SetFolderLock.h"
#include "fileset/recovery/MoveJournal.h"
#include "fileset/SetFileIO.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

#include <functional>

namespace qmb {

namespace {

const char* const kFrontModule = "ModQMBFileXFer";
const char* const kFrontProcedure = "RecoverCutOffSave";

void reportFront(const QString& text)
{
    ReportError(75, text, Ctx().ProgramName, QString::fromLatin1(kFrontModule), QString::fromLatin1(kFrontProcedure));
}

/// A name no entry of the folder has (of any kind, a link not followed).
bool nameTaken(const QString& folder, const QString& name)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(folder + name).constData(), &st) == 0;
}

/// What an entry under a twin's name is where no save wrote it: no regular
/// file ("a named pipe", "a link to a file", ...), or one longer than any
/// twin of that name; empty for a twin a save may have left.
QString notASavesTwin(const QString& folder, const QString& name)
{
    const QString kind = NonFileEntryKind(folder + name);
    if (!kind.isEmpty())
        return kind;
    struct stat st {};
    const qint64 largest = LargestSetFileLength(name);
    if (::lstat(QFile::encodeName(folder + name).constData(), &st) == 0 && largest >= 0 && qint64(st.st_size) > largest)
        return QStringLiteral("%1 bytes long, longer than any file a save writes under that name")
            .arg(qint64(st.st_size));
    return QString();
}

/// Why the move journal could not be read: what lies under its name where
/// that is no file, its length where it is too long to be one.
QString unreadMoveJournal(const QString& folder, const RecoveryInput& input)
{
    const QString kind = NonFileEntryKind(folder + kMoveJournalFile);
    if (!kind.isEmpty())
        return QStringLiteral("it is ") + kind;
    struct stat st {};
    if (input.moveTooLong && ::lstat(QFile::encodeName(folder + kMoveJournalFile).constData(), &st) == 0)
        return QStringLiteral("it is %1 bytes long, longer than any move journal").arg(qint64(st.st_size));
    return QStringLiteral("it is damaged");
}

/// Files set aside beside a journal that does not name them: the recovery
/// never moves them, and once the journal is gone each later open would
/// take them for a save cut off without its journal. Where the journal
/// finishes or undoes its commit they go among the leftovers, into a folder
/// of their own, before the journal goes (a cut before then moves them
/// again at the next open).
void moveStrayAsides(const QString& folder, const RecoveryInput& input, const SaveJournal& journal, RecoveryPlan& plan)
{
    QStringList strays;
    for (auto it = input.files.cbegin(); it != input.files.cend(); ++it)
        if (IsSetAsideName(it.key()) && std::none_of(journal.asides.cbegin(), journal.asides.cend(),
                                                     [&](const JournalAside& a) { return a.aside == it.key(); }))
            strays << it.key();
    const auto at = std::find_if(plan.ops.begin(), plan.ops.end(), [](const RecoveryOp& op) {
        return op.kind == RecoveryOp::Remove && op.name == kSaveJournalFile;
    });
    if (strays.isEmpty() || at == plan.ops.end())
        return;
    const qsizetype journalGoes = at - plan.ops.begin();
    const QString into = NewLeftoversFolderName(InterruptedSaveTimeText(folder, {kSaveJournalFile}),
                                                [&](const QString& n) { return nameTaken(folder, n); });
    QList<RecoveryOp> moves{{RecoveryOp::MakeFolder, into, {}, {}}};
    for (const QString& name : strays)
        moves.push_back({RecoveryOp::Move, name, into + QLatin1Char('/') + LeftoverName(name), {}});
    moves.push_back({RecoveryOp::SyncFolder, into, {}, {}});
    moves.push_back({RecoveryOp::Sync, {}, {}, {}});
    plan.ops = plan.ops.mid(0, journalGoes) + moves + plan.ops.mid(journalGoes);
    plan.result.strayAsides = strays;
    plan.result.straysMovedInto = into;
}

/// Shows the message of a folder left Unresolved (its text given, its lists
/// of files as details) with the choices the folder holds whole, and
/// carries out the one chosen; answers the result as it then stands.
CutOffSaveResult OfferSetChoices(const QString& folder0, const CutOffSaveResult& result, const QString& text)
{
    const QString folder = WithSeparator(folder0);
    MsgRequest r;
    r.title = QStringLiteral("Interrupted Save");
    r.icon = MsgIcon::Exclamation;
    r.text = text;
    r.details = CutOffSaveDetails(result, folder0);

    if (result.leftoversStillMoving) {
        Ctx().messages->ask(r);
        return result;
    }
    SetChoices choices;
    RecoveryInput input;
    // A leftovers folder: its files by the names they had in the set's folder.
    QMap<QString, QString> leafOf;
    Attempt({"ModQMBFileXFer", "RecoverCutOffSave"}, [&] {
        if (result.leftoversFolder) {
            ReadLeftoversFolder(folder, input, leafOf);
        } else {
            input = ReadRecoveryInput(folder);
            ReadSetFileBytes(folder, input);
        }
        SaveJournal journal;
        choices = DecideSetChoices(input, ReadJournal(input, journal) ? &journal : nullptr);
    });
    // A choice withheld says why, in the details and in the log.
    QStringList withheld;
    for (const auto& [caption, plan] : {std::pair{&kPutBackEarlierSet, &choices.putBack},
                                        std::pair{&kKeepSavedSet, &choices.keepSaved}})
        if (!plan->whole) {
            const QString why = QStringLiteral("\"") + *caption + QStringLiteral("\" is not offered: ") +
                                (plan->fault.isEmpty() ? QStringLiteral("the folder does not hold that set whole.")
                                                       : plan->fault);
            withheld << why;
            reportFront(why);
        }
    if (!withheld.isEmpty())
        r.details += (r.details.isEmpty() ? QString() : QStringLiteral("\n\n")) + withheld.join(QLatin1Char('\n'));
    QStringList offered;
    QList<const SetChoicePlan*> plans;
    QStringList lines;
    if (choices.putBack.whole) {
        offered << kPutBackEarlierSet;
        plans << &choices.putBack;
        lines << kPutBackEarlierSet + QStringLiteral(": the files the save set aside take back their own names.");
    }
    if (choices.keepSaved.whole) {
        offered << kKeepSavedSet;
        plans << &choices.keepSaved;
        lines << kKeepSavedSet + QStringLiteral(": the files it wrote take their final names.");
    }
    if (plans.isEmpty()) {
        Ctx().messages->ask(r);
        return result;
    }
    lines << QStringLiteral("Either way every other file of the save is moved into a folder of its own there, "
                            "and nothing is deleted.");
    r.text += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    offered << kLeaveAsTheyAre;
    r.defaultButton = int(offered.size()) - 1;
    const int chosen = MsgChoose(r, offered);
    if (chosen < 0 || chosen >= plans.size())
        return result;

    // Journaled, into a new folder named for the interrupted save: a choice
    // cut off is finished by the next open.
    const SetChoicePlan& plan = *plans[chosen];
    const bool putBack = plans[chosen] == &choices.putBack;
    QStringList leaving;
    for (const SetChoiceStep& step : plan.steps)
        if (step.kind == SetChoiceStep::MoveOut)
            leaving << leafOf.value(step.name, step.name);
    const QString into = NewLeftoversFolderName(InterruptedSaveTimeText(folder, leaving), [&](const QString& n) { return nameTaken(folder, n); });
    bool ok = false;
    Attempt({"ModQMBFileXFer", "RecoverCutOffSave"}, [&] {
        const MoveJournal moves = ChoiceMoves(plan, putBack, into, input);
        ok = CarryOutInFolder(folder, result.leftoversFolder
                                          ? MovePlan(InLeftoversFolder(moves, leafOf), &moves)
                                          : MovePlan(moves));
    });
    CutOffSaveResult done;
    if (!ok) {
        done.outcome = CutOffSave::Failed;
        MsgBox(QStringLiteral("The files of the interrupted save in ") + folder0 +
                   QStringLiteral(" could not all be moved into the folder \"") + into +
                   QStringLiteral("\".  None of them was deleted."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Interrupted Save"));
        return done;
    }
    done.outcome = putBack ? CutOffSave::Undone : CutOffSave::Finished;
    MsgBox((putBack ? QStringLiteral("The earlier set has been put back in ")
                    : QStringLiteral("The set the interrupted save wrote has been kept in ")) +
               folder0 + QStringLiteral(".  The other files of the save have been moved into the folder \"") +
               into + QStringLiteral("\" there.  None of them was deleted."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("Interrupted Save"));
    return done;
}

} // namespace

QString CutOffSaveMessage(const CutOffSaveResult& result, const QString& folder)
{
    QString cut = QStringLiteral("The last save to ") + folder +
                  QStringLiteral(" was interrupted before it was complete.  ");
    if (!result.journalKeptAs.isEmpty() && result.outcome != CutOffSave::None)
        cut += QStringLiteral("Its journal could not be read and has been kept as ") + result.journalKeptAs +
               QStringLiteral(".  ");
    else if (result.journalLost && result.outcome != CutOffSave::None)
        cut += QStringLiteral("Its journal could not be found.  ");
    else if (result.journalOfEarlierVersion && result.outcome != CutOffSave::None)
        cut += QStringLiteral("Its journal was written by an earlier version of the program and does not show that "
                              "the save can be completed.  ");
    if (!result.notFiles.isEmpty() && result.outcome != CutOffSave::None)
        cut += QStringLiteral("These entries of the folder are not files and have not been read: ") +
               result.notFiles.join(QStringLiteral(", ")) + QStringLiteral(".  ");
    QString strays;
    if (!result.strayAsides.isEmpty())
        strays = QStringLiteral("  Files set aside that its journal does not name have been moved into the folder \"") +
                 result.straysMovedInto + QStringLiteral("\" there: ") + result.strayAsides.join(QStringLiteral(", ")) +
                 QStringLiteral(".  None of them was deleted.");
    switch (result.outcome) {
    case CutOffSave::None:
        break;
    case CutOffSave::Finished:
        return cut + QStringLiteral("The save has now been completed.") + strays;
    case CutOffSave::Undone:
        return cut +
               (result.folderHadNoSet
                    ? QStringLiteral("The save could not be completed and its files have been removed.")
                    : QStringLiteral("The save could not be completed; the files that were there before it "
                                     "have been restored.")) +
               strays;
    case CutOffSave::Failed:
        return cut + QStringLiteral("The files could not be restored.");
    case CutOffSave::Unresolved: {
        if (result.leftoversStillMoving)
            return QStringLiteral("The folder ") + folder +
                   QStringLiteral(" holds the files of an interrupted save, moved there out of the way of a later "
                                  "save that has not ended.  Open the folder they were moved from first, which "
                                  "finishes or undoes that save.  Nothing has been changed here.");
        if (result.leftoversFolder)
            cut = QStringLiteral("The folder ") + folder +
                  QStringLiteral(" holds the files of an interrupted save, moved there out of a later save's way.  ");
        QString text = cut + QStringLiteral("The files could not be restored with certainty and have been left as "
                                            "they are.");
        // The lists of files are the message's details.
        if (!CutOffSaveDetails(result, folder).isEmpty())
            text += QStringLiteral("  Show Details lists the files.");
        return text;
    }
    }
    return QString();
}

QString CutOffSaveDetails(const CutOffSaveResult& result, const QString& folder)
{
    if (result.outcome != CutOffSave::Unresolved)
        return QString();
    QStringList parts;
    if (!result.missingFiles.isEmpty())
        parts << QStringLiteral("These files of the set are missing: ") +
                     result.missingFiles.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!result.asideFiles.isEmpty())
        parts << QStringLiteral("The files the save set aside lie in ") + folder + QStringLiteral(" as ") +
                     result.asideFiles.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!result.twinFiles.isEmpty())
        parts << QStringLiteral("The files the save wrote lie in ") + folder + QStringLiteral(" as ") +
                     result.twinFiles.join(QStringLiteral(", ")) + QLatin1Char('.');
    return parts.join(QStringLiteral("\n\n"));
}

CutOffSaveResult RecoverCutOffSave(const QString& folder0)
{
    CutOffSaveResult result;
    // Another copy's save in this folder is its own to finish: its twins are no strays.
    const SetFolderLock lock(folder0);
    if (!lock.held()) {
        result.outcome = CutOffSave::Failed;
        return result;
    }
    RestartRecoverySteps();
    result.outcome = CutOffSave::Failed;
    // Twice at most: a save that began with a move of leftovers is recovered
    // first, and where that does not finish it, its move is undone.
    std::function<void(int)> recover;
    recover = [&](int round) {
        const QString folder = WithSeparator(folder0);
        RecoveryInput input = ReadRecoveryInput(folder);
        ReadMovedFiles(folder, input);
        // A choice or a move of leftovers cut off is finished or undone
        // first; the folder is then looked at afresh.
        CutOffSaveResult moved;
        MoveJournal mj;
        bool saveAfterMove = false;
        if (input.files.contains(kMoveJournalFile) && ReadMoveJournal(input, mj)) {
            if (MoveJournalFromRecord(input))
                reportFront(QStringLiteral("The move journal cannot be read; its copy in \"") + mj.into +
                            QStringLiteral("\" tells the move: ") + folder + kMoveJournalFile);
            saveAfterMove = round == 0 && SaveJournalStandsAfter(input, mj);
        }
        if (input.files.contains(kMoveJournalFile) && !saveAfterMove) {
            bool stuck = false;
            const bool read = ReadMoveJournal(input, mj);
            const RecoveryPlan move = DecideMove(input, read ? &mj : nullptr, &stuck);
            if (stuck && !read)
                reportFront(QStringLiteral("The move journal ") + kMoveJournalFile +
                            QStringLiteral(" could not be read (") + unreadMoveJournal(folder, input) +
                            QStringLiteral("): it has been kept aside and nothing was moved in ") + folder);
            else if (stuck)
                reportFront(QStringLiteral("The files of the set in ") + folder +
                               QStringLiteral(" do not lie as the move journal ") + kMoveJournalFile +
                               QStringLiteral(" says: it has been kept aside and nothing was moved"));
            if (!CarryOutInFolder(folder, move))
                return;
            moved = move.result;
            input = ReadRecoveryInput(folder);
        }
        // A leftovers folder opened as a set's: its files are judged by the
        // roles its record gives them, and the choices offered; nothing
        // there is recovered as a save of its own.
        // While the move that brought them lasts (its copy lies there), they
        // are that move's to finish or undo from the folder it began in.
        RecoveryInput roles;
        QMap<QString, QString> leafOf;
        if (!input.files.contains(kMoveJournalFile) && ReadLeftoversFolder(folder, roles, leafOf)) {
            CutOffSaveResult left;
            left.outcome = CutOffSave::Unresolved;
            left.leftoversFolder = true;
            left.leftoversStillMoving = nameTaken(folder, kMoveRecordFile);
            for (auto it = leafOf.cbegin(); it != leafOf.cend(); ++it)
                if (IsSetAsideName(it.key()))
                    left.asideFiles << it.value();
                else if (IsSetTwinName(it.key()))
                    left.twinFiles << it.value();
            result = AfterMove(moved, left);
            return;
        }
        SaveJournal journal;
        const bool journalRead = ReadJournal(input, journal);
        RecoveryPlan plan = DecideRecovery(input, journalRead ? &journal : nullptr);
        if (journalRead &&
            (plan.result.outcome == CutOffSave::Finished || plan.result.outcome == CutOffSave::Undone))
            moveStrayAsides(folder, input, journal, plan);
        if (!plan.result.journalKeptAs.isEmpty() && QFileInfo::exists(folder + kSaveJournalFile))
            reportFront(QStringLiteral("The save journal cannot be read: ") + folder + kSaveJournalFile);
        else if (plan.result.journalLost)
            reportFront(QStringLiteral("Files set aside by a save lie without its journal in ") + folder);
        if (CarryOutInFolder(folder, plan))
            result = AfterMove(moved, plan.result);
        // That save's set in place: its move of leftovers is over. Else
        // the move is undone (what is left of that save goes into the
        // leftovers folder), and the folder lies again as it lay before both.
        if (saveAfterMove && result.outcome == CutOffSave::Finished)
            CarryOutInFolder(folder, ForgetMove(mj));
        else if (saveAfterMove && result.outcome != CutOffSave::Failed)
            recover(1);
    };
    Attempt({kFrontModule, kFrontProcedure}, [&] { recover(0); });
    return result;
}

bool RecoverCutOffSaveAndTell(const QString& folder, CutOffSaveResult* out)
{
    const SetFolderLock lock(folder);
    if (!lock.heldOrTell()) {
        if (out) {
            *out = CutOffSaveResult{};
            out->outcome = CutOffSave::Failed;
        }
        return false;
    }
    CutOffSaveResult result = RecoverCutOffSave(folder);
    const QString text = CutOffSaveMessage(result, folder);
    if (result.outcome == CutOffSave::Unresolved)
        result = OfferSetChoices(folder, result, text);
    else if (!text.isEmpty())
        MsgBox(text, MsgButtons::OK,
               result.outcome == CutOffSave::Finished ? MsgIcon::Information : MsgIcon::Exclamation,
               QStringLiteral("Interrupted Save"));
    if (out)
        *out = result;
    return result.outcome != CutOffSave::Failed;
}

QStringList LeftoversMoveFiles(const QString& folder0)
{
    const QString folder = WithSeparator(folder0);
    RecoveryInput input;
    FolderEntry e;
    if (!FileContent(folder + kMoveJournalFile, e.content, &input.moveText, kMaxSaveRecordBytes + 1) ||
        e.content.size > kMaxSaveRecordBytes)
        return {};
    input.files.insert(kMoveJournalFile, e);
    MoveJournal journal;
    if (!ReadMoveJournal(input, journal) || journal.kind != MoveJournal::Kind::Leftovers)
        return {};
    return MoveFiles(journal);
}

bool MoveSaveLeftovers(const QString& folder0, bool* moved)
{
    if (moved)
        *moved = false;
    const QString folder = WithSeparator(folder0);
    const QStringList leftovers = SaveLeftovers(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
    if (leftovers.isEmpty())
        return true;
    // An entry under a twin's name that no save writes (no regular file, or
    // longer than any twin of that name) goes with them, told for what it is.
    QStringList odd;
    bool saveLeftAny = false;
    for (const QString& n : leftovers) {
        const QString what = IsSetTwinName(n) ? notASavesTwin(folder, n) : QString();
        if (!what.isEmpty())
            odd << n + QStringLiteral(" (") + what + QLatin1Char(')');
        else
            saveLeftAny = true;
    }
    // Into a folder of their own named for the save's own time, under names
    // a file manager shows; journaled, so that a save cut off meanwhile
    // leaves the folder for the next open to put back as it lay.
    RecoveryInput input = ReadRecoveryInput(folder);
    ReadSetFileBytes(folder, input);
    const QString name = NewLeftoversFolderName(InterruptedSaveTimeText(folder, leftovers), [&](const QString& n) { return nameTaken(folder, n); });
    bool ok = false;
    Attempt({kFrontModule, "MoveSaveLeftovers"},
            [&] { ok = CarryOutInFolder(folder, MovePlan(LeftoverMoves(leftovers, name, input))); });
    if (moved)
        *moved = true;
    const QString oddText = odd.join(QStringLiteral(", "));
    const QString into = QStringLiteral("the folder \"") + name + QLatin1Char('"');
    QString text;
    if (ok && !saveLeftAny) {
        text = QStringLiteral("These entries of ") + folder +
               QStringLiteral(" lie under names a save writes its files under, though no save left them: ") + oddText +
               QStringLiteral(".  They have been moved into ") + into + QStringLiteral(" there before this save.");
    } else if (ok) {
        text = QStringLiteral("The files an interrupted save left in ") + folder +
               QStringLiteral(" have been moved into ") + into + QStringLiteral(" there before this save.");
        if (!odd.isEmpty())
            text += QStringLiteral("  So have these entries, which lie under names a save writes its files under, "
                                   "though no save left them: ") +
                    oddText + QLatin1Char('.');
    } else {
        text = (saveLeftAny ? QStringLiteral("The files an interrupted save left in ") + folder
                            : QStringLiteral("The entries ") + oddText + QStringLiteral(" in ") + folder) +
               QStringLiteral(" could not all be moved into ") + into + QLatin1Char('.');
        if (saveLeftAny && !odd.isEmpty())
            text += QStringLiteral("  No save left these entries, which lie under names a save writes its files "
                                   "under: ") +
                    oddText + QLatin1Char('.');
    }
    text += ok ? QStringLiteral("  None of them was deleted.")
               : QStringLiteral("  None of them was deleted, and nothing was saved.");
    MsgBox(text, MsgButtons::OK, ok ? MsgIcon::Information : MsgIcon::Exclamation,
           saveLeftAny ? QStringLiteral("Files of an Interrupted Save") : QStringLiteral("Entries in the Save's Way"));
    return ok;
}

} // namespace qmb
