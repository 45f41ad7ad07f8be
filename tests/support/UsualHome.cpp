#include "support/UsualHome.h"

#include "core/Paths.h"
#include "support/OwnMountNamespace.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qmb::test
{

namespace
{

/// Tells why the program keeps the home it was given: the walk's windows
/// and pictures then show that folder, not a user's home.
QString Refused(const char* step, int error)
{
    std::fprintf(stderr, "no home folder /home/%s of the program's own (%s: %s): the windows show the home folder %s\n",
                 kUsualUser, step, std::strerror(error), qgetenv("HOME").constData());
    return QString();
}

} // namespace

bool& UsualHomeWanted()
{
    static bool wanted = false;
    return wanted;
}

QString EnterUsualHome()
{
    if (!OwnMountNamespace())
        return Refused("unshare", errno);
    // The real /home, held open: its entries are bound back from it once an
    // empty folder lies over it.
    const int real = ::open("/home", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (real < 0)
        return Refused("/home", errno);
    if (::mount("tmpfs", "/home", "tmpfs", MS_NOSUID | MS_NODEV, "mode=755") != 0) {
        const int error = errno;
        ::close(real);
        return Refused("mount /home", error);
    }
    bool whole = true;
    int error = 0;
    const char* step = "/home's entries";
    if (DIR* entries = ::fdopendir(::dup(real))) {
        while (const dirent* e = ::readdir(entries)) {
            const QByteArray name(e->d_name);
            if (name == "." || name == ".." || name == kUsualUser)
                continue;
            struct stat st;
            if (::fstatat(real, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QByteArray at = "/home/" + name;
            if (S_ISLNK(st.st_mode)) {
                QByteArray target(4096, '\0');
                const ssize_t n = ::readlinkat(real, e->d_name, target.data(), size_t(target.size()));
                whole = whole && n > 0 && ::symlink(target.left(n).constData(), at.constData()) == 0;
                if (!whole && error == 0)
                    error = errno;
                continue;
            }
            const bool folder = S_ISDIR(st.st_mode);
            const bool made = folder ? ::mkdir(at.constData(), 0755) == 0
                                     : ::close(::open(at.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0;
            const QByteArray from = "/proc/self/fd/" + QByteArray::number(real) + '/' + name;
            whole = whole && made && ::mount(from.constData(), at.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
            if (!whole && error == 0)
                error = errno;
        }
        ::closedir(entries);
    } else {
        whole = false;
        error = errno;
    }
    ::close(real);
    const QByteArray home = QByteArray("/home/") + kUsualUser;
    if (whole && ::mkdir(home.constData(), 0700) != 0) {
        whole = false;
        error = errno;
        step = "mkdir";
    }
    if (!whole) {
        // Something of the real /home would be missing: the program goes on
        // with the real one, its home where it was.
        ::umount2("/home", MNT_DETACH);
        return Refused(step, error);
    }
    qputenv("HOME", home);
    // The program's own folder (the Open window starts there when no set is
    // open) lies where a program installed for this user keeps its files,
    // not wherever the project happens to be built.
    const QByteArray shipped = QFile::encodeName(InstallFolder());
    const QByteArray ownShare = home + "/.local/share/qmbtool";
    if (::mkdir((home + "/.local").constData(), 0755) == 0 && ::mkdir((home + "/.local/share").constData(), 0755) == 0 &&
        ::mkdir(ownShare.constData(), 0755) == 0 &&
        ::mount(shipped.constData(), ownShare.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0)
        qputenv("QMB_SHARE_DIR", ownShare + '/');
    return QString::fromLatin1(home);
}

} // namespace qmb::test
