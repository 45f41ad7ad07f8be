// The recovery's one executor: carries out a plan's steps (renames, moves,
// removals, records written, folders made and synced) in the set's folder on
// disk, each counted as a step for the tests, and the syncs the commit and
// the recovery make (through the tests' hook where one is set).
#include "fileset/recovery/Executor.h"

#include "fileset/FileSet.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/SetFileIO.h"

#include <QFile>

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

bool CarryOutRecovery(RecoveryFolder& folder, const RecoveryPlan& plan)
{
    for (const RecoveryOp& op : plan.ops) {
        bool ok = false;
        switch (op.kind) {
        case RecoveryOp::Rename: ok = folder.rename(op.name, op.to); break;
        case RecoveryOp::Remove: ok = folder.remove(op.name); break;
        case RecoveryOp::Sync: ok = folder.sync(); break;
        case RecoveryOp::WriteRecord: ok = folder.write(op.name, op.bytes); break;
        case RecoveryOp::Move: ok = folder.move(op.name, op.to); break;
        case RecoveryOp::MakeFolder: ok = folder.makeFolder(op.name); break;
        case RecoveryOp::RemoveFolder: ok = folder.removeFolder(op.name); break;
        case RecoveryOp::SyncFolder: ok = folder.syncFolder(op.name); break;
        }
        if (!ok)
            return false;
    }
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
        const bool ok = RemoveFileIfPresent(folder_ + name);
        if (!ok)
            report(QStringLiteral("Cannot remove ") + folder_ + name);
        step();
        return ok;
    }
    bool sync() override { return SyncSetFolder(folder_); }
    bool write(const QString& name, const QByteArray& bytes) override
    {
        const QString tmp = folder_ + name + QStringLiteral(".tmp");
        const bool ok = WriteWholeFile(tmp, bytes) && SyncSetFile(tmp) && RenameReplacing(tmp, folder_ + name) &&
                        SyncSetFolder(folder_);
        step();
        if (!ok) {
            QFile::remove(tmp);
            report(QStringLiteral("Cannot write ") + folder_ + name);
        }
        return ok;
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

bool CarryOutCommitStep(const QString& folder, const RecoveryOp& op)
{
    DiskFolder disk(WithSeparator(folder), false);
    return CarryOutRecovery(disk, RecoveryPlan{{}, {op}});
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

bool WriteSaveJournal(const QString& folder0, const SaveJournal& journal)
{
    const QString folder = WithSeparator(folder0);
    const QString tmp = folder + kSaveJournalTmpFile;
    if (!WriteWholeFile(tmp, JournalText(journal)) || !SyncSetFile(tmp) ||
        !RenameReplacing(tmp, folder + kSaveJournalFile) || !SyncSetFolder(folder)) {
        QFile::remove(tmp);
        return false;
    }
    return true;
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
