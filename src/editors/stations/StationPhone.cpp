/*
 * Converts a station's phone options between the packed bytes of its row and the day and night
 * columns, and stores both columns. Decoding and encoding share the same bit positions. Storing
 * reads the row first because the vector bytes also carry bits outside these options, which must
 * survive; the dialling bytes are built from the columns alone.
 */
#include "editors/stations/StationPhone.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "editors/stations/ConfigWindowState.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmStationPh";
} // namespace

PhoneColumn DecodePhoneColumn(std::uint8_t sl, std::uint8_t vector1)
{
    PhoneColumn c;
    c.boxes[0] = (sl & 0x80) != 0;
    // Boxes 1 to 5 run down from 0x40 to 0x04, leaving the low two bits for the level: 0xC2 gives
    // boxes 0 and 1 and level 2.
    for (int i = 1; i <= 5; ++i)
        c.boxes[std::size_t(i)] = (sl & (0x80 >> i)) != 0;
    c.level = sl & 0x03;
    c.boxes[6] = (vector1 & 0x08) != 0;
    c.hunt = (vector1 & 0x06) / 2;
    return c;
}

std::uint8_t EncodeDialling(const PhoneColumn& c)
{
    // Without box 0 the other dialling boxes and the level are not stored; the fixed byte reads
    // back with boxes 1 and 2 set.
    if (!c.boxes[0])
        return kNoDialling;
    int b = 0x80;
    for (int i = 1; i <= 5; ++i)
        if (c.boxes[std::size_t(i)])
            b |= 0x80 >> i;
    return std::uint8_t(b | (c.level & 0x03));
}

std::uint8_t EncodeVector(std::uint8_t stored, const PhoneColumn& c, bool day)
{
    // Clears the old CO-port and hunt bits before setting new ones. A stored 0xFF with no CO port
    // and hunt 2 becomes 0xC5 by day and 0x85 by night.
    int b = stored & (day ? 0xC1 : 0x81);
    if (c.boxes[6])
        b |= 0x08;
    b |= (c.hunt & 0x03) << 1;
    return std::uint8_t(b);
}

std::optional<PhoneBytes> ReadPhoneBytes(int stationId, const char* procedure)
{
    QSqlQuery q = ConfigDb().exec(
        QStringLiteral("SELECT SLDataDay, SLDataNight, VectoredDay1, VectoredNight1 FROM DEFINEDARCH WHERE DArchID=?"),
        {stationId});
    if (!q.next()) {
        ReportMissingRow(kModule, procedure, QStringLiteral("DEFINEDARCH %1").arg(stationId));
        return std::nullopt;
    }
    PhoneBytes b;
    b.SLDataDay = std::uint8_t(q.value(0).toInt() & 0xFF);
    b.SLDataNight = std::uint8_t(q.value(1).toInt() & 0xFF);
    b.VectoredDay1 = std::uint8_t(q.value(2).toInt() & 0xFF);
    b.VectoredNight1 = std::uint8_t(q.value(3).toInt() & 0xFF);
    return b;
}

void WritePhone(int stationId, const PhoneColumn& day, const PhoneColumn& night)
{
    const std::optional<PhoneBytes> b = ReadPhoneBytes(stationId, "SaveData");
    if (!b)
        return;
    ConfigDb().exec(
        QStringLiteral("UPDATE DEFINEDARCH SET SLDataDay=?, SLDataNight=?, VectoredDay1=?, VectoredNight1=? "
                       "WHERE DArchID=?"),
        {EncodeDialling(day), EncodeDialling(night), EncodeVector(b->VectoredDay1, day, true),
         EncodeVector(b->VectoredNight1, night, false), stationId});
}

} // namespace qmb
