#pragma once
// A fresh working database with a card catalogue of a chosen system type,
// for the tests of new-configuration defaults and consistency rules.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "startup/CardSlotSetup.h"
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

    /// A new type-4 configuration made as File > New makes it when the card
    /// set is chosen in the card-slot dialog (the rows it fills, the slots
    /// of the I/O cards, the fault-watch bytes), made the open configuration
    /// with nothing marked changed.
    void newThroughCardSlots(const SlotLetterTable& chosen, Single version)
    {
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 4;
        cfg.CurFileVersion = version;
        cfg.FileSetRevision = SetFileRevStr(4, version);
        cfg.CurFileRevision = cfg.FileSetRevision;
        cfg.SlotLetters = NewConfigurationSlotLetters(4);
        SetToneNames(4, version);
        SetInputNames(4, version);
        CardSlotOkRequest request;
        request.types = ChoiceFromLetters(chosen, CardSlotLayoutFor(4, version));
        request.oldLetters = cfg.SlotLetters;
        request.isNewSystem = true;
        RunCardSlotOk(request);
        cfg.DataChanged = false;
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
