"""The project's shell scripts, as the suite's checks of scripts read them:
every .sh under scripts/, tests/ and .ci/ (every file of .ci/), and ./run
and ./test, each with its text (unreadable ones left out)."""
import os
import sys


def scripts(root):
    for top in ("scripts", "tests", ".ci"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                path = os.path.join(folder, name)
                if name.endswith(".sh") or top == ".ci":
                    yield path
    for name in ("run", "test"):
        yield os.path.join(root, name)


def texts(root):
    for path in sorted(scripts(root)):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                yield path, f.read()
        except OSError:
            continue


def code_lines(text):
    """Each line that is not a comment, with its number."""
    for number, line in enumerate(text.splitlines(), 1):
        if not line.lstrip().startswith("#"):
            yield number, line


def report(faults, heading, fine):
    """Prints the faults under their heading and exits 1, or prints fine."""
    if faults:
        print(heading)
        print("\n".join(faults))
        sys.exit(1)
    print(fine)
