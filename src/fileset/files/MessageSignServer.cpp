/*
 * Reads and updates the message-sign server address in the Ostrel table, with errors reported
 * under the caller's place.
 */
#include "fileset/files/MessageSignServer.h"

#include "core/Database.h"

#include <stdexcept>

namespace qmb
{

QString GetOstrelServerIP(const Where& where)
{
    QString ip;
    Attempt(where, [&] {
        const QVariant v = ConfigDb().scalar(QStringLiteral("SELECT ServerIP FROM Ostrel ORDER BY rowid LIMIT 1"));
        if (v.isNull())
            throw std::runtime_error("Invalid use of Null: ServerIP");
        ip = v.toString();
    });
    return ip;
}

bool SetOstrelServerIP(const QString& address, const Where& where)
{
    int changed = 0;
    // In SQL a comparison with Null is not true, so without the IS NULL test an unset address
    // could never be replaced.
    Attempt(where, [&] {
        // Only a different address counts, so pressing OK twice changes nothing.
        changed =
            ConfigDb().counted(QStringLiteral("UPDATE Ostrel SET ServerIP = ? WHERE ServerIP IS NULL OR ServerIP <> ?"),
                               {address, address});
    });
    return changed > 0;
}

} // namespace qmb
