#include "editors/dialplan/StationPicks.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "core/Stations.h"

#include <QSqlQuery>

namespace qmb
{

std::vector<StationPick> StationPickList(int sysType, const std::function<bool(const QString&)>& cardFilter)
{
    std::vector<StationPick> out;
    std::vector<std::int16_t> numbers;
    if (!GetDArchStnNumbers(numbers))
        return out;
    const int numSlots = std::min(SysNumStnCardsUsed(sysType), kNumSlots);
    for (int slot = 0; slot < numSlots; ++slot) {
        const QString letter = Ctx().config.SlotLetters[std::size_t(slot)];
        if (cardFilter && !cardFilter(letter))
            continue;
        const int count = CardCatalog().GetNumStnsFromLetter(letter);
        for (int id = slot * 24 + 1; id <= slot * 24 + count; ++id) {
            const int n = (id - 1) < int(numbers.size()) ? numbers[std::size_t(id - 1)] : 0;
            if (n > 0)
                out.push_back({n, id});
        }
    }
    return out;
}

QString PickLabel(int id)
{
    return QStringLiteral("Card: %1  Point: %2").arg(GetBoardNum(std::int16_t(id))).arg(GetBoardPort(std::int16_t(id)));
}

void RenameSpecialCodes(const std::map<QString, QString>& renames)
{
    if (renames.empty())
        return;
    std::map<QString, QString> upper;
    for (const auto& [from, to] : renames)
        if (!from.isEmpty())
            upper[from.toUpper()] = to;
    const Db db = ConfigDb();
    std::vector<std::pair<int, QString>> changes;
    db.forEach(QStringLiteral("SELECT SPid, Arch FROM SPECIALLIST WHERE Arch IS NOT NULL ORDER BY SPid"), {},
               [&](const QSqlQuery& q) {
                   const auto it = upper.find(q.value(1).toString().toUpper());
                   if (it != upper.end())
                       changes.emplace_back(q.value(0).toInt(), it->second);
               });
    for (const auto& [spid, code] : changes)
        db.exec(QStringLiteral("UPDATE SPECIALLIST SET Arch=? WHERE SPid=?"),
                {code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code), spid});
}

} // namespace qmb
