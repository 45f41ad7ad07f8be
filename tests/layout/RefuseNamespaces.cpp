// Preloaded into a test program, makes the system one that lets no program
// have a namespace of its own, as a container's default profile does:
// unshare(2) fails with EPERM.
#include <cerrno>

extern "C" int unshare(int) noexcept
{
    errno = EPERM;
    return -1;
}
