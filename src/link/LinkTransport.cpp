#include "link/LinkTransport.h"

#include "link/LinkTimings.h"

#include "core/ErrorReport.h"
#include "core/clsTimer.h"

namespace qmb {

QString BytesToText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

bool TextToBytes(const QString& text, QByteArray& out)
{
    out.clear();
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
        out.append(static_cast<char>(c.unicode()));
    }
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
            return QString(QChar(static_cast<char16_t>(queue_.Deq())));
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
    QString line;
    for (;;) {
        const QString c = GetChar(Timings().charWaitMs);
        if (c.isEmpty())
            return line;
        line += c;
        if (c[0].unicode() == terminator)
            return line;
    }
}

QString LinkTransport::GetStringTillCharTimed(std::uint8_t terminator, int limitMs)
{
    clsTimer t;
    t.StartTimer();
    QString line;
    for (;;) {
        const QString c = GetChar(Timings().charWaitMs);
        if (!c.isEmpty()) {
            line += c;
            if (c[0].unicode() == terminator)
                return line;
            continue;
        }
        const std::int64_t e = t.Elapsed();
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
    QString burst;
    for (;;) {
        DoEvents();
        if (queue_.Size() > 0) {
            while (queue_.Size() > 0) {
                DoEvents();
                burst += QChar(static_cast<char16_t>(queue_.Deq()));
            }
            return burst;
        }
        if (last > limitMs) {
            t.StopTimer();
            return burst;
        }
        LinkIdle(Timings().passMs);
        last = t.Elapsed();
    }
}

std::uint8_t LinkTransport::GetByte() const
{
    return queue_.EmptyArray() ? 255 : queue_.GetByte(1);
}

} // namespace qmb
