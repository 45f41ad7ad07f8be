// qmbbench-link: the link step of the benchmarks on its own.
#include "bench/LinkBench.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    return qmb::bench::RunLinkBench(out);
}
