#pragma once
// A new type-4 configuration in a fresh working database, made the open
// configuration, for the relay, input and group editors' tests.
#include "core/State.h"
#include "core/VersionInfo.h"
#include "startup/NewConfigFixture.h"
#include "startup/NewDefaults.h"

namespace qmb::test
{

class GroupFixture : public NewConfigFixture
{
  protected:
    SlotLetterTable typicalSet() const
    {
        return letters({{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {5, "M"}, {21, "D"}, {22, "D"}});
    }
    void openConfig(Single version = kVer5_08, std::optional<SlotLetterTable> set = std::nullopt)
    {
        const SlotLetterTable t = set ? *set : typicalSet();
        DefaultNewFile(t, 4, version);
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 4;
        cfg.CurFileVersion = version;
        for (int i = 0; i < 24; ++i)
            cfg.SlotLetters[std::size_t(i)] = t[std::size_t(i)];
        SetToneNames(4, version);
        SetInputNames(4, version);
        cfg.DataChanged = false;
    }
    /// The typical card set chosen for a File > New.
    void newConfig(Single version) { newThroughCardSlots(typicalSet(), version); }
    int intOf(const QString& sql, const QVariantList& binds = {}) const { return db.scalar(sql, binds).toInt(); }
    /// Makes every write to a table fail, as a full or locked disk would.
    void failWrites(const char* table) const
    {
        db.exec(QStringLiteral(
                    "CREATE TRIGGER fail_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                    .arg(QLatin1String(table)));
    }
};

} // namespace qmb::test
