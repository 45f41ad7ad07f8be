#pragma once
// Small reading helpers the report's section writers share.
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <vector>

namespace qmb::report
{

/// The rows of a query on the working database, read at once.
std::vector<QSqlRecord> Rows(const QString& sql, const QVariantList& binds = {});

/// A field as text: a null field gives "".
QString TextOf(const QVariant& v);

/// A number with leading zeroes to two and to three digits.
QString Two(int n);
QString Three(int n);
/// A number as its digits, with a minus sign when below zero.
QString Digits(qint64 n);

} // namespace qmb::report
