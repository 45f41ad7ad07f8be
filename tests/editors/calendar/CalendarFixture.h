#pragma once
// A new type-4 configuration in a fresh working database, made the open
// configuration, for the calendar, holiday, day/night and daylight-saving tests.
#include "core/State.h"
#include "core/VersionInfo.h"
#include "startup/NewConfigFixture.h"
#include "startup/NewDefaults.h"

namespace qmb::test
{

class CalendarFixture : public NewConfigFixture
{
  protected:
    void openConfig(Single version = kVer5_08) { openNew(typicalSet(), 4, version, false); }
    int intValue(const QString& sql, const QVariantList& binds = {}) const { return db.scalar(sql, binds).toInt(); }
    void exec(const QString& sql, const QVariantList& binds = {}) const { db.exec(sql, binds); }
};

} // namespace qmb::test
