#!/usr/bin/env python3
"""How long a build of a folder's build.ninja takes with N jobs, from the
times its steps took in a .ninja_log (of a fresh build, of this or another
folder), as ninja 1.11 schedules it: the steps that are ready start in the
order they are written, a phony step at once. It says the end, the summed
time and that sum over N (what no order can beat), and the steps that end
last, to see which step holds a build up at its end.
  scripts/build-schedule.py BUILD_DIR [NINJA_LOG [JOBS [LAST]]]
A log from another folder is matched by the steps' paths within it."""
import heapq
import os
import re
import sys

if len(sys.argv) < 2:
    sys.exit(__doc__)
folder = os.path.abspath(sys.argv[1])
log = sys.argv[2] if len(sys.argv) > 2 else os.path.join(folder, '.ninja_log')
jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
last = int(sys.argv[4]) if len(sys.argv) > 4 else 8


def unescape(path):
    return path.replace('$ ', ' ').replace('$:', ':').replace('$$', '$')


def paths(text):
    return [unescape(p) for p in re.split(r'(?<!\$) ', text.replace(' | ', ' ').strip()) if p and p != '|']


def relative(path, root):
    return path[len(root) + 1:] if path.startswith(root + '/') else path


# The steps, in the order they are written.
steps = []
with open(os.path.join(folder, 'build.ninja')) as manifest:
    for line in manifest.read().replace('$\n', ' ').splitlines():
        found = re.match(r'build (.*?)(?<!\$): (\S+)(.*)$', line)
        if not found:
            continue
        outputs = [relative(p, folder) for p in paths(found.group(1))]
        inputs = [relative(p, folder) for p in paths(found.group(3).replace(' || ', ' '))]
        steps.append((outputs, found.group(2) == 'phony', inputs))

# The times of the log, matched by path within its own folder (the common
# start of its absolute paths).
taken = {}
entries = []
with open(log) as lines:
    for line in lines:
        if not line.startswith('#'):
            start, end, _, output, _ = line.rstrip('\n').split('\t')
            entries.append((int(start), int(end), output))
# A step that names an output by its absolute path is logged by both.
by_step = {}
for start, end, output in entries:
    by_step.setdefault((start, end), []).append(output)
roots = set()
for outputs in by_step.values():
    for absolute in (o for o in outputs if o.startswith('/')):
        roots |= {absolute[:-len(o) - 1] for o in outputs
                  if not o.startswith('/') and absolute.endswith('/' + o)}
for start, end, output in entries:
    for root in roots:
        output = relative(output, root)
    taken[output] = max(taken.get(output, 0), end - start)

made_by = {}
for number, (outputs, _, _) in enumerate(steps):
    for output in outputs:
        made_by[output] = number
wanted = set()
todo = [n for n, step in enumerate(steps) if 'all' in step[0]]
while todo:
    n = todo.pop()
    if n not in wanted:
        wanted.add(n)
        todo += [made_by[i] for i in steps[n][2] if i in made_by]
waits = {n: {made_by[i] for i in steps[n][2] if i in made_by} for n in wanted}
users = {n: [] for n in wanted}
for n in wanted:
    for w in waits[n]:
        users[w].append(n)


def time_of(n):
    return 0 if steps[n][1] else max([taken.get(o, 0) for o in steps[n][0]] + [0])


left = {n: len(waits[n]) for n in wanted}
ready, running, started = [], [], {}


def done(n, now):
    for user in users[n]:
        left[user] -= 1
        if left[user] == 0:
            became_ready(user, now)


def became_ready(n, now):
    if steps[n][1]:
        started[n] = now
        done(n, now)
    else:
        heapq.heappush(ready, n)


now = 0
for n in sorted(n for n in wanted if left[n] == 0):
    became_ready(n, 0)
while ready or running:
    while ready and len(running) < jobs:
        n = heapq.heappop(ready)
        started[n] = now
        heapq.heappush(running, (now + time_of(n), n))
    now, n = heapq.heappop(running)
    done(n, now)

total = sum(time_of(n) for n in wanted)
print('%d jobs: ends at %.1f s; the steps sum to %.1f s, %.1f s over %d jobs'
      % (jobs, now / 1000, total / 1000, total / 1000 / jobs, jobs))
real = [n for n in wanted if not steps[n][1]]
for n in sorted(real, key=lambda n: -(started[n] + time_of(n)))[:last]:
    print('  %7.1f s to %7.1f s  %s' % (started[n] / 1000, (started[n] + time_of(n)) / 1000, steps[n][0][0]))
