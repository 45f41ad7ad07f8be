// Runs one program with folders of the machine's (the run-time, lock and
// shared-memory folders) made its own, and reports what it left there:
//   own_system_folders REPORT LAYERS FOLDER... -- PROGRAM [ARGUMENT]...
// The program gets a mount namespace of its own in which each FOLDER is
// overlaid by an empty layer of its own (kept in LAYERS, an empty scratch
// folder, private to the namespace): it sees what the folder holds, but
// whatever it makes, changes or removes there goes into its layer, and
// nothing of another program's ever does. When the program ends, every
// entry of the layers is written to REPORT, one a line:
//   + PATH   made        ~ PATH   changed        - PATH   removed
// and the tool exits as the program did. Where the system lets no program
// have such a namespace (or overlay a folder in it), the tool runs nothing,
// makes no REPORT, and exits 125.
#include "support/OwnMountNamespace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kRefused = 125;

struct Folder {
    std::string path;
    int real = -1; // the machine's folder
    std::string layer;
};

int Refused(const std::string& what)
{
    std::fprintf(stderr, "own_system_folders: %s: %s\n", what.c_str(), std::strerror(errno));
    return kRefused;
}

bool Opaque(const std::string& path)
{
    char value = 0;
    for (const char* name : {"trusted.overlay.opaque", "user.overlay.opaque"})
        if (::lgetxattr(path.c_str(), name, &value, 1) == 1 && value == 'y')
            return true;
    return false;
}

/// Lists what the layer below `at` holds: a removal is a character device
/// 0/0, a folder the program made anew either is not in the machine's
/// folder or is marked opaque; any other folder only holds what lies
/// deeper.
void ListLayer(const Folder& folder, const std::string& relative, std::vector<std::string>& lines)
{
    const std::string at = folder.layer + relative;
    DIR* entries = ::opendir(at.c_str());
    if (!entries)
        return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(entries))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string inner = relative + '/' + name;
        struct stat st;
        if (::lstat((folder.layer + inner).c_str(), &st) != 0)
            continue;
        const std::string shown = folder.path + inner;
        struct stat real;
        const bool wasThere = ::fstatat(folder.real, inner.c_str() + 1, &real, AT_SYMLINK_NOFOLLOW) == 0;
        if (S_ISCHR(st.st_mode) && st.st_rdev == makedev(0, 0)) {
            lines.push_back("- " + shown);
        } else if (S_ISDIR(st.st_mode)) {
            if (!wasThere || !S_ISDIR(real.st_mode) || Opaque(folder.layer + inner))
                lines.push_back("+ " + shown + '/');
            ListLayer(folder, inner, lines);
        } else {
            lines.push_back((wasThere ? "~ " : "+ ") + shown);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    int dashes = 1;
    while (dashes < argc && std::strcmp(argv[dashes], "--") != 0)
        ++dashes;
    if (dashes < 4 || dashes + 1 >= argc) {
        std::fprintf(stderr, "usage: own_system_folders REPORT LAYERS FOLDER... -- PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    const std::string report = argv[1];
    const std::string layers = argv[2];
    std::vector<Folder> folders;
    for (int i = 3; i < dashes; ++i)
        folders.push_back(Folder{argv[i], -1, {}});
    // A folder's own folders are laid over after it, or its layer would hide
    // theirs.
    std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) { return a.path < b.path; });
    const int start = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (start < 0)
        return Refused("the current folder");

    if (!qmb::test::OwnMountNamespace())
        return Refused("no mount namespace of its own");
    // Held open from before any layer is laid: the machine's folder below a
    // folder's layer is what the layer lies over, and what is listed against.
    // (Opened inside the namespace: a layer may only lie over its mounts.)
    for (Folder& folder : folders) {
        folder.real = ::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder.real < 0)
            return Refused(folder.path);
    }
    if (::mount("tmpfs", layers.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=700") != 0 ||
        ::chdir(layers.c_str()) != 0)
        return Refused("no layers in " + layers);
    for (size_t i = 0; i < folders.size(); ++i) {
        Folder& folder = folders[i];
        const std::string n = std::to_string(i);
        folder.layer = n + "/upper"; // the layers are the current folder from here on
        if (::mkdir(n.c_str(), 0700) != 0 || ::mkdir((n + "/upper").c_str(), 0755) != 0 ||
            ::mkdir((n + "/work").c_str(), 0700) != 0)
            return Refused("no layer for " + folder.path);
        struct stat st;
        // The folder keeps its owner and mode. Where the namespace knows no
        // such owner, the layer's is the program's user, who may then do
        // there what the folder let them do.
        if (::fstat(folder.real, &st) == 0) {
            mode_t mode = st.st_mode & 07777;
            if (::chown((n + "/upper").c_str(), st.st_uid, st.st_gid) != 0 && st.st_uid != ::geteuid()) {
                const mode_t had = st.st_gid == ::getegid() ? (mode >> 3) & 07 : mode & 07;
                mode = (mode & ~mode_t(0700)) | (had << 6);
            }
            ::chmod((n + "/upper").c_str(), mode);
        }
        // Relative to the layers, so that no odd character of their path
        // can break the options.
        const std::string options = "lowerdir=/proc/self/fd/" + std::to_string(folder.real) + ",upperdir=" + n +
                                    "/upper,workdir=" + n + "/work";
        // Outside a user namespace the overlay keeps its marks as trusted
        // attributes; inside one it may only use the user's.
        if (::mount("overlay", folder.path.c_str(), "overlay", 0, options.c_str()) != 0 &&
            ::mount("overlay", folder.path.c_str(), "overlay", 0, (options + ",userxattr").c_str()) != 0)
            return Refused("no layer over " + folder.path);
    }

    std::fflush(nullptr);
    const pid_t program = ::fork();
    if (program < 0)
        return Refused("no process for the program");
    if (program == 0) {
        if (::fchdir(start) != 0)
            _exit(126);
        ::execvp(argv[dashes + 1], argv + dashes + 1);
        std::fprintf(stderr, "own_system_folders: %s: %s\n", argv[dashes + 1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }

    std::vector<std::string> lines;
    for (const Folder& folder : folders)
        ListLayer(folder, "", lines);
    if (::fchdir(start) != 0)
        return Refused("the current folder");
    FILE* out = std::fopen(report.c_str(), "we");
    if (!out)
        return Refused(report);
    for (const std::string& line : lines)
        std::fprintf(out, "%s\n", line.c_str());
    if (std::fclose(out) != 0)
        return Refused(report);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
