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
    /// The typical card set chosen for a File > New.
    void newConfig(Single version) { newThroughCardSlots(typicalSet(), version); }
    int intOf(const QString& sql, const QVariantList& binds = {}) const { return db.scalar(sql, binds).toInt(); }
};

} // namespace qmb::test
