// A time server's NTP reply as the Time Server window's test reads it.
#include "FuzzSupport.h"

#include "editors/features/TimeServerProbe.h"

using namespace qmb;
using namespace qmb::fuzz;

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    QByteArray reply = BuildNTPRequest();
    // The loop below writes bytes 40 to 43, so the request is first brought to the 48 bytes of a
    // plain NTP packet.
    reply.resize(48, '\0');
    reply[0] = 0x24; // version 4, server
    reply[1] = 1;
    const quint32 seconds = 3949171200u; // 2025-02-23
    // Network order, highest byte first: i = 0 shifts by 24 into byte 40, i = 3 by 0 into byte 43.
    for (int i = 0; i < 4; ++i)
        reply[40 + i] = char((seconds >> (24 - 8 * i)) & 0xFF);
    WriteSeed(folder, QStringLiteral("reply"), reply);
    WriteSeed(folder, QStringLiteral("request"), BuildNTPRequest());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    const QByteArray packet = Bytes(data, size);
    QString error;
    NtpAnswerTime(packet, error);
    // Needs four bytes, read highest first: 0, 0, 1, 0 gives 256.
    if (size >= 4)
        NtpTimeText(std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 | std::uint32_t(data[2]) << 8 |
                    data[3]);
    return 0;
}
