/*
 * Applies a set of code renames to the special lists, matching without regard to case and leaving
 * the transaction to the caller.
 */
#include "editors/dialplan/StationPicks.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "core/Stations.h"

#include <QSqlQuery>

namespace qmb
{

void RenameSpecialCodes(const std::map<QString, QString>& renames)
{
    if (renames.empty())
        return;
    std::map<QString, QString> upper;
    for (const auto& [from, to] : renames)
        if (!from.isEmpty())
            upper[from.toUpper()] = to;
    const Db db = ConfigDb();
    // Matches are collected before any write, so renames do not chain: with 11 to 12 and 12 to 13,
    // a row holding 11 ends as 12.
    std::vector<std::pair<int, QString>> changes;
    db.forEach(QStringLiteral("SELECT SPid, Arch FROM SPECIALLIST WHERE Arch IS NOT NULL ORDER BY SPid"), {},
               [&](const QSqlQuery& q) {
                   const auto it = upper.find(q.value(1).toString().toUpper());
                   if (it != upper.end())
                       changes.emplace_back(q.value(0).toInt(), it->second);
               });
    // An empty new code is stored as NULL, which empties the row.
    for (const auto& [spid, code] : changes)
        db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=? WHERE SPid=?"),
                {code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code), spid});
}

} // namespace qmb
