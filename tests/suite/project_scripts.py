"""The project's shell scripts, as the suite's checks of scripts read them:
every .sh under scripts/, tests/ and .ci/ (every file of .ci/), and ./run
and ./test, each with its text (unreadable ones left out)."""
import os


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
