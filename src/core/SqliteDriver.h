#pragma once
// The SQLite engine behind QtSql: the program's own driver over the SQLite
// library linked with the program, so that starting it loads no driver
// plugin and no engine library of its own, and a connection opens before the
// application object exists.
//
// It answers what Qt's SQLite driver answers, since the stored files and the
// reports depend on it: integers come back as qlonglong, reals as double,
// text as QString, blobs as QByteArray and NULL as a null QString; bound
// values are stored the same way (bool and int as integers, dates and times
// as ISO text, null strings, dates and byte arrays as NULL); errors carry the
// engine's message, its extended result code and the same descriptions.
class QSqlDriver;

namespace qmb
{

/// A new driver, not yet open; QSqlDatabase::addDatabase takes it over.
/// The one connect option is "QSQLITE_OPEN_READONLY"; a file that another
/// connection is writing is waited for up to 5 seconds.
QSqlDriver* NewSqliteDriver();

} // namespace qmb
