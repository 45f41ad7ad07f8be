#pragma once
// The program's start: from exec to its main window shown, less the
// splash's 2.5 s, against a bare main window started the same way.
#include <QTextStream>

namespace qmb::bench
{

/// Starts the program and the bare window offscreen `runs` times each, by
/// turns, every run in fresh data and settings folders, and prints
/// "startup: <ms> ms beyond splash, bare <ms> ms, ratio <r>" (medians).
/// Answers 0, or 1 when a start did not report its window.
int RunStartupBench(QTextStream& out, int runs);

} // namespace qmb::bench
