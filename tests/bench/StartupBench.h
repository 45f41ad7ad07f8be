#pragma once
// The program's start: from exec to its main window shown, less the
// splash's 2.5 s, against a bare main window started the same way.
#include <QTextStream>

namespace qmb::bench
{

/// Starts the bare window and the program (a first start in fresh data and
/// settings folders, and a later start in the folders of an earlier one)
/// offscreen `runs` times each, interleaved, and prints for each kind of
/// start "<what>: <ms> ms (<q1> to <q3>) beyond splash, bare <ms> ms (<q1> to
/// <q3>), difference <ms> ms (<q1> to <q3>)": the medians and quartiles of
/// the runs, the difference taken run by run against the bare window of the
/// same round. Answers 0, or 1 when a start did not report its window.
int RunStartupBench(QTextStream& out, int runs);

} // namespace qmb::bench
