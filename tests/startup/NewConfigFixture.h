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
#include "startup/NewDefaults.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace qmb::test
{

class NewConfigFixture : public ::testing::Test
{
  protected:
    NewConfigFixture()
    {
        InitSysOptions(4);
        useCatalogue(4);
        schemaAtStart_ = db.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
        changesAtStart_ = db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
    }

    /// Builds the program-wide catalogue for a system type.
    void useCatalogue(int sysType)
    {
        EXPECT_TRUE(CardCatalog().InitSystemCards(std::int16_t(sysType)));
        catalogue_ = sysType;
    }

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

    /// Slot 1 a talkback card, then the set a new configuration commonly has.
    SlotLetterTable typicalSet() const
    {
        return letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {5, "M"}, {21, "D"}, {22, "D"}});
    }

    /// Makes a new configuration of that card set, system type and CPU
    /// format with the default rows, and makes it the open configuration
    /// with nothing marked changed. The input names are set up unless the
    /// caller's editor does without them.
    void openNew(const SlotLetterTable& t, int sysType, Single version, bool inputNames = true)
    {
        fillNew(t, sysType, version);
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = sysType;
        cfg.CurFileVersion = version;
        for (int i = 0; i < 24; ++i)
            cfg.SlotLetters[std::size_t(i)] = t[std::size_t(i)];
        SetToneNames(sysType, version);
        if (inputNames)
            SetInputNames(sysType, version);
        cfg.DataChanged = false;
    }

    /// A new type-4 configuration of the typical card set (or the given
    /// one), made the open configuration.
    void openConfig(Single version = kVer5_08, std::optional<SlotLetterTable> set = std::nullopt)
    {
        openNew(set ? *set : typicalSet(), 4, version);
    }

    /// Makes every write to a table fail, as a full or locked disk would.
    void failWrites(const char* table) const
    {
        db.exec(QStringLiteral(
                    "CREATE TRIGGER fail_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                    .arg(QLatin1String(table)));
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

  private:
    /// DefaultNewFile over the fresh working database. Its rows depend on
    /// the card set, the system type and format, the catalogue and the
    /// build's system type alone (and on the year, the same in one run):
    /// the first fill of each in this program is the program's own, and
    /// its database is kept, byte for byte, for the next test that asks
    /// for the same over a database still as the template left it, which
    /// then gets a copy of it in its own scratch folder. A fill that
    /// reported an error or asked anything is not kept.
    void fillNew(const SlotLetterTable& t, int sysType, Single version)
    {
        QString key = QStringLiteral("%1|%2|%3|%4|").arg(sysType).arg(double(version)).arg(catalogue_).arg(
            Ctx().build.ToolSysType);
        for (const QString& letter : t)
            key += letter + QLatin1Char(',');
        const bool fresh = db.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong() == schemaAtStart_ &&
                           db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong() == changesAtStart_;
        QHash<QString, QByteArray>& kept = keptFills();
        const QString working = dbs.path(QStringLiteral("QMBWorking"));
        if (const auto it = kept.constFind(key); fresh && it != kept.cend()) {
            Db::close(kConfigDbConnection);
            PutFile(working, *it);
            QString why;
            ASSERT_TRUE(Db::open(kConfigDbConnection, working, true, &why)) << why.toStdString();
            // What the fill leaves in memory besides its rows.
            SetInputNames(sysType, version);
            return;
        }
        const std::size_t errors = guard.errors().size();
        const std::size_t asked = guard.messages.asked.size();
        DefaultNewFile(t, sysType, version);
        if (!fresh || guard.errors().size() != errors || guard.messages.asked.size() != asked)
            return;
        kept.insert(key, FileBytes(working));
    }
    static QHash<QString, QByteArray>& keptFills()
    {
        static QHash<QString, QByteArray> fills;
        return fills;
    }

    qint64 schemaAtStart_ = 0;
    qint64 changesAtStart_ = 0;
    int catalogue_ = 4;
};

} // namespace qmb::test
