#pragma once
// What a set folder's lock name can hold when no copy holds the lock, and
// what it holds when a copy that cannot be seen from here may: each planted
// as the case that leaves it would.
#include "fileset/SetFolderLock.h"
#include "support/FileBytes.h"
#include "support/ForeignFolderLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace qmb::test {

/// A lock's text as the lock file writes it.
inline QByteArray LockText(qint64 pid, const QString& program, const QString& host, const QByteArray& machine,
                           const QByteArray& boot)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' + machine + '\n' + boot +
           '\n';
}

/// This test program's name as a lock of it gives it.
inline QString OwnProgramName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

/// A boot id that is not this boot's.
inline QByteArray AnotherBoot()
{
    const QByteArray ours = QSysInfo::bootUniqueId();
    const QByteArray other("11111111-2222-3333-4444-555555555555");
    return ours == other ? QByteArray("66666666-7777-8888-9999-000000000000") : other;
}

inline bool PutAged(const QString& path, const QByteArray& bytes, qint64 secondsAgo)
{
    QFile f(path);
    // The bytes go out before the time is set: a later write would move it.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    return f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

/// Something at the lock's name (and beside it) that no copy holds.
struct LeftOverLock {
    const char* name;
    /// Plants it in the folder (with its separator); false when it could not.
    bool (*plant)(const QString& folder);
};

inline const std::vector<LeftOverLock>& LeftOverLocks()
{
    static const std::vector<LeftOverLock> kinds{
        // A copy killed between making its lock file and writing into it.
        {"AnEmptyFile", [](const QString& f) { return PutAged(f + kSetFolderLockFile, QByteArray(), 60); }},
        {"GarbageBytes",
         [](const QString& f) {
             QByteArray bytes;
             std::uint32_t x = 12345;
             for (int i = 0; i < 300; ++i) {
                 x = x * 1103515245u + 12345u;
                 bytes.append(char(x >> 24));
             }
             return PutAged(f + kSetFolderLockFile, bytes, 60);
         }},
        {"AnEmptyDirectory", [](const QString& f) { return QDir(f).mkdir(kSetFolderLockFile); }},
        {"ALinkThatLeadsNowhere",
         [](const QString& f) { return QFile::link(f + QStringLiteral("gone"), f + kSetFolderLockFile); }},
        // Written before a power cut: its number now runs a live process of
        // the same program name (this one).
        {"ALockFromAnEarlierBoot",
         [](const QString& f) {
             return !QSysInfo::bootUniqueId().isEmpty() &&
                    PutAged(f + kSetFolderLockFile,
                            LockText(QCoreApplication::applicationPid(), OwnProgramName(), QSysInfo::machineHostName(),
                                     QSysInfo::machineUniqueId(), AnotherBoot()),
                            0);
         }},
        // A copy that died holding the lock, and one killed while it removed
        // that lock, its guard of an earlier boot left beside.
        {"ADeadCopysLockWithARemovalGuardBeside",
         [](const QString& f) {
             ForeignFolderLock dead(f, QString(), true);
             return dead.holding() && QFileInfo::exists(f + kSetFolderLockFile) &&
                    PutAged(f + kSetFolderLockFile + QStringLiteral(".rmlock"),
                            LockText(QCoreApplication::applicationPid(), OwnProgramName(),
                                     QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), AnotherBoot()),
                            0);
         }},
        {"ARemovalGuardAlone",
         [](const QString& f) {
             return PutAged(f + kSetFolderLockFile + QStringLiteral(".rmlock"), QByteArray(), 60);
         }},
    };
    return kinds;
}

/// Anything at the lock's name or its removal guard's, a link that leads
/// nowhere included.
inline bool LockEntryThere(const QString& folder)
{
    for (const QString& name : {kSetFolderLockFile, kSetFolderLockFile + QStringLiteral(".rmlock")}) {
        struct stat st {};
        if (::lstat(QFile::encodeName(folder + name).constData(), &st) == 0)
            return true;
    }
    return false;
}

} // namespace qmb::test
