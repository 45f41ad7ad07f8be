"""What a program changed in the system's folders, by its own calls: reads
the trace strace wrote of the program and every process it started
(strace -f -ff -ttt -y -s 4096 -o PREFIX, file calls, bind and the fork
calls) and writes one line an entry of FOLDERS the program left changed:
    + PATH   made        ~ PATH   changed        - PATH   removed
    traced-changes.py PREFIX CWD BEFORE FOLDER...
CWD is the folder the program started in; BEFORE the listing of FOLDERS
taken before it started ("CHANGE-TIME TYPE PATH" a line): what was there
then is the machine's (unless the program made it anew, by a call that
fails where an entry is: then another program had removed it meanwhile),
and only its removal or change counts, however young the entry. A file another program makes or removes meanwhile is in no call
of the program's, so it is never named; an entry the program made and
removed again is not named either."""
import glob
import os
import re
import sys

prefix, start_cwd, before_listing = sys.argv[1], sys.argv[2], sys.argv[3]
folders = [os.path.realpath(f) for f in sys.argv[4:]]

before = set()
with open(before_listing, encoding="utf-8", errors="surrogateescape") as f:
    for line in f:
        parts = line.rstrip("\n").split(" ", 2)
        if len(parts) == 3:
            before.add(parts[2])

# A call, its arguments, its result and, for a descriptor, the path strace
# -y gives it: the file a name led to, through any symbolic link.
LINE = re.compile(r"^(\d+\.\d+) ([a-z0-9_]+)\((.*)\) += (-?\d+)(<.*>)?")
ESCAPE = re.compile(rb"\\(x[0-9a-fA-F]{2}|[0-7]{1,3}|.)")
SIMPLE = {b"n": b"\n", b"t": b"\t", b"r": b"\r", b"v": b"\v", b"f": b"\f"}


def unquote(text):
    """The path strace printed between quotes."""
    def one(m):
        e = m.group(1)
        if e[:1] == b"x":
            return bytes([int(e[1:], 16)])
        if e[:1].isdigit():
            return bytes([int(e, 8)])
        return SIMPLE.get(e, e)
    return os.fsdecode(ESCAPE.sub(one, text[1:-1].encode("utf-8", "surrogateescape")))


def split_arguments(text):
    """The top-level arguments of a call: commas inside quotes, braces,
    brackets or a descriptor's <path> do not split."""
    out, depth, quoted, current, i = [], 0, False, [], 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\":
                current.append(text[i:i + 2])
                i += 2
                continue
            if c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        elif c in "{[<":
            depth += 1
        elif c in "}]>":
            depth -= 1
        elif c == "," and depth == 0:
            out.append("".join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    if current:
        out.append("".join(current).strip())
    return out


def decorated(arg):
    """The path strace -y gave a descriptor (3</dev/shm>, AT_FDCWD</home>)."""
    at = arg.find("<")
    return arg[at + 1:arg.rfind(">")] if at >= 0 and arg.endswith(">") else None


def string(arg):
    return unquote(arg) if arg.startswith('"') else None


def under_folders(path):
    parent, name = os.path.split(os.path.normpath(path))
    path = os.path.join(os.path.realpath(parent), name)
    for f in folders:
        if path.startswith(f + "/"):
            return path
    return None


events = []  # (time, order, pid, call, arguments, result, the result's path)
for name in glob.glob(glob.escape(prefix) + ".*"):
    pid = name.rsplit(".", 1)[1]
    if not pid.isdigit():
        continue
    with open(name, encoding="utf-8", errors="surrogateescape") as f:
        for order, line in enumerate(f):
            m = LINE.match(line)
            if m:
                events.append((float(m.group(1)), order, int(pid), m.group(2), split_arguments(m.group(3)),
                               int(m.group(4)), decorated(m.group(5) or "")))
events.sort(key=lambda e: (e[0], e[2], e[1]))

cwd = {}
first = events[0][2] if events else None  # the program's own process


def where(pid, dirfd, path):
    """The absolute path of PATH, relative to DIRFD (None: the current folder)."""
    if path is None:
        return None
    if path.startswith("/"):
        return path
    base = decorated(dirfd) if dirfd is not None else None
    if base is None:
        base = cwd.get(pid, start_cwd if pid == first else None)
    return os.path.join(base, path) if base else None


last = {}  # path -> "made", "gone" or "changed": the program's last word on it
folders_made = set()
# Entries the program first made by a call that fails where one is (mkdir,
# an exclusive open, ...): what the listing showed there before was gone
# by then (another program's lock, say, that it removed meanwhile), and
# what the program removes later is its own.
made_anew = set()


def effect(path, what):
    path = path and under_folders(path)
    if not path:
        return
    if what == "made anew":
        if path not in last:
            made_anew.add(path)
        what = "made"
    if what == "opened":  # with O_CREAT: made unless the machine's was there
        what = "changed" if was_there(path) and last.get(path) != "gone" else "made"
    if what == "changed" and last.get(path) == "made":
        return
    last[path] = what


def was_there(path):
    """Whether the entry at PATH was the machine's when the program met it."""
    return path in before and path not in made_anew


for _, _, pid, call, a, result, opened in events:
    if result < 0:
        continue
    if call in ("clone", "clone3", "fork", "vfork") and result > 0:
        cwd.setdefault(result, cwd.get(pid, start_cwd if pid == first else None))
        continue
    # Every call through AT_FDCWD tells the current folder.
    for arg in a:
        if arg.startswith("AT_FDCWD<"):
            cwd[pid] = decorated(arg)
            break
    if call == "chdir":
        cwd[pid] = where(pid, None, string(a[0]))
    elif call == "fchdir":
        cwd[pid] = decorated(a[0])
    elif call in ("open", "creat", "openat", "openat2"):
        at = 1 if call.startswith("openat") else 0
        path = where(pid, a[0] if at else None, string(a[at]))
        flags = a[at + 1] if len(a) > at + 1 else ""
        # A name that is a symbolic link leads elsewhere: the file opened is
        # the one the descriptor stands for, even where the link is gone by
        # the end (a link in the program's own folders to one of these).
        if opened and opened.startswith("/") and opened != path:
            path = opened
        if "O_CREAT" in flags and "O_EXCL" in flags:
            effect(path, "made anew")
        elif call == "creat" or "O_CREAT" in flags:
            effect(path, "opened")
        elif "O_WRONLY" in flags or "O_RDWR" in flags or "O_TRUNC" in flags:
            effect(path, "changed")
    elif call in ("mkdir", "mknod"):
        effect(where(pid, None, string(a[0])), "made anew")
        if call == "mkdir":
            folders_made.add(under_folders(where(pid, None, string(a[0])) or "/"))
    elif call in ("mkdirat", "mknodat"):
        effect(where(pid, a[0], string(a[1])), "made anew")
        if call == "mkdirat":
            folders_made.add(under_folders(where(pid, a[0], string(a[1])) or "/"))
    elif call == "symlink":
        effect(where(pid, None, string(a[1])), "made anew")
    elif call == "symlinkat":
        effect(where(pid, a[1], string(a[2])), "made anew")
    elif call == "link":
        effect(where(pid, None, string(a[1])), "made anew")
    elif call == "linkat":
        effect(where(pid, a[2], string(a[3])), "made anew")
    elif call in ("rename", "renameat", "renameat2"):
        if call == "rename":
            old, new = where(pid, None, string(a[0])), where(pid, None, string(a[1]))
        else:
            old, new = where(pid, a[0], string(a[1])), where(pid, a[2], string(a[3]))
        if call == "renameat2" and len(a) > 4 and "RENAME_EXCHANGE" in a[4]:
            effect(old, "changed")
            effect(new, "changed")
        else:
            effect(old, "gone")
            effect(new, "made")
    elif call in ("unlink", "rmdir"):
        effect(where(pid, None, string(a[0])), "gone")
    elif call == "unlinkat":
        effect(where(pid, a[0], string(a[1])), "gone")
    elif call == "bind" and len(a) > 1:
        m = re.search(r'sun_path=("(?:[^"\\]|\\.)*")', a[1])
        if m:
            effect(where(pid, None, unquote(m.group(1))), "made anew")
    elif call in ("truncate", "chmod", "chown", "lchown", "utime", "utimes"):
        effect(where(pid, None, string(a[0])), "changed")
    elif call in ("fchmodat", "fchownat", "utimensat", "futimesat"):
        effect(where(pid, a[0], string(a[1])), "changed")

for path in sorted(last):
    what = last[path]
    shown = path + "/" if path in folders_made else path
    if what == "made" and os.path.lexists(path):
        print(("~ " if was_there(path) else "+ ") + shown)
    elif what == "gone" and was_there(path):
        print("- " + shown)
    elif what == "changed" and was_there(path):
        print("~ " + shown)
