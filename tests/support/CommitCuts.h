#pragma once
// A save's commit, or the recovery of a cut-off one, stopped dead after
// each of its steps, as a kill would stop it, without a process for each
// step: the work runs once, in a child process, and after each step a copy
// of the folder is kept as the step left it. Either only makes, renames and
// removes names in its folder, or writes a file whole, so the folder after
// step k is what a process stopped dead after step k leaves behind. Header
// only: the programs that use it link the file set library, the support
// library does not.
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qmb::test {

/// The twin a final name is written under.
inline QString TwinOf(const QString& finalName)
{
    if (finalName.compare(kHeaderFile, Qt::CaseInsensitive) == 0)
        return kHeaderTmpFile;
    for (int n = 0; n <= kMaxFileNo; ++n)
        if (!UsrFileName(n).isEmpty() && finalName.compare(UsrFileName(n), Qt::CaseInsensitive) == 0)
            return TmpFileName(n);
    return finalName + QStringLiteral(".tmp");
}

/// Whose steps a recording stops after: a commit's (numbered from 0, as it
/// begins) or a recovery's (from 1, its first change to the folder).
enum class CutSteps { OfTheCommit, OfTheRecovery };

class CommitCuts {
public:
    /// Copies are kept in `store` (a folder of the test's own, made here).
    explicit CommitCuts(QString store, CutSteps steps = CutSteps::OfTheCommit)
        : store_(QDir(store).absolutePath() + QLatin1Char('/')), kind_(steps)
    {
    }

    /// Runs commit() (or the recovery) in a child process and keeps the
    /// folder as it stood after each step that wanted() names (every step
    /// without it). False, with the reason in why(), when the child could
    /// not keep a copy or the work answered False.
    bool record(const QString& folder, const std::function<bool()>& commit,
                const std::function<bool(int step)>& wanted = {})
    {
        why_.clear();
        steps_ = -1;
        if (!QDir(store_).removeRecursively() || !QDir().mkpath(store_)) {
            why_ = "cannot make " + store_.toStdString();
            return false;
        }
        const QString from = QDir(folder).absolutePath() + QLatin1Char('/');
        const pid_t child = fork();
        if (child == 0) {
            bool kept = true;
            const auto hook = [&](int step) { kept = kept && keep(from, step, !wanted || wanted(step)); };
            if (kind_ == CutSteps::OfTheRecovery)
                SetRecoveryStepHook(hook);
            else
                SetCommitStepHook(hook);
            const bool ok = commit();
            _exit(!kept ? kCopyFailed : ok ? kCommitted : kRefused);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            why_ = "the child did not end by itself";
            return false;
        }
        switch (WEXITSTATUS(status)) {
        case kCommitted: break;
        case kRefused: why_ = "the work answered False"; return false;
        case kCopyFailed: why_ = "a copy of the folder could not be kept"; return false;
        default: why_ = "the child ended with " + std::to_string(WEXITSTATUS(status)); return false;
        }
        // The steps were numbered from the first to the last, each copy once.
        const int first = kind_ == CutSteps::OfTheRecovery ? 1 : 0;
        const QStringList kept = QDir(store_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (int step = first; step < first + int(kept.size()); ++step)
            if (!kept.contains(QString::number(step))) {
                why_ = "no copy after step " + std::to_string(step);
                return false;
            }
        steps_ = first + int(kept.size()) - 1;
        return true;
    }

    /// The last step of the recorded work (-1 before a recording, 0 for a
    /// recovery that changed nothing).
    int lastStep() const { return steps_; }
    const std::string& why() const { return why_; }

    /// Makes the folder (removed first) hold what it held after the step
    /// (one that was recorded and wanted).
    bool restore(int step, const QString& folder) const
    {
        const QString copy = store_ + QString::number(step) + QLatin1Char('/');
        const QString to = QDir(folder).absolutePath() + QLatin1Char('/');
        if (!QDir(to).removeRecursively() || !QDir().mkpath(to))
            return false;
        // Linked: each copy serves one stop only, and what the test does in
        // the folder afterwards cannot reach the other copies.
        for (const QString& name : entries(copy))
            if (::link(QFile::encodeName(copy + name).constData(), QFile::encodeName(to + name).constData()) != 0)
                return false;
        return true;
    }

private:
    static constexpr int kCommitted = 3;
    static constexpr int kRefused = 4;
    static constexpr int kCopyFailed = 5;

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    /// A copy of every entry of the folder, byte for byte: a later step of
    /// the commit cannot change it. A step not wanted leaves an empty folder,
    /// to count it.
    bool keep(const QString& from, int step, bool wanted) const
    {
        const QString to = store_ + QString::number(step) + QLatin1Char('/');
        if (QFileInfo::exists(to) || !QDir().mkpath(to))
            return false;
        if (!wanted)
            return true;
        for (const QString& name : entries(from)) {
            if (!QFileInfo(from + name).isFile())
                return false;
            // Read and written, not QFile::copy, which syncs every copy.
            QFile in(from + name);
            QFile out(to + name);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return false;
            const QByteArray bytes = in.readAll();
            if (in.error() != QFile::NoError || out.write(bytes) != bytes.size() || !out.flush())
                return false;
        }
        return true;
    }

    QString store_;
    CutSteps kind_;
    int steps_ = -1;
    std::string why_;
};

} // namespace qmb::test
