#pragma once
// A fresh working database with a card catalogue of a chosen system type,
// for the tests of new-configuration defaults and consistency rules.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "startup/DefaultRows.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace qmb::test
{

class NewConfigFixture : public ::testing::Test
{
  protected:
    NewConfigFixture()
    {
        InitSysOptions(4);
        useCatalogue(4);
    }

    /// Builds the program-wide catalogue for a system type.
    void useCatalogue(int sysType) { EXPECT_TRUE(CardCatalog().InitSystemCards(std::int16_t(sysType))); }

    /// Every slot empty (the catalogue's none card), then the given letters.
    SlotLetterTable letters(std::initializer_list<std::pair<int, const char*>> fitted) const
    {
        SlotLetterTable t;
        t.fill(CardCatalog().GetLetterFromType(0));
        for (const auto& [slot, letter] : fitted)
            t[slot - 1] = QString::fromLatin1(letter);
        return t;
    }

    /// The first column of a query's rows, joined by ','; nulls as "<null>".
    std::string col(const QString& sql, const QVariantList& binds = {}) const
    {
        return ColumnText(db, sql, binds).toStdString();
    }
    int count(const QString& sqlFromWhere) const
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM ") + sqlFromWhere).toInt();
    }

    ContextGuard guard;
    ScratchDatabases dbs;
    Db db = ConfigDb();
};

} // namespace qmb::test
