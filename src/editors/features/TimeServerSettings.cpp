/*
 * Moves the time-server settings between the TIMESERVER table and the values a window edits, and
 * judges what was typed. ReadTimeServer and StoreTimeServer convert the offsets between stored
 * bytes and signed numbers, while CheckServers works on texts alone and never touches the
 * database. Its result carries both the settled servers and the texts to show, and
 * ServerCheckMessage and ServerCheckTitle turn a refusal into words.
 */
#include "editors/features/TimeServerSettings.h"

#include "core/Database.h"
#include "core/EventCodes.h"
#include "core/Utility.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
const QString kNone = QStringLiteral("0.0.0.0");
}

TimeServerRow ReadTimeServer()
{
    QSqlQuery q =
        ConfigDb().exec(QStringLiteral("SELECT AutoCorrect, AutoHour, AutoMin, OffsetHour, OffsetMin, "
                                       "ServerIP1, ServerPort1, ServerIP2, ServerPort2 FROM TIMESERVER LIMIT 1"));
    if (!q.next())
        throw DbError(3021, QStringLiteral("No current record."));
    TimeServerRow r;
    r.autoCorrect = q.value(0).toInt() == 1;
    r.autoHour = q.value(1).toInt();
    r.autoMin = q.value(2).toInt();
    // A stored 251 comes back as -5, and 5 stays 5.
    r.offsetHour = OffsetFromByte(q.value(3).toInt());
    r.offsetMin = OffsetFromByte(q.value(4).toInt());
    for (int i = 0; i < 2; ++i) {
        // Addresses and ports alternate in the SELECT: columns 5 and 6 are the primary, 7 and 8
        // the alternate. Changing the column list shifts these numbers.
        r.ip[std::size_t(i)] = q.value(5 + 2 * i).toString();
        r.port[std::size_t(i)] = q.value(6 + 2 * i).toInt();
    }
    return r;
}

ServerCheckResult CheckServers(const std::array<QString, 2>& ip, const std::array<QString, 2>& port, int kind,
                               bool autoCorrect)
{
    ServerCheckResult r;
    // Starting from the typed texts means that a refusal leaves the boxes not yet reached as they
    // were.
    r.ipText = ip;
    r.portText = port;
    for (std::size_t i = 0; i < 2; ++i) {
        // Kept up to date so that an early return names the box at fault; after Ok it has no
        // meaning.
        r.index = int(i);
        const QString address = ip[i].trimmed();
        // The fixed text passes the port tests below, so for kind 3 the port box is neither judged
        // nor rewritten.
        const QString portText = kind == 3 ? QStringLiteral("13") : port[i].trimmed();
        if (address.isEmpty()) {
            r.ip[i] = kNone;
            r.port[i] = kTimePort;
            continue;
        }
        if (!ValidIP(address)) {
            r.result = ServerCheck::BadAddress;
            return r;
        }
        // The canonical address goes back into its box before the port is judged.
        r.ip[i] = FixIP(address);
        r.ipText[i] = r.ip[i];
        if (portText.isEmpty() || portText.size() > 5 || !AllDigits(portText) || portText.toInt() >= 65536) {
            r.result = ServerCheck::BadPort;
            return r;
        }
        r.port[i] = portText.toInt();
        // Writing the number back drops leading zeros: "0013" becomes "13".
        if (kind != 3)
            r.portText[i] = QString::number(r.port[i]);
    }
    // Only the settled values change places; ipText and portText stay with the boxes they were
    // typed in.
    if (r.ip[0] == kNone && r.ip[1] != kNone) {
        std::swap(r.ip[0], r.ip[1]);
        std::swap(r.port[0], r.port[1]);
    }
    if (r.ip[0] == r.ip[1] && r.port[0] == r.port[1]) {
        r.ip[1] = kNone;
        r.port[1] = kTimePort;
    }
    // After the swap an empty primary means that there is no server at all.
    if (r.ip[0] == kNone && autoCorrect) {
        r.result = ServerCheck::ServerRequired;
        r.index = 0;
    }
    return r;
}

QString ServerCheckMessage(ServerCheck c, int index)
{
    const QString label = index == 0 ? QStringLiteral("Primary") : QStringLiteral("Alternate");
    switch (c) {
    case ServerCheck::BadAddress:
        return QStringLiteral("The %1 Server IP Address that was entered is invalid.").arg(label);
    case ServerCheck::BadPort:
        return QStringLiteral("A %1 Server Port less than 65,536 is required for the given IP address.").arg(label);
    case ServerCheck::ServerRequired:
        return QStringLiteral("A valid Internet Time Server is required in order to perform automatic time updates.");
    case ServerCheck::Ok:
        break;
    }
    return {};
}

QString ServerCheckTitle(ServerCheck c)
{
    switch (c) {
    case ServerCheck::BadAddress:
        return QStringLiteral("Invalid IP Address");
    case ServerCheck::BadPort:
        return QStringLiteral("Invalid Port");
    case ServerCheck::ServerRequired:
        return QStringLiteral("Server Required");
    case ServerCheck::Ok:
        break;
    }
    return {};
}

void StoreTimeServer(const TimeServerRow& r, int sysType, Single version)
{
    const Db db = ConfigDb();
    // An UPDATE on an empty table succeeds without changing anything, so the missing row has to be
    // found beforehand.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM TIMESERVER")).toInt())
        throw DbError(3021, QStringLiteral("No current record."));
    // There is no WHERE, so the table is taken to hold a single row. The values must stay in the
    // order of the question marks; an offset of -5 is stored as 251.
    db.exec(QStringLiteral("UPDATE TIMESERVER SET AutoCorrect=?, AutoHour=?, AutoMin=?, OffsetHour=?, OffsetMin=?, "
                           "ServerIP1=?, ServerPort1=?, ServerIP2=?, ServerPort2=?"),
            {r.autoCorrect ? 1 : 0, r.autoHour, r.autoMin, OffsetToByte(r.offsetHour), OffsetToByte(r.offsetMin),
             r.ip[0], r.port[0], r.ip[1], r.port[1]});
    bool changed = false;
    if (!ModifyDSTForTimeServer(std::int16_t(sysType), version, changed))
        throw DbError(3146, QStringLiteral("The daylight-saving settings could not be brought in line."));
}

} // namespace qmb
