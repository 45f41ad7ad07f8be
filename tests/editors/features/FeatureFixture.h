#pragma once
// A new configuration in a fresh working database, made the open
// configuration, for the option windows' tests; with helpers to read and
// set single stored values and to make a table's writes fail.
#include "core/State.h"
#include "core/VersionInfo.h"
#include "startup/NewConfigFixture.h"
#include "startup/NewDefaults.h"

#include <QSqlQuery>

namespace qmb::test
{

class FeatureFixture : public NewConfigFixture
{
  protected:
    /// A card set with a phone card (slot 3) and a phone-speaker card (slot 4).
    SlotLetterTable phoneSet() const { return letters({{1, "A"}, {2, "A"}, {3, "F"}, {4, "G"}}); }
    /// A card set without phone cards.
    SlotLetterTable plainSet() const { return letters({{1, "A"}, {2, "A"}}); }

    /// Makes a new configuration of that system type and CPU format, with
    /// that type's card catalogue, and makes it the open configuration.
    void openConfig(int sysType = 4, Single version = kVer5_08, std::optional<SlotLetterTable> set = std::nullopt)
    {
        useCatalogue(sysType);
        openNew(set ? *set : plainSet(), sysType, version, false);
    }
    QVariant misc(const char* field) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM MISC ORDER BY MiscID LIMIT 1").arg(QLatin1String(field)));
    }
    void setMisc(const char* field, const QVariant& v) const
    {
        db.exec(QStringLiteral("UPDATE MISC SET %1=?").arg(QLatin1String(field)), {v});
    }
    int fileType(int row, int byte) const
    {
        return db.scalar(QStringLiteral("SELECT Byte%1 FROM FILETYPE WHERE FileNo=?").arg(byte), {row}).toInt();
    }
    void setFileType(int row, int byte, int v) const
    {
        db.exec(QStringLiteral("UPDATE FILETYPE SET Byte%1=? WHERE FileNo=?").arg(byte), {v, row});
    }
};

} // namespace qmb::test
