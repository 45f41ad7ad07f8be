#pragma once
// A folder that a process may read but not write, as another user's folder
// is to this user: a child process sees it through a read-only bind mount in
// a mount namespace of its own (the user that runs the tests may be root,
// whom file permissions do not stop; a read-only mount stops every user).
// Nothing outside the child sees the mount, and it goes with the child.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmb::test {

/// What RunWithFolderReadOnly gives when this machine makes no such folder
/// (no mount namespaces for this user): the test is skipped.
inline constexpr int kNoReadOnlyFolder = 77;

/// Runs body in a child process that sees folder read-only, and gives what
/// body returned (0 to 76: the child's verdict), kNoReadOnlyFolder, or -1
/// when the child died. Where body calls the function it is given, the
/// child waits there while this process runs meanwhile (as another user
/// who may write the folder would).
inline int RunWithFolderReadOnly(const QString& folder,
                                 const std::function<int(const std::function<void()>& meanwhile)>& body,
                                 const std::function<void()>& meanwhile = {})
{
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
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(up[0]);
        ::close(down[1]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 ||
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
            if (meanwhile)
                meanwhile();
            (void)!::write(down[1], &c, 1);
        }
    }
    ::close(up[0]);
    ::close(down[1]);
    int status = 0;
    if (child < 0)
        return kNoReadOnlyFolder;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace qmb::test
