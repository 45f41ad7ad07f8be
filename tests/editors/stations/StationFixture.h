#pragma once
// A new type-4 configuration in a fresh working database, with the card
// set made the open configuration, for the station editor's tests.
#include "core/State.h"
#include "core/VersionInfo.h"
#include "startup/NewConfigFixture.h"
#include "startup/NewDefaults.h"

#include <QSqlQuery>

namespace qmb::test
{

class StationFixture : public NewConfigFixture
{
  protected:
    QVariant field(int id, const char* name) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM DEFINEDARCH WHERE DArchID=?").arg(QLatin1String(name)), {id});
    }
    void setField(int id, const char* name, const QVariant& v) const
    {
        db.exec(QStringLiteral("UPDATE DEFINEDARCH SET %1=? WHERE DArchID=?").arg(QLatin1String(name)), {v, id});
    }
};

} // namespace qmb::test
