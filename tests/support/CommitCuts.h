#pragma once
// A save's commit, or the recovery of a cut-off one, stopped dead after
// each of its steps, as a kill would stop it, without a process for each
// step: the work runs once, in a child process, and after each step a copy
// of the folder is kept as the step left it (in one file the child writes
// and the test reads back: each content once, each step's names with it).
// Either only makes, renames and removes names in its folder, or writes a
// file whole, so the folder after step k is what a process stopped dead
// after step k leaves behind. Header
// only: the programs that use it link the file set library, the support
// library does not.
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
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
    /// The record is kept in `store` (a folder of the test's own, made here).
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
        contents_.clear();
        kept_.clear();
        if (!QDir(store_).removeRecursively() || !QDir().mkpath(store_)) {
            why_ = "cannot make " + store_.toStdString();
            return false;
        }
        const QString from = QDir(folder).absolutePath() + QLatin1Char('/');
        const QString tapeName = store_ + QStringLiteral("steps");
        const pid_t child = fork();
        if (child == 0) {
            // Each step's files, by name, with their bytes: each content
            // written once, where it is first met, and named by its number
            // after that.
            QFile tape(tapeName);
            bool kept = tape.open(QIODevice::WriteOnly | QIODevice::NewOnly);
            QDataStream out(&tape);
            QHash<QByteArray, int> known;
            const auto hook = [&](int step) {
                kept = kept && keep(from, step, !wanted || wanted(step), out, known);
            };
            if (kind_ == CutSteps::OfTheRecovery)
                SetRecoveryStepHook(hook);
            else
                SetCommitStepHook(hook);
            const bool ok = commit();
            kept = kept && out.status() == QDataStream::Ok && tape.flush();
            tape.close();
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
        std::map<int, bool> steps;
        if (!readTape(tapeName, steps))
            return false;
        const int first = kind_ == CutSteps::OfTheRecovery ? 1 : 0;
        for (int step = first; step < first + int(steps.size()); ++step)
            if (!steps.count(step)) {
                why_ = "no copy after step " + std::to_string(step);
                return false;
            }
        steps_ = first + int(steps.size()) - 1;
        return true;
    }

    /// The last step of the recorded work (-1 before a recording, 0 for a
    /// recovery that changed nothing).
    int lastStep() const { return steps_; }
    const std::string& why() const { return why_; }

    /// Makes the folder (removed first) hold what it held after the step
    /// (one that was recorded and wanted): each file written anew, a file of
    /// its own, so that what the test does in the folder afterwards reaches
    /// no other copy.
    bool restore(int step, const QString& folder) const
    {
        const auto files = kept_.find(step);
        if (files == kept_.end())
            return false;
        const QString to = QDir(folder).absolutePath() + QLatin1Char('/');
        if (!QDir(to).removeRecursively() || !QDir().mkpath(to))
            return false;
        for (const auto& [name, content] : files->second) {
            const QByteArray& bytes = contents_[std::size_t(content)];
            QFile out(to + name);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() ||
                !out.flush())
                return false;
        }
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

    /// Every entry of the folder as the step left it, byte for byte, onto
    /// the tape: a later step of the commit cannot change it. A step not
    /// wanted is written with no files, to count it.
    static bool keep(const QString& from, int step, bool wanted, QDataStream& out, QHash<QByteArray, int>& known)
    {
        QList<QPair<QString, int>> files;
        if (wanted)
            for (const QString& name : entries(from)) {
                if (!QFileInfo(from + name).isFile())
                    return false;
                QFile in(from + name);
                if (!in.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray bytes = in.readAll();
                if (in.error() != QFile::NoError)
                    return false;
                auto it = known.constFind(bytes);
                if (it == known.cend()) {
                    it = known.insert(bytes, int(known.size()));
                    out << qint8('c') << bytes;
                }
                files.push_back({name, *it});
            }
        out << qint8('s') << qint32(step) << wanted << files;
        return out.status() == QDataStream::Ok;
    }

    /// Reads the child's tape back: the contents and each wanted step's files.
    bool readTape(const QString& name, std::map<int, bool>& steps)
    {
        QFile tape(name);
        if (!tape.open(QIODevice::ReadOnly)) {
            why_ = "cannot read the copies kept";
            return false;
        }
        QDataStream in(&tape);
        while (!in.atEnd()) {
            qint8 kind = 0;
            in >> kind;
            if (kind == 'c') {
                QByteArray bytes;
                in >> bytes;
                contents_.push_back(bytes);
                continue;
            }
            qint32 step = -1;
            bool wanted = false;
            QList<QPair<QString, int>> files;
            in >> step >> wanted >> files;
            if (kind != 's' || in.status() != QDataStream::Ok || steps.count(step)) {
                why_ = "the copies kept do not read back";
                return false;
            }
            steps[step] = wanted;
            if (!wanted)
                continue;
            for (const auto& [file, content] : files)
                if (content < 0 || std::size_t(content) >= contents_.size()) {
                    why_ = "the copies kept do not read back";
                    return false;
                }
            kept_[step] = std::vector<std::pair<QString, int>>(files.cbegin(), files.cend());
        }
        return in.status() == QDataStream::Ok;
    }

    QString store_;
    CutSteps kind_;
    int steps_ = -1;
    std::string why_;
    /// Every content met once, and each wanted step's files by name with the number of their content.
    std::vector<QByteArray> contents_;
    std::map<int, std::vector<std::pair<QString, int>>> kept_;
};

} // namespace qmb::test
