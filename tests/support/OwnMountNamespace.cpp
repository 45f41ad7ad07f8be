/*
 * Detaches the process's mounts from the machine's, through a new user namespace where root's
 * direct way is not open. The ids are mapped before the final mount call, which needs rights in
 * the new namespace.
 */
#include "support/OwnMountNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qmb::test
{

namespace
{

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    const int why = errno;
    ::close(fd);
    errno = why;
    return written;
}

} // namespace

bool OwnMountNamespace()
{
    // Read first, since unmapped ids read as the overflow id after unshare.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    bool entered = uid == 0 && ::unshare(CLONE_NEWNS) == 0;
    if (!entered) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // Without this the kernel refuses an unprivileged gid_map write.
        WriteProcFile("/proc/self/setgroups", "deny");
        // Uid 1000 gives "1000 1000 1", one id mapped to itself.
        if (!WriteProcFile("/proc/self/uid_map", std::to_string(uid) + ' ' + std::to_string(uid) + " 1\n") ||
            !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + ' ' + std::to_string(gid) + " 1\n"))
            return false;
    }
    // Nothing mounted from here on may reach the machine's own namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace qmb::test
