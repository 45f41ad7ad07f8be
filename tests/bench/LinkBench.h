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

/// Receives a whole generated 5.08 set by the receive window's job, over
/// each road in turn, runs times: over a pseudo-terminal paced like a
/// 9600-baud line ("link-set-pty: <s> s for <n> blocks, fraction <f>", the
/// fraction being the time the line needs to carry the set's blocks over
/// the time taken) and over TCP unpaced ("link-set-tcp: <s> s"), each
/// figure the median of the runs.
/// Needs a running application object with the type's cards and options
/// set up. Answers 0, or 1 when a receive failed.
int RunLinkSetBench(QTextStream& out, int runs);

} // namespace qmb::bench
