/*
 * Turns the stored station numbers into the list a range of stations is picked from, and words the
 * labels and notices about them. Identifiers run 24 to a slot, whatever the card's size, so the
 * list is built slot by slot.
 */
#include "core/StationPicks.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/State.h"
#include "core/Stations.h"
#include "core/Utility.h"

namespace qmb
{

std::vector<StationPick> StationPickList(int sysType, const std::function<bool(const QString&)>& cardFilter)
{
    std::vector<StationPick> out;
    std::vector<std::int16_t> numbers;
    if (!GetDArchStnNumbers(numbers))
        return out;
    // The cap keeps the index below within SlotLetters.
    const int numSlots = std::min(SysNumStnCardsUsed(sysType), kNumSlots);
    for (int slot = 0; slot < numSlots; ++slot) {
        const QString letter = Ctx().config.SlotLetters[std::size_t(slot)];
        if (cardFilter && !cardFilter(letter))
            continue;
        const int count = CardCatalog().GetNumStnsFromLetter(letter);
        // Slot index 2 with an 8-station card gives identifiers 49 to 56.
        for (int id = slot * 24 + 1; id <= slot * 24 + count; ++id) {
            // The table may end before the last slot's identifiers; those beyond it count as
            // unnumbered.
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

QString StationReportLine(const QString& number, int slot, int point)
{
    return LeadingZeroes(number, 3) + QStringLiteral("      Card: ") + LeadingZeroes(QString::number(slot), 2) +
           QStringLiteral("   Point: ") + QString::number(point);
}

QString IncompleteText(const std::vector<StationPick>& list, int lastPos)
{
    QString text = QStringLiteral("Incomplete Programming.");
    if (lastPos >= 0 && lastPos < int(list.size()) && list[std::size_t(lastPos)].DArchStn > 0)
        text += QStringLiteral("  Stopped after Station %1.").arg(list[std::size_t(lastPos)].DArchStn);
    return text;
}

} // namespace qmb
