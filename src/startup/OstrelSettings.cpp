/*
 * Reads, stores and clears the option through ConfigDb, with each database step in its own Attempt
 * so that a failure is reported and does not reach the caller.
 */
#include "startup/OstrelSettings.h"

#include "core/Database.h"
#include "core/ErrorReport.h"

#include <QString>

namespace qmb
{

namespace
{
constexpr const char* kModule = "modOstrel";
const QString kNoServer = QStringLiteral("0.0.0.0");
} // namespace

bool GetUseOstrel()
{
    // Stays false if the query fails or the table is empty, since the throw below ends inside
    // Attempt.
    bool use = false;
    Attempt({kModule, "GetUseOstrel"}, [&] {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT UseOstrel FROM Ostrel ORDER BY rowid LIMIT 1"));
        if (!q.next())
            throw DbError(3021, QStringLiteral("No current record in Ostrel"));
        use = AsBool(q.value(0));
    });
    return use;
}

void SetUseOstrel(bool flag)
{
    Attempt({kModule, "SetUseOstrel"}, [&] {
        // Picks the lowest rowid, the same row GetUseOstrel reads. On an empty table min(rowid) is
        // NULL and matches nothing, so the count is 0.
        const int n = ConfigDb().execCount(
            QStringLiteral("UPDATE Ostrel SET UseOstrel=? WHERE rowid = (SELECT min(rowid) FROM Ostrel)"),
            {flag ? 1 : 0});
        if (n == 0)
            throw DbError(3021, QStringLiteral("No current record in Ostrel"));
    });
}

void ResetOstrelInfo()
{
    const Where where{kModule, "ResetOstrelInfo"};
    const char* statements[] = {
        "UPDATE Relays SET MsgNum=0 WHERE (MsgNum <> 0)",
        "UPDATE ToneMessages SET MsgNum=0 WHERE (MsgNum <> 0)",
        "UPDATE Events SET MsgNum=0 WHERE (MsgNum <> 0)",
        "UPDATE TextMessages SET MsgText=NULL WHERE (MsgText IS NOT NULL)",
    };
    for (const char* sql : statements)
        Attempt(where, [&] { ConfigDb().counted(QString::fromLatin1(sql)); });
    // A NULL ServerIP is left as it is, because NULL <> ? is not true in SQL.
    Attempt(where, [&] {
        ConfigDb().counted(QStringLiteral("UPDATE Ostrel SET ServerIP=? WHERE (ServerIP <> ?)"),
                           {kNoServer, kNoServer});
    });
}

} // namespace qmb
