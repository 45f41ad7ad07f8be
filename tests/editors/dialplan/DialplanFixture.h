/*
 * Lets a dialling-plan test open a type-1 configuration and gives it short readers and writers for
 * the tables behind the editors. The helpers run SQL straight on the fixture's database, so a test
 * can change a row without the editor and check afterwards what the editor stored.
 */
#pragma once
// A new configuration for the dialling-plan tests: type 4 by default, or a
// non-enhanced type whose card set has a phone card.
#include "editors/stations/StationFixture.h"

namespace qmb::test
{

class DialplanFixture : public StationFixture
{
  protected:
    /// A type-1 configuration: station cards in slots 1 and 2, a phone card in 3.
    void openType1()
    {
        InitSysOptions(1);
        useCatalogue(1);
        const SlotLetterTable t = letters({{1, "A"}, {2, "A"}, {3, "F"}});
        DefaultNewFile(t, 1, 3.0f);
        // The loaded state gets the same type, version and card letters as DefaultNewFile, so that
        // both describe one configuration.
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 1;
        cfg.CurFileVersion = 3.0f;
        for (int i = 0; i < 24; ++i)
            cfg.SlotLetters[std::size_t(i)] = t[std::size_t(i)];
        cfg.DataChanged = false;
    }
    QString dump(const char* table) const { return DumpTable(db, QLatin1String(table)); }
    QString codes(const QString& where = QStringLiteral("1=1")) const
    {
        // The condition is pasted in whole and must be valid SQL; the fixed order keeps the joined
        // text comparable.
        return ColumnText(db, QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE ") + where + " ORDER BY DArchID");
    }
    void setAdmin(int n, const char* col, const QVariant& v) const
    {
        // SQL cannot bind a column name, so it is pasted in; the value and the station number are
        // bound.
        db.exec(QStringLiteral("UPDATE ADMIN SET %1=? WHERE StationNo=?").arg(QLatin1String(col)), {v, n});
    }
    QVariant admin(int n, const char* col) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM ADMIN WHERE StationNo=?").arg(QLatin1String(col)), {n});
    }
    int fileType(int row, const char* col) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM FILETYPE WHERE FileNo=?").arg(QLatin1String(col)), {row})
            .toInt();
    }
    void setFileType(int row, const char* col, int v) const
    {
        db.exec(QStringLiteral("UPDATE FILETYPE SET %1=? WHERE FileNo=?").arg(QLatin1String(col)), {v, row});
    }
    void setSpecial(int spid, const QVariant& code) const
    {
        db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=? WHERE SPid=?"), {code, spid});
    }
    QString special() const { return ColumnText(db, QStringLiteral("SELECT Arch FROM SPECIALLIST ORDER BY SPid")); }
};

} // namespace qmb::test
