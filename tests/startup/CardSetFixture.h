#pragma once
// A configuration of type 4 in a scratch working database, for the card-set
// rules, the card-slot dialog and the format conversion.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "startup/DefaultRows.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace qmb::test
{

class CardSetFixture : public ::testing::Test
{
  protected:
    CardSetFixture()
    {
        InitSysOptions(4);
        EXPECT_TRUE(CardCatalog().InitSystemCards(4));
        Ctx().config.CurSystemType = 4;
        Ctx().config.CurFileVersion = kVer5_08;
    }

    /// Every slot empty, then the given letters (slot number, letter).
    static SlotLetterTable letters(std::initializer_list<std::pair<int, const char*>> fitted)
    {
        SlotLetterTable t;
        t.fill(QStringLiteral("-"));
        for (const auto& [slot, letter] : fitted)
            t[std::size_t(slot - 1)] = QString::fromLatin1(letter);
        return t;
    }

    /// The first column of a query's rows joined by ','; nulls as "<null>".
    std::string col(const QString& sql, const QVariantList& binds = {}) const
    {
        return ColumnText(db, sql, binds).toStdString();
    }
    QVariant one(const QString& sql, const QVariantList& binds = {}) const { return db.scalar(sql, binds); }
    void run(const QString& sql, const QVariantList& binds = {}) const { db.exec(sql, binds); }

    /// The rows of a table that a condition selects, as DumpTable writes them.
    QString dumpWhere(const QString& table, const QString& where) const
    {
        run(QStringLiteral("DROP TABLE IF EXISTS temp.dumpview"));
        run(QStringLiteral("CREATE TEMP TABLE dumpview AS SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where);
        return DumpTable(db, QStringLiteral("dumpview"));
    }

    ContextGuard guard;
    ScratchDatabases dbs;
    Db db = ConfigDb();
};

} // namespace qmb::test
