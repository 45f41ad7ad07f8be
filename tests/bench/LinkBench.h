#pragma once
// The serial link's speed: a block transfer each way over a pseudo-terminal
// against the simulated controller paced like a 9600-baud line.
#include <QTextStream>
#include <QtGlobal>

namespace qmb::bench
{

/// Sends and receives a file of the given size (whole 128-byte blocks, at
/// most the 32,640 bytes one transfer carries) and prints one line per direction:
/// "link-send: <s> s, fraction <f>" and "link-receive: <s> s, fraction <f>",
/// the fraction being payload bytes per second over what the line can carry
/// (9600/10 bytes a second, 128 of every 133 of them data). Needs a running
/// application object. Answers 0, or 1 when a transfer failed.
int RunLinkBench(QTextStream& out, qint64 bytes);

} // namespace qmb::bench
