/*
 * Turns the shared receive queue into characters, lines and bursts for both transports. The
 * waiting reads run events while they wait, because that is when a transport can move new bytes
 * into the queue. GetChar is the basic step, and the two line readers are built on it and treat
 * its empty result as a silent gap.
 */
#include "link/LinkTransport.h"

#include "link/LinkTimings.h"

#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/clsTimer.h"

#include <algorithm>

namespace qmb {

QString BytesToText(const QByteArray& bytes)
{
    return FromCp1252(bytes);
}

bool TextToBytes(const QString& text, QByteArray& out)
{
    out.clear();
    // One character outside the code page rejects the whole text and leaves out empty, so no
    // partial text gets sent.
    if (!std::all_of(text.begin(), text.end(), InCp1252))
        return false;
    out = ToCp1252(text);
    return true;
}

void LinkTransport::LoadByteArray(int slot, std::uint8_t b)
{
    if (slot >= 0 && slot < kPacketSize)
        packet_[static_cast<std::size_t>(slot)] = b;
}

QString LinkTransport::GetChar(int limitMs)
{
    clsTimer t;
    t.StartTimer();
    std::int64_t last = 0;
    for (;;) {
        DoEvents();
        if (queue_.Size() >= 1)
            return BytesToText(QByteArray(1, static_cast<char>(queue_.Deq())));
        // last was measured before the latest queue check, so a byte that arrives during the final
        // pause is still returned.
        if (last > limitMs) {
            t.StopTimer();
            return QString();
        }
        LinkIdle(Timings().passMs);
        last = t.Elapsed();
    }
}

QString LinkTransport::GetStringTillChar(std::uint8_t terminator)
{
    const QString end = BytesToText(QByteArray(1, static_cast<char>(terminator)));
    QString line;
    for (;;) {
        const QString c = GetChar(Timings().charWaitMs);
        if (c.isEmpty())
            break;
        line += c;
        if (c == end)
            break;
    }
    linesRead_ += line;
    constexpr qsizetype kKept = 4096;
    // Keeps the newest 4096 characters: 4090 held plus a line of 10 makes 4100, so the oldest 4
    // go.
    if (linesRead_.size() > kKept)
        linesRead_.remove(0, linesRead_.size() - kKept);
    return line;
}

QString LinkTransport::GetStringTillCharTimed(std::uint8_t terminator, int limitMs)
{
    const QString end = BytesToText(QByteArray(1, static_cast<char>(terminator)));
    clsTimer t;
    t.StartTimer();
    QString line;
    for (;;) {
        const QString c = GetChar(Timings().charWaitMs);
        if (!c.isEmpty()) {
            line += c;
            if (c == end)
                return line;
            continue;
        }
        const std::int64_t e = t.Elapsed();
        // The limit is tested only after a silent gap, so steady input is not cut off. With a
        // limit of 5000 and 2000 ms gaps, silence ends the wait at about 6000 ms.
        if (e > limitMs) {
            t.StopTimer();
            return line;
        }
        if (line == QLatin1String("?") && e > Timings().charWaitMs)
            return line;
    }
}

QString LinkTransport::GetCompleteString(int limitMs)
{
    clsTimer t;
    t.StartTimer();
    std::int64_t last = 0;
    for (;;) {
        DoEvents();
        if (queue_.Size() > 0) {
            QByteArray bytes;
            while (queue_.Size() > 0) {
                // Events run between bytes, so bytes arriving during the drain join the same
                // burst.
                DoEvents();
                bytes.append(static_cast<char>(queue_.Deq()));
            }
            return BytesToText(bytes);
        }
        if (last > limitMs) {
            t.StopTimer();
            return QString();
        }
        LinkIdle(Timings().passMs);
        last = t.Elapsed();
    }
}

std::uint8_t LinkTransport::GetByte() const
{
    // 255 is also a possible data byte, so a caller that must tell them apart has to check the
    // queue.
    return queue_.EmptyArray() ? 255 : queue_.GetByte(1);
}

} // namespace qmb
