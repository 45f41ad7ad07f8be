// The recovery's one executor: carries out a plan's steps (renames, moves,
// removals, records written, folders made and synced) in any folder, the
// set's on disk or a model of it, whoever planned them: a commit (each
// failure as its stage says), a recovery, a choice, a move of leftovers.
// Each step is counted for the tests, and every sync goes through the
// tests' hook where one is set.
#include "fileset/recovery/Executor.h"

#include "fileset/FileSet.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/SetFileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb {

namespace {

const char* const kExecutorModule = "ModQMBFileXFer";
const char* const kExecutorProcedure = "RecoverCutOffSave";

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void(int)>& recoveryHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<bool(const QString&)>& syncHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

int& recoverySteps()
{
    static int steps = 0;
    return steps;
}

void recoveryStep()
{
    ++recoverySteps();
    if (recoveryHook())
        recoveryHook()(recoverySteps());
}

void reportRecovery(const QString& text)
{
    ReportError(75, text, Ctx().ProgramName, QString::fromLatin1(kExecutorModule), QString::fromLatin1(kExecutorProcedure));
}

} // namespace

namespace {

/// A record written whole and durably: its twin written and synced, renamed
/// over the record's name, the folder that holds it synced (a record in a
/// folder inside the set's, such as a leftovers folder, needs that one's).
bool writeRecord(RecoveryFolder& folder, const QString& name, const QByteArray& bytes)
{
    const QString twin = name + QStringLiteral(".tmp");
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    auto syncHolder = [&] { return slash < 0 ? folder.sync() : folder.syncFolder(name.left(slash)); };
    if (folder.writeFile(twin, bytes) && folder.syncFile(twin) && folder.rename(twin, name) && syncHolder())
        return true;
    folder.writeFailed(name);
    return false;
}

/// One step, in any folder, whoever planned it.
bool carryOut(RecoveryFolder& folder, const RecoveryOp& op)
{
    switch (op.kind) {
    case RecoveryOp::Rename: return folder.rename(op.name, op.to);
    case RecoveryOp::Remove: return folder.remove(op.name);
    case RecoveryOp::Sync: return folder.sync();
    case RecoveryOp::WriteRecord: return writeRecord(folder, op.name, op.bytes);
    case RecoveryOp::SyncFile: return folder.syncFile(op.name);
    case RecoveryOp::WriteFile: return folder.writeFile(op.name, op.bytes);
    case RecoveryOp::Move: return folder.move(op.name, op.to);
    case RecoveryOp::MakeFolder: return folder.makeFolder(op.name);
    case RecoveryOp::RemoveFolder: return folder.removeFolder(op.name);
    case RecoveryOp::SyncFolder: return folder.syncFolder(op.name);
    }
    return false;
}

void reportCommit(const QString& text)
{
    ReportError(75, text, Ctx().ProgramName, QString::fromLatin1(kExecutorModule), QStringLiteral("CopyTmpFile2usr"));
}

} // namespace

bool CarryOutRecovery(RecoveryFolder& folder, const RecoveryPlan& plan)
{
    for (const RecoveryOp& op : plan.ops)
        if (!carryOut(folder, op))
            return false;
    return true;
}

bool CarryOutCommit(RecoveryFolder& folder, const CommitPlan& plan, const QString& where)
{
    int step = 0;
    QList<const RecoveryOp*> setAside, placed;
    // Put back while the program lives; when that fails the journal stays,
    // and the next open or save of the folder ends the work.
    auto undo = [&] {
        bool back = true;
        // Twins go back where they were, so a failed commit leaves them as it found them.
        // One that cannot go back stays in place, named by the journal,
        // which then stays too: the next open finishes or undoes the commit
        // from it, and nothing it names is removed meanwhile.
        QSet<QString> stayed;
        for (const RecoveryOp* p : placed)
            if (!folder.move(p->to, p->name)) {
                back = false;
                stayed.insert(p->to);
                reportCommit(QStringLiteral("Cannot move ") + where + p->to + QStringLiteral(" back to ") + where +
                             p->name);
            }
        for (auto it = setAside.crbegin(); it != setAside.crend(); ++it)
            if (stayed.contains((*it)->name))
                continue; // its name is taken by the new file that stayed
            else if (!folder.move((*it)->to, (*it)->name)) {
                back = false;
                reportCommit(QStringLiteral("Cannot restore ") + where + (*it)->name + QStringLiteral(" from ") +
                             where + (*it)->to);
            }
        if (back && folder.sync())
            folder.remove(kSaveJournalFile);
        return false;
    };
    bool cleared = true;
    bool finishing = false;
    // Where the journal's twin was begun, and where it took the journal's name.
    bool journalBegun = false, journalNamed = false;
    for (const CommitPlan::Step& s : plan.steps) {
        const RecoveryOp& op = s.op;
        switch (s.stage) {
        case CommitPlan::Journal:
            journalBegun = journalBegun || op.kind == RecoveryOp::WriteFile;
            if (!carryOut(folder, op)) {
                // Nothing moved yet: the journal's twin goes with the failure.
                if (journalBegun)
                    folder.writeFailed(kSaveJournalFile);
                reportCommit(op.kind == RecoveryOp::SyncFile ? QStringLiteral("Cannot sync ") + where + op.name
                                                             : QStringLiteral("Cannot write the save journal in ") + where);
                return false;
            }
            journalNamed = journalNamed || (op.kind == RecoveryOp::Rename && op.to == kSaveJournalFile);
            // The journal in place and durable.
            if (op.kind == RecoveryOp::Sync && journalNamed)
                CommitStep(++step);
            break;
        case CommitPlan::SetAside:
            if (!carryOut(folder, op))
                return undo();
            setAside.push_back(&op);
            CommitStep(++step);
            break;
        case CommitPlan::Place:
            if (!carryOut(folder, op) || !folder.isFile(op.to)) {
                if (folder.isFile(op.to) && !folder.exists(op.name))
                    placed.push_back(&op);
                return undo();
            }
            placed.push_back(&op);
            CommitStep(++step);
            break;
        case CommitPlan::Clear:
            // Every file set aside is tried.
            if (!carryOut(folder, op)) {
                cleared = false;
                reportCommit(QStringLiteral("Cannot remove ") + where + op.name);
            }
            CommitStep(++step);
            break;
        case CommitPlan::Durable:
            if (!carryOut(folder, op)) {
                reportCommit(QStringLiteral("Cannot sync ") + where);
                return false;
            }
            break;
        case CommitPlan::Forget:
            if (cleared && !carryOut(folder, op) && op.name == kSaveJournalFile)
                reportCommit(QStringLiteral("Cannot remove ") + where + op.name);
            break;
        case CommitPlan::Finish:
            if (!finishing)
                CommitStep(++step);
            finishing = true;
            carryOut(folder, op);
            break;
        }
    }
    if (!finishing)
        CommitStep(++step);
    return true;
}

namespace {

/// The set's folder on disk, each change counted as a step of the recovery
/// and each failure told (a commit counts and tells its own).
class DiskFolder : public RecoveryFolder {
public:
    DiskFolder(QString folder, bool recovery) : folder_(std::move(folder)), recovery_(recovery) {}
    bool rename(const QString& from, const QString& to) override
    {
        const bool ok = RenameReplacing(folder_ + from, folder_ + to);
        step();
        return ok;
    }
    bool remove(const QString& name) override
    {
        // A commit removes only what it made or set aside: one that is not
        // there (or no file) fails, as it should not.
        const bool ok = recovery_ ? RemoveFileIfPresent(folder_ + name) : QFile::remove(folder_ + name);
        if (!ok)
            report(QStringLiteral("Cannot remove ") + folder_ + name);
        step();
        return ok;
    }
    bool sync() override { return SyncSetFolder(folder_); }
    bool writeFile(const QString& name, const QByteArray& bytes) override
    {
        return WriteWholeFile(folder_ + name, bytes);
    }
    bool syncFile(const QString& name) override { return SyncSetFile(folder_ + name); }
    void writeFailed(const QString& name) override
    {
        QFile::remove(folder_ + name + QStringLiteral(".tmp"));
        report(QStringLiteral("Cannot write ") + folder_ + name);
    }
    bool move(const QString& from, const QString& to) override
    {
        // Never over anything: a name that is taken fails the move.
        const bool ok = ::renameat2(AT_FDCWD, QFile::encodeName(folder_ + from).constData(), AT_FDCWD,
                                    QFile::encodeName(folder_ + to).constData(), RENAME_NOREPLACE) == 0 ||
                        (errno == EINVAL && moveWithoutReplacing(from, to));
        if (!ok)
            report(QStringLiteral("Cannot move ") + folder_ + from + QStringLiteral(" to ") + folder_ + to);
        step();
        return ok;
    }
    bool makeFolder(const QString& name) override
    {
        const QByteArray path = QFile::encodeName(folder_ + name);
        struct stat st {};
        if (::mkdir(path.constData(), 0777) == 0 || (errno == EEXIST && ::lstat(path.constData(), &st) == 0 &&
                                                     S_ISDIR(st.st_mode)))
            return true;
        report(QStringLiteral("Cannot make the folder ") + folder_ + name);
        return false;
    }
    bool removeFolder(const QString& name) override
    {
        // Only an empty folder goes; one that holds anything stays as it is.
        ::rmdir(QFile::encodeName(folder_ + name).constData());
        return true;
    }
    bool syncFolder(const QString& name) override
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(folder_ + name).constData(), &st) != 0)
            return true; // (none made: nothing moved into it)
        return SyncSetFolder(folder_ + name + QLatin1Char('/'));
    }
    bool isFile(const QString& name) override { return QFileInfo(folder_ + name).isFile(); }
    bool exists(const QString& name) override { return QFileInfo::exists(folder_ + name); }

private:
    /// Where the system renames in no way that refuses a taken name: a
    /// link to the new name, then the old one removed.
    bool moveWithoutReplacing(const QString& from, const QString& to)
    {
        const QByteArray a = QFile::encodeName(folder_ + from), b = QFile::encodeName(folder_ + to);
        return ::link(a.constData(), b.constData()) == 0 && ::unlink(a.constData()) == 0;
    }

    void step()
    {
        if (recovery_)
            recoveryStep();
    }
    void report(const QString& text)
    {
        if (recovery_)
            reportRecovery(text);
    }

    QString folder_;
    bool recovery_;
};

} // namespace

bool CarryOutInFolder(const QString& folder, const RecoveryPlan& plan)
{
    DiskFolder disk(WithSeparator(folder), true);
    return CarryOutRecovery(disk, plan);
}

bool CarryOutCommitInFolder(const QString& folder0, const CommitPlan& plan)
{
    const QString folder = WithSeparator(folder0);
    DiskFolder disk(folder, false);
    return CarryOutCommit(disk, plan, folder);
}

bool CarryOutSaveStepsInFolder(const QString& folder, const RecoveryPlan& plan)
{
    DiskFolder disk(WithSeparator(folder), false);
    return CarryOutRecovery(disk, plan);
}

bool RenameReplacing(const QString& from, const QString& to)
{
    QString why;
    if (!RenameOver(from, to, &why)) {
        reportRecovery(QStringLiteral("Cannot rename ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + why);
        return false;
    }
    return true;
}


bool SyncSetFolder(const QString& folder)
{
    if (syncHook())
        return syncHook()(WithSeparator(folder));
    return SyncFolder(folder);
}

bool SyncSetFile(const QString& path)
{
    if (syncHook())
        return syncHook()(path);
    return SyncFile(path);
}

void CommitStep(int step)
{
    if (stepHook())
        stepHook()(step);
}

void SetCommitStepHook(std::function<void(int step)> hook) { stepHook() = std::move(hook); }

void SetRecoveryStepHook(std::function<void(int step)> hook) { recoveryHook() = std::move(hook); }

void RestartRecoverySteps() { recoverySteps() = 0; }

void SetSyncHook(std::function<bool(const QString& path)> hook) { syncHook() = std::move(hook); }

} // namespace qmb
