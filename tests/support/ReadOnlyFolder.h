#pragma once
// A folder that a process may read but not write, as another user's folder
// is to this user. A child process sees it through a read-only bind mount in
// a mount namespace of its own (the user that runs the tests may be root,
// whom file permissions do not stop; a read-only mount stops every user).
// Nothing outside the child sees the mount, and it goes with the child.
// Where the system makes no namespace (a container's profile refuses
// unshare) and the tests run as root, the folder and its files lose their
// write bits while the child runs, and the child gives up the powers that
// let root past them; this process keeps them, and writes there meanwhile
// as the folder's owner would.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmb::test {

/// What RunWithFolderReadOnly gives when this machine makes no such folder
/// (neither a mount namespace nor a process without root's powers over
/// files): the test is skipped.
inline constexpr int kNoReadOnlyFolder = 77;

namespace read_only_folder {

/// The write bits of a folder and of the entries in it, taken off and put
/// back as they were.
class WriteBits {
public:
    explicit WriteBits(QByteArray folder) : folder_(std::move(folder)) {}
    ~WriteBits() { putBack(); }
    WriteBits(const WriteBits&) = delete;
    WriteBits& operator=(const WriteBits&) = delete;

    /// Takes them off the folder and every entry whose bits are not off yet.
    void takeOff()
    {
        takeOff(folder_);
        const QDir dir(QFile::decodeName(folder_));
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            takeOff(folder_ + '/' + QFile::encodeName(name));
    }

    void putBack()
    {
        for (const auto& [path, mode] : modes_)
            (void)::chmod(path.constData(), mode);
        modes_.clear();
    }

private:
    void takeOff(const QByteArray& path)
    {
        if (modes_.count(path))
            return;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            return;
        modes_.emplace(path, st.st_mode & 07777);
        (void)::chmod(path.constData(), st.st_mode & 07777 & ~mode_t(0222));
    }

    QByteArray folder_;
    std::map<QByteArray, mode_t> modes_;
};

/// Gives up, in this process and whatever it starts, the powers that let
/// root past a file's permissions; a process without them keeps none.
inline bool DropPowersOverFiles()
{
    const int powers[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_LINUX_IMMUTABLE};
    for (int power : powers)
        (void)::prctl(PR_CAPBSET_DROP, power, 0, 0, 0); // refused without CAP_SETPCAP: the sets below suffice
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int power : powers) {
        const unsigned bit = 1u << (power % 32);
        data[power / 32].effective &= ~bit;
        data[power / 32].permitted &= ~bit;
        data[power / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

/// Whether the folder is read-only to this process by a mount of its own
/// namespace.
inline bool MountedReadOnly(const QByteArray& path)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

} // namespace read_only_folder

/// Runs body in a child process that sees folder read-only, and gives what
/// body returned (0 to 76: the child's verdict), kNoReadOnlyFolder, or -1
/// when the child died. Where body calls the function it is given, the
/// child waits there while this process runs meanwhile (as another user
/// who may write the folder would).
inline int RunWithFolderReadOnly(const QString& folder,
                                 const std::function<int(const std::function<void()>& meanwhile)>& body,
                                 const std::function<void()>& meanwhile = {})
{
    using namespace read_only_folder;
    const QByteArray path = QFile::encodeName(folder);
    int up[2];
    int down[2];
    if (::pipe(up) != 0)
        return kNoReadOnlyFolder;
    if (::pipe(down) != 0) {
        ::close(up[0]);
        ::close(up[1]);
        return kNoReadOnlyFolder;
    }
    // Taken off before the child starts, where root could give up its
    // powers over them (a read-only mount stops the child anyway).
    const bool byBits = ::geteuid() == 0;
    WriteBits bits(path);
    if (byBits)
        bits.takeOff();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        if ((!MountedReadOnly(path) && !(byBits && DropPowersOverFiles())) ||
            ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0)
            ::_exit(kNoReadOnlyFolder);
        const int verdict = body([&] {
            char c = 'w';
            (void)!::write(up[1], &c, 1);
            (void)!::read(down[0], &c, 1);
        });
        ::_exit(verdict);
    }
    ::close(up[1]);
    ::close(down[0]);
    if (child > 0) {
        char c = 0;
        while (::read(up[0], &c, 1) == 1) { // until the child ends
            // Root writes past the bits; what it made meanwhile loses them
            // too (what was there keeps its times, as the child watches them).
            if (meanwhile)
                meanwhile();
            if (byBits)
                bits.takeOff();
            (void)!::write(down[1], &c, 1);
        }
    }
    ::close(up[0]);
    ::close(down[1]);
    bits.putBack();
    int status = 0;
    if (child < 0)
        return kNoReadOnlyFolder;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace qmb::test
