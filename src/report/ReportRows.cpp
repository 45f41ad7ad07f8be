/*
 * Lets the section writers read query results and format small values in one uniform way.
 */
#include "report/ReportRows.h"

#include "core/Database.h"
#include "core/Utility.h"

#include <QSqlQuery>

namespace qmb::report
{

std::vector<QSqlRecord> Rows(const QString& sql, const QVariantList& binds)
{
    std::vector<QSqlRecord> rows;
    // Each record is copied out, so the rows remain usable after the query has moved on or ended.
    ConfigDb().forEach(sql, binds, [&](const QSqlQuery& q) { rows.push_back(q.record()); });
    return rows;
}

QString TextOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString Two(int n)
{
    return LeadingZeroes(QString::number(n), 2);
}

QString Three(int n)
{
    return LeadingZeroes(QString::number(n), 3);
}

QString Digits(qint64 n)
{
    return QString::number(n);
}

} // namespace qmb::report
