/*
 * Moves the SMDR settings between the database and plain structs, and turns typed text and
 * category flags into values fit to store. ParseTtl, CheckSmdrAddress and SmdrPrintByte produce
 * the pieces that fill an SmdrEdits, which StoreSmdr then writes without validating them again.
 * Send flags and addresses share one index order throughout: primary, secondary, multicast.
 */
#include "editors/features/SmdrOptions.h"

#include "core/Database.h"
#include "core/Utility.h"
#include "editors/features/FeatureTables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qmb
{

namespace
{

// Column names are spliced into the SQL text because placeholders can bind only values; both
// tables must keep the array order of SmdrRow and SmdrEdits.
const char* const kSendField[3] = {"SendPriUDP", "SendSecUDP", "SendMulticast"};
const char* const kAddressField[3] = {"PriUDPAddress", "SecUDPAddress", "MulticastAddress"};

} // namespace

SmdrRow ReadSmdr()
{
    QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT SendPriUDP, PriUDPAddress, SendSecUDP, SecUDPAddress, "
                                                 "SendMulticast, MulticastAddress, TTL FROM SMDR LIMIT 1"));
    if (!q.next())
        throw DbError(3021, QStringLiteral("No current record."));
    SmdrRow r;
    // Flag and address columns alternate in the SELECT, so target 1 reads columns 2 and 3;
    // reordering the column list breaks this.
    for (int i = 0; i < 3; ++i) {
        r.send[std::size_t(i)] = !q.value(i * 2).isNull() && q.value(i * 2).toInt() != 0;
        r.address[std::size_t(i)] = q.value(i * 2 + 1).toString();
    }
    r.ttl = q.value(6).toInt();
    return r;
}

std::optional<int> ParseTtl(const QString& text)
{
    const QString t = text.trimmed();
    // The three-character cap keeps toInt far from overflow; "007" gives 7, while "0" and "256"
    // fail the range test below.
    if (t.isEmpty() || t.size() > 3 || !AllDigits(t))
        return std::nullopt;
    const int v = t.toInt();
    if (v < 1 || v > 255)
        return std::nullopt;
    return v;
}

SmdrAddress CheckSmdrAddress(const QString& text, bool sending, bool multicast)
{
    const QString t = text.trimmed();
    const bool valid = !t.isEmpty() && (multicast ? ValidMulticast(t) : ValidIP(t));
    SmdrAddress a;
    if (valid)
        a.store = FixIP(t);
    else if (sending)
        a.refused = true;
    else if (t.isEmpty())
        a.store = kNoAddress;
    return a;
}

int SmdrPrintByte(const SmdrPrint& p, bool enhanced, bool hasSecurity)
{
    // Normal plus emergency gives 0x08 | 0x02 = 0x0A.
    int b = 0;
    if (enhanced && p.hardware)
        b |= 0x10;
    if (p.normal)
        b |= 0x08;
    if (hasSecurity && p.security)
        b |= 0x04;
    if (p.emergency)
        b |= 0x02;
    if (p.sysMsg)
        b |= 0x01;
    return b;
}

SmdrPrint SmdrPrintFromByte(int byte)
{
    SmdrPrint p;
    p.sysMsg = byte & 0x01;
    p.emergency = byte & 0x02;
    p.security = byte & 0x04;
    p.normal = byte & 0x08;
    p.hardware = byte & 0x10;
    return p;
}

void StoreSmdr(const SmdrEdits& e)
{
    const Db db = ConfigDb();
    // An UPDATE on an empty table succeeds without changing anything, so the missing row is
    // reported here.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM SMDR")).toInt())
        throw DbError(3021, QStringLiteral("No current record."));
    QString sql = QStringLiteral("UPDATE SMDR SET TTL=?");
    QVariantList binds{e.ttl};
    for (int i = 0; i < 3; ++i) {
        sql += QStringLiteral(", %1=?").arg(QLatin1String(kSendField[i]));
        binds << (e.send[std::size_t(i)] ? 1 : 0);
        if (e.address[std::size_t(i)]) {
            sql += QStringLiteral(", %1=?").arg(QLatin1String(kAddressField[i]));
            binds << *e.address[std::size_t(i)];
        }
    }
    db.exec(sql, binds);
    // Runs after the first UPDATE so that it compares the addresses as they now stand, including
    // one that was kept because its edit held none.
    db.exec(QStringLiteral("UPDATE SMDR SET SendSecUDP=0, SecUDPAddress=? "
                           "WHERE PriUDPAddress=SecUDPAddress AND PriUDPAddress<>?"),
            {kNoAddress, kNoAddress});
    if (e.printByte)
        WriteFileType(1, {std::nullopt, std::nullopt, std::nullopt, *e.printByte});
}

} // namespace qmb
