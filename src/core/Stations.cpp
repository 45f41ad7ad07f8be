/*
 * Converts station identifiers to slots and points, and looks up, numbers and compares the codes
 * stored in DEFINEDARCH and ADMIN. Database work runs inside Attempt with the answer set
 * beforehand, so a lookup that finds nothing returns its default. FindConflicts fills a list that
 * InConflicts searches and RemoveConflicts then works through; the list can be longer than its
 * contents, so the count passed along with it tells how many entries are real.
 */
#include "core/Stations.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/SpecialList.h"

#include <QSqlQuery>

namespace qmb {

namespace {

constexpr const char* kModule = "modNetQMBUtility";

struct CodeRow {
    std::int16_t id;
    std::int16_t stnNum;
    QString code;
};

// Searches rows (in their stored order) for codes that clash with newCode
// and appends each to the list: every code that starts with newCode (newCode
// itself included), then, for each shorter beginning of newCode, the first
// row holding exactly that beginning.
bool collectConflicts(const std::vector<CodeRow>& rows, const QString& newCode, const QString& oldCode,
                      std::vector<ArchConflict>& list, std::int16_t& count)
{
    bool found = false;
    auto take = [&](const CodeRow& r) {
        // The code being replaced is no clash with its own successor.
        if (r.code.compare(oldCode, Qt::CaseInsensitive) == 0)
            return;
        if (InConflicts(r.code, list, count))
            return;
        // The list is usually larger than count already; it grows only when its entries are used
        // up.
        if (std::size_t(count) >= list.size())
            list.resize(std::size_t(count) + 1);
        list[std::size_t(count)] = ArchConflict{r.id, r.stnNum, r.code};
        ++count;
        found = true;
    };
    for (const CodeRow& r : rows)
        if (r.code.startsWith(newCode, Qt::CaseInsensitive))
            take(r);
    // For "123" the loop above takes "123" and "1234", and this one looks for "1" and "12". The
    // full length is left out because it was covered above.
    for (int k = 1; k < newCode.size(); ++k) {
        const QString prefix = newCode.left(k);
        for (const CodeRow& r : rows) {
            if (r.code.compare(prefix, Qt::CaseInsensitive) == 0) {
                take(r);
                break;
            }
        }
    }
    return found;
}

} // namespace

std::int16_t GetBoardNum(std::int16_t id)
{
    // Identifiers 1 to 24 are board 1 and 25 starts board 2; the last point of a board divides
    // evenly and must not be rounded up. Identifier 0 gives board 0.
    return id % 24 == 0 ? std::int16_t(id / 24) : std::int16_t(id / 24 + 1);
}

std::int16_t GetBoardPort(std::int16_t id)
{
    const int p = id % 24;
    // Points run from 1 to 24, so a remainder of 0 is the last one: 48 is point 24, 49 is point 1.
    return p == 0 ? std::int16_t(24) : std::int16_t(p);
}

QString GetCardLetter(std::span<const QString> slotLetters, std::int16_t id)
{
    const int index = GetBoardNum(id) - 1;
    // Catches identifier 0, whose index is -1, and slots beyond the letters given.
    if (index < 0 || std::size_t(index) >= slotLetters.size())
        return QString();
    return slotLetters[std::size_t(index)];
}

QString GetArchNum(std::int16_t id)
{
    QString out;
    Attempt({kModule, "GetArchNum"}, [&] {
        const QVariant v = ConfigDb().scalar(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE (DArchID=?)"), {id});
        if (!v.isNull())
            out = v.toString();
    });
    return out;
}

std::int16_t GetArchPort(const QString& code)
{
    std::int16_t out = 0;
    Attempt({kModule, "GetArchPort"}, [&] {
        const QVariant v = ConfigDb().scalar(
            QStringLiteral("SELECT DArchID FROM DEFINEDARCH WHERE (Arch=? COLLATE NOCASE) ORDER BY DArchID"), {code});
        // A null value leaves 0, which stands for no such code.
        if (!v.isNull())
            out = std::int16_t(v.toInt());
    });
    return out;
}

std::int16_t GetDArchStn(std::int16_t id)
{
    std::int16_t out = 0;
    Attempt({kModule, "GetDArchStn"}, [&] {
        const QVariant v =
            ConfigDb().scalar(QStringLiteral("SELECT DArchStn FROM DEFINEDARCH WHERE DArchID=? ORDER BY DArchID"), {id});
        if (!v.isNull())
            out = std::int16_t(v.toInt());
    });
    return out;
}

bool GetDArchStnNumbers(std::vector<std::int16_t>& table)
{
    bool result = true;
    // 360 identifiers are the 15 slots of 24 points that RenumberDArchStn walks; those without a
    // row stay 0.
    table.assign(360, 0);
    const bool ran = Attempt({kModule, "GetDArchStnNumbers"}, [&] {
        bool any = false;
        // The highest identifier comes first, so the table has to grow once at most.
        ConfigDb().forEach(QStringLiteral("SELECT DArchID, DArchStn FROM DEFINEDARCH ORDER BY DArchID DESC"), {},
                           [&](const QSqlQuery& q) {
                               any = true;
                               const int id = q.value(0).toInt();
                               // Such a row makes the answer false, but the remaining rows are
                               // still read.
                               if (id <= 0) {
                                   result = false;
                                   return;
                               }
                               const std::size_t index = std::size_t(id - 1);
                               if (index >= table.size())
                                   table.resize(index + 1, 0);
                               table[index] = std::int16_t(q.value(1).toInt());
                           });
        if (!any)
            result = false;
    });
    return result && ran;
}

bool RenumberDArchStn(std::span<const QString> slotLetters, std::int16_t sysType)
{
    // Systems without station order keep their numbers, which counts as success.
    if (!SysUsesStnOrder(sysType))
        return true;
    const clsCards& cards = CardCatalog();
    int counter = 1;
    for (int i = 0; i < 15; ++i) {
        const QString letter = std::size_t(i) < slotLetters.size() ? slotLetters[std::size_t(i)] : QString();
        const bool stationCard = cards.IsStationCard(letter);
        const int points = cards.GetNumStnsFromLetter(letter);
        for (int p = 1; p <= 24; ++p) {
            const int id = i * 24 + p;
            int number = 0;
            // Only points that exist on a station card use up a number; the others get 0. With 8
            // points in the first slot, they become 1 to 8 and the next station card starts at 9.
            if (stationCard && points >= 1 && p <= points)
                number = counter++;
            Attempt({kModule, "RenumberDArchStn"}, [&] {
                // The last condition leaves rows alone that already have the right number.
                ConfigDb().exec(
                    QStringLiteral("UPDATE DEFINEDARCH SET DArchStn=? WHERE (DArchID=?) AND (DArchStn <> ?)"),
                    {number, id, number});
            });
        }
    }
    return true;
}

std::int16_t FindConflicts(const QString& newCode, const QString& oldCode, bool clear, std::int16_t sysType,
                           std::vector<ArchConflict>& list, std::int16_t& count)
{
    // The answer is 0 for no new clash, 1 for clashes with stations and 2 for clashes with admin
    // rows.
    std::int16_t result = 0;
    Attempt({kModule, "FindConflicts"}, [&] {
        const int admins = SysNumAdminsUsed(sysType);
        // Without clearing, clashes are added to those of earlier calls; one already listed is not
        // added again and does not count towards the answer.
        if (clear) {
            count = 0;
            list.assign(kMaxArchConflicts, ArchConflict{});
        }
        // An empty code has to stop here, as every stored code starts with it.
        if (newCode.isEmpty() || newCode.compare(oldCode, Qt::CaseInsensitive) == 0)
            return;

        const Db db = ConfigDb();
        if (admins >= 1) {
            std::vector<CodeRow> rows;
            db.forEach(QStringLiteral("SELECT AdminID, ArchNo FROM ADMIN WHERE (StationNo < ?) ORDER BY AdminID"),
                       {admins}, [&](const QSqlQuery& q) {
                           // The AdminID fills both the identifier and the number of the row.
                           if (!q.value(1).isNull())
                               rows.push_back({std::int16_t(q.value(0).toInt()), std::int16_t(q.value(0).toInt()),
                                               q.value(1).toString()});
                       });
            if (collectConflicts(rows, newCode, oldCode, list, count))
                result = 2;
        }
        // Once an admin station clashes, stations are not examined.
        if (result != 0)
            return;

        std::vector<CodeRow> rows;
        db.forEach(QStringLiteral("SELECT DArchID, DArchStn, Arch FROM DEFINEDARCH WHERE (Arch IS NOT NULL) "
                                  "ORDER BY DArchID"),
                   {}, [&](const QSqlQuery& q) {
                       rows.push_back({std::int16_t(q.value(0).toInt()), std::int16_t(q.value(1).toInt()),
                                       q.value(2).toString()});
                   });
        if (collectConflicts(rows, newCode, oldCode, list, count))
            result = 1;
    });
    return result;
}

bool InConflicts(const QString& code, const std::vector<ArchConflict>& list, std::int16_t count)
{
    // Limits a negative count to 0 and one that is too large to the list's length.
    const std::size_t n = std::min(std::size_t(std::max<int>(count, 0)), list.size());
    for (std::size_t i = 0; i < n; ++i)
        if (list[i].Arch.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void RemoveConflicts(const std::vector<ArchConflict>& list, std::int16_t count)
{
    const std::size_t n = std::min(std::size_t(std::max<int>(count, 0)), list.size());
    for (std::size_t i = 0; i < n; ++i) {
        Attempt({kModule, "RemoveConflicts"}, [&] {
            // The Ids are taken as DArchID, which fits a list FindConflicts answered with 1; after
            // a 2 they are AdminIDs.
            ConfigDb().exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch=NULL WHERE DArchID=?"), {list[i].Id});
        });
        UpdateSList(list[i].Arch, QString());
    }
}

} // namespace qmb
