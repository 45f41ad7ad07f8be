#pragma once
// Test kit for the board, schedule, relay, graphics, input, page and link
// files: a fixture with a fresh working database and a current type, and
// seeders of known table contents. Golden bytes are compared whole with the
// shared SameBytes (hex diff on failure).
#include "core/Database.h"
#include "core/Version.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/HexDiff.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

namespace qmb::test::kit {

using qmb::test::SameBytes;

/// Runs a statement on the working database with bound values.
void Sql(const QString& sql, const QVariantList& binds = {});
/// The first column of the first row of a query.
QVariant Value(const QString& sql, const QVariantList& binds = {});
/// Every row of a query as text "a|b|c", nulls as "<null>".
QStringList Rows(const QString& sql, const QVariantList& binds = {});

/// Fresh working database and system database; every reported error fails
/// the test unless the test allows errors.
class NumberedFileTest : public ::testing::Test {
protected:
    NumberedFileTest();
    /// Makes a type and version the current ones of the open configuration.
    void setCurrent(int sysType, Single version);

    ContextGuard guard;
    ScratchDatabases dbs;
};

/// The working database as a new configuration leaves the board tables: 24
/// stations, 72 audio groups and 8 time groups for each board 0 to 14, with
/// values that differ from row to row.
void SeedBoards();
/// The rows a new configuration gets for the tables read from files 26 to
/// 30 and 38: graphics, special lists, input cards, page groups, link crosspoints.
void SeedCardTables();
/// The calendar rows of a new configuration: 366 days and 366 date groups, all 0.
void SeedCalendar();
/// Follow-group rows of every relay, all 0.
void SeedFollowGroups();

/// Common versions read from text, as sets deliver them.
inline Single V401() { return VersionFromText(QStringLiteral("(4.01)")); }
inline Single V500() { return VersionFromText(QStringLiteral("(5.00)")); }
inline Single V508() { return VersionFromText(QStringLiteral("(5.08)")); }

} // namespace qmb::test::kit
