#pragma once
// The whole configuration report of a full 5.08 set: as the text file and as
// the PDF file of the printed pages.
#include <QString>
#include <QTextStream>

namespace qmb::bench
{

/// Opens the set in `folder` as File > Open does (the card set confirmed as
/// read), then writes the whole report `runs` times each as text and as PDF,
/// interleaved, and prints "report: text <s> s, pdf <s> s, <pages> pages":
/// the medians of the runs. Answers 0, or 1 when a step failed.
int RunReportBench(QTextStream& out, const QString& folder, const QString& scratch, int runs);

} // namespace qmb::bench
