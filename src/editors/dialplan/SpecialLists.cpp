/*
 * Loads, stores and edits the two special code lists and tests a typed code against them and the
 * database. Loading sorts each list as text, and InsertSorted relies on that order to place a new
 * code. CheckArchEntry normalises the typed text, looks for a duplicate and then asks ValidArch
 * whether the code exists. Saving replaces both lists in one transaction.
 */
#include "editors/dialplan/SpecialLists.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSpecialList";
}

std::array<QStringList, 2> LoadSpecialLists()
{
    std::array<QStringList, 2> lists;
    // Each list has its own Attempt, so a failure in one does not prevent the other from loading.
    for (int n = 1; n <= 2; ++n)
        Attempt({kModule, "FillBoxes"}, [&] {
            ConfigDb().forEach(QStringLiteral("SELECT Arch FROM SPECIALLIST WHERE List=? AND Arch IS NOT NULL"), {n},
                               [&](const QSqlQuery& q) { lists[std::size_t(n - 1)] << q.value(0).toString(); });
            std::sort(lists[std::size_t(n - 1)].begin(), lists[std::size_t(n - 1)].end());
        });
    return lists;
}

bool SaveSpecialLists(const std::array<QStringList, 2>& lists)
{
    return Attempt({kModule, "SaveData"}, [&] {
        const Db db = ConfigDb();
        Transaction t(db);
        // Clearing all rows first leaves those beyond a list's last code empty: with 5 codes, only
        // the list's first 5 rows by SPid are filled again.
        db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=NULL"));
        for (int n = 1; n <= 2; ++n) {
            std::vector<int> rows;
            db.forEach(QStringLiteral("SELECT SPid FROM SPECIALLIST WHERE List=? ORDER BY SPid"), {n},
                       [&](const QSqlQuery& q) { rows.push_back(q.value(0).toInt()); });
            const QStringList& codes = lists[std::size_t(n - 1)];
            for (int k = 0; k < codes.size() && k < int(rows.size()); ++k)
                db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=? WHERE SPid=?"), {codes[k], rows[std::size_t(k)]});
        }
        t.commit();
    });
}

// Stations are searched first, then admin stations numbered below the count in use: with m = 4,
// StationNo 0 to 3 qualify. A failed query counts as not valid.
bool ValidArch(const QString& code, int sysType)
{
    bool valid = false;
    Attempt({"frmArchNumber", "ValidArch"}, [&] {
        const Db db = ConfigDb();
        if (db.scalar(QStringLiteral("SELECT count(*) FROM DEFINEDARCH WHERE Arch=?"), {code}).toInt() > 0) {
            valid = true;
            return;
        }
        const int m = SysNumAdminsUsed(sysType);
        valid =
            m > 0 &&
            db.scalar(QStringLiteral("SELECT count(*) FROM ADMIN WHERE StationNo<? AND archno=?"), {m, code}).toInt() >
                0;
    });
    return valid;
}

ArchEntry CheckArchEntry(const QString& typed, const QStringList& currArchs, const QString& initialArch, int sysType,
                         QString& code)
{
    // The caller gets the normalised text whatever the verdict. Upper-casing must come first, as
    // the duplicate comparison below is case-sensitive.
    code = typed.trimmed().toUpper();
    if (code.isEmpty())
        return ArchEntry::Empty;
    for (const QString& a : currArchs)
        if (!a.isEmpty() && a == code && code != initialArch)
            return ArchEntry::Duplicate;
    return ValidArch(code, sysType) ? ArchEntry::Accepted : ArchEntry::Unknown;
}

// The list must already be in text order, or the binary search finds a wrong place. An equal code
// goes in after the existing one.
void InsertSorted(QStringList& list, const QString& code)
{
    const auto at = std::upper_bound(list.begin(), list.end(), code);
    list.insert(at, code);
}

} // namespace qmb
