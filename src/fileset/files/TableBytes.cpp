#include "fileset/files/TableBytes.h"

#include "core/State.h"


namespace qmb::files {

void ReportFailure(const Where& where, long number, const QString& text)
{
    ReportError(number, text, Ctx().ProgramName, QString::fromUtf8(where.module), QString::fromUtf8(where.procedure));
}

void FieldWriter::fail(long number, const QString& text)
{
    ok_ = false;
    ReportFailure(where_, number, text);
}

bool FieldWriter::number(const QVariant& v, const char* field, long long& value)
{
    if (v.isNull()) {
        fail(kErrInvalidNull, QStringLiteral("Invalid use of Null (%1)").arg(QLatin1String(field)));
        return false;
    }
    bool isNumber = false;
    value = v.toLongLong(&isNumber);
    if (!isNumber) {
        // Text such as "12.0" still counts as a number, as it always has.
        const double d = v.toDouble(&isNumber);
        if (isNumber)
            value = qRound64(d);
    }
    if (!isNumber) {
        fail(kErrTypeMismatch, QStringLiteral("Type mismatch (%1)").arg(QLatin1String(field)));
        return false;
    }
    return true;
}

void FieldWriter::whole(const QVariant& v, const char* field, long long max, int width)
{
    long long value = 0;
    if (!number(v, field, value)) {
        zeros(width);
        return;
    }
    whole(value, field, max, width);
}

void FieldWriter::whole(long long value, const char* field, long long max, int width)
{
    if (value < 0 || value > max) {
        fail(kErrOverflow, QStringLiteral("Overflow (%1 = %2)").arg(QLatin1String(field)).arg(value));
        zeros(width);
        return;
    }
    if (width == 1)
        out_.byte(value);
    else
        out_.be16(value);
}

void FieldWriter::byte(const QVariant& v, const char* field) { whole(v, field, 255, 1); }

void FieldWriter::byte(const ValueTable& rows, size_t row, int column, const char* field)
{
    if (rows.isWhole(row, column))
        whole(rows.whole(row, column), field, 255, 1);
    else
        whole(rows.value(row, column), field, 255, 1);
}

void FieldWriter::be16(const QVariant& v, const char* field) { whole(v, field, 65535, 2); }

std::vector<QVariantList> FetchRows(const QString& sql, const QVariantList& binds)
{
    return ConfigDb().rows(sql, binds);
}

WorkTransaction::WorkTransaction(Where where) : where_(where)
{
    // Inside the open or save of a whole set the caller already holds a
    // transaction; this one is then a savepoint within it.
    const Db db = ConfigDb();
    owns_ = db.isOpen() && Attempt(where_, [&] { db.begin(); });
}

WorkTransaction::~WorkTransaction()
{
    if (owns_ && !done_)
        ConfigDb().rollback();
}

void WorkTransaction::commit()
{
    if (!owns_ || done_)
        return;
    done_ = true;
    Attempt(where_, [] { ConfigDb().commit(); });
}

QVariant TextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace qmb::files
