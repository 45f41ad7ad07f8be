/*
 * Turns rows of the MISC, FILETYPE, DEFAUX and PROGRAMTONERATES tables into plain values and back.
 * The writers only update and never insert, so a row must already exist. For MISC, FILETYPE and a
 * single tone rate a missing row raises DbError 3021, while the clock correction reports it
 * through an empty optional or false. Values are written as given, so range checks belong to the
 * callers.
 */
#include "editors/features/FeatureTables.h"

#include "core/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace qmb
{

// With ticks on sources 0 and 2, a count of 3 gives 1 + 4 = 5, while a count of 2 drops source 2
// and gives 1.
int AuxSourceMask(const std::array<bool, 3>& ticks, int auxCount)
{
    int mask = 0;
    for (int i = 0; i < 3 && i < auxCount; ++i)
        if (ticks[std::size_t(i)])
            mask |= 1 << i;
    return mask;
}

MiscRow ReadMisc()
{
    MiscRow m;
    // WriteMisc picks its row by the same order and limit, so both work on the same row even if
    // the table holds several.
    QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT * FROM MISC ORDER BY MiscID LIMIT 1"));
    if (!q.next())
        throw DbError(3021, QStringLiteral("No current record."));
    // A NULL column reads as 0 here and as an empty string through s, without an error.
    auto i = [&](const char* f) { return q.value(QLatin1String(f)).toInt(); };
    auto b = [&](const char* f) { return AsBool(q.value(QLatin1String(f))); };
    auto s = [&](const char* f) { return q.value(QLatin1String(f)).toString(); };
    m.FeaturePassword = s("FeaturePassword");
    m.VoiceAnnounceInitDelay = i("VoiceAnnounceInitDelay");
    m.VoiceAnnounceInterDelay = i("VoiceAnnounceInterDelay");
    m.SLRingThrough = b("SLRingThrough");
    m.AdminHookswitch = i("AdminHookswitch");
    m.OffhookTimeout = i("OffhookTimeout");
    m.FirstDigitStar = b("FirstDigitStar");
    m.AllowNormAllCall = b("AllowNormAllCall");
    m.AllowEmergAllCall = b("AllowEmergAllCall");
    m.AllowCrossPointReset = b("AllowCrossPointReset");
    m.EmerTimeOut = i("EmerTimeOut");
    m.EmerAdmin = i("EmerAdmin");
    m.EmerXferPG = i("EmerXferPG");
    m.EmerXFer2Paging = i("EmerXFer2Paging");
    m.EmerXFer2PageTimeOut = i("EmerXFer2PageTimeOut");
    m.PrivacyTone = b("PrivacyTone");
    m.ConfTone = b("ConfTone");
    m.PreAnnounceTone = b("PreAnnounceTone");
    m.OneWayPhrase = i("OneWayPhrase");
    m.HandsfreePhrase = i("HandsfreePhrase");
    m.SystemType = i("SystemType");
    m.SystemID = s("SystemID");
    return m;
}

void WriteMisc(const MiscFields& fields)
{
    // An empty list would produce an UPDATE with nothing after SET, which is not valid SQL.
    if (fields.empty())
        return;
    QStringList sets;
    QVariantList binds;
    for (const auto& [name, value] : fields) {
        // Column names cannot be bound as parameters, so they go into the statement text and only
        // the values are bound. Names and values are added in the same pass, which keeps their
        // order equal.
        sets << QLatin1String(name) + QStringLiteral("=?");
        binds << value;
    }
    const int n = ConfigDb().execCount(
        QStringLiteral("UPDATE MISC SET %1 WHERE MiscID=(SELECT MiscID FROM MISC ORDER BY MiscID LIMIT 1)")
            .arg(sets.join(QLatin1Char(','))),
        binds);
    if (n != 1)
        throw DbError(3021, QStringLiteral("No current record."));
}

FileTypeBytes ReadFileType(int fileNo)
{
    QSqlQuery q =
        ConfigDb().exec(QStringLiteral("SELECT Byte1, Byte2, Byte3, Byte4 FROM FILETYPE WHERE FileNo=?"), {fileNo});
    if (!q.next())
        throw DbError(3021, QStringLiteral("No current record."));
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

void WriteFileType(int fileNo, const std::array<std::optional<int>, 4>& bytes)
{
    static const char* const names[4] = {"Byte1", "Byte2", "Byte3", "Byte4"};
    QStringList sets;
    QVariantList binds;
    // Values of none, 5, none, 7 give the text Byte2=?,Byte4=? with 5 and 7 bound.
    for (int i = 0; i < 4; ++i)
        if (bytes[std::size_t(i)]) {
            sets << QLatin1String(names[i]) + QStringLiteral("=?");
            binds << *bytes[std::size_t(i)];
        }
    if (sets.isEmpty())
        return;
    // Added last because its placeholder follows those of the SET list.
    binds << fileNo;
    if (ConfigDb().execCount(QStringLiteral("UPDATE FILETYPE SET %1 WHERE FileNo=?").arg(sets.join(QLatin1Char(','))),
                             binds) != 1)
        throw DbError(3021, QStringLiteral("No current record."));
}

std::optional<ClockCorrection> ReadClockCorrection()
{
    QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT BCDDir, AClockType, BClockType FROM DEFAUX WHERE CardNo=?"),
                                  {kClockCardNo});
    if (!q.next())
        return std::nullopt;
    ClockCorrection c;
    c.enabled = q.value(0).toInt() == 1;
    // The first byte counts in units of 256: 14 and 16 give 14 * 256 + 16 = 3600 seconds. A
    // disabled correction reads as 60 whatever the two bytes hold.
    c.interval = c.enabled ? q.value(1).toInt() * 256 + q.value(2).toInt() : 60;
    return c;
}

bool WriteClockCorrection(const ClockCorrection& c)
{
    // The reverse of the read: 3600 splits into 14 and 16. The first part stays within a byte for
    // intervals up to 65535.
    const int a = c.enabled ? c.interval / 256 : 0;
    const int b = c.enabled ? c.interval % 256 : 60;
    return ConfigDb().execCount(QStringLiteral("UPDATE DEFAUX SET BCDDir=?, AClockType=?, BClockType=? WHERE CardNo=?"),
                                {c.enabled ? 1 : 0, a, b, kClockCardNo}) > 0;
}

std::vector<ToneRate> ReadToneRates()
{
    std::vector<ToneRate> rows;
    ConfigDb().forEach(
        QStringLiteral("SELECT ProgramToneRatesId, Type, OnTime, OffTime FROM PROGRAMTONERATES "
                       "ORDER BY ProgramToneRatesId"),
        {}, [&](const QSqlQuery& q) {
            // The members are filled by position, so the column order in the SELECT must match the
            // order in ToneRate.
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        });
    return rows;
}

// Finds the row by r.id, which must therefore come from ReadToneRates or name an existing row.
void WriteToneRate(const ToneRate& r)
{
    if (ConfigDb().execCount(
            QStringLiteral("UPDATE PROGRAMTONERATES SET Type=?, OnTime=?, OffTime=? WHERE ProgramToneRatesId=?"),
            {r.type, r.onTime, r.offTime, r.id}) != 1)
        throw DbError(3021, QStringLiteral("No current record."));
}

} // namespace qmb
