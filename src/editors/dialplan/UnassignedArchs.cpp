/*
 * Goes through the card slots in use, reads the DEFINEDARCH rows without an Arch for each station
 * card, and turns them into one sorted list of report lines.
 */
#include "editors/dialplan/UnassignedArchs.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/StationPicks.h"
#include "core/Stations.h"
#include "core/Utility.h"

#include <QSqlQuery>

namespace qmb
{

QStringList UnassignedArchLines(int sysType)
{
    QStringList lines;
    const int numSlots = std::min(SysNumStnCardsUsed(sysType), kNumSlots);
    for (int slot = 1; slot <= numSlots; ++slot) {
        const QString letter = Ctx().config.SlotLetters[std::size_t(slot - 1)];
        if (!CardCatalog().IsStationCard(letter))
            continue;
        // Each slot has its own Attempt, so a failed query on one card does not end the loop over
        // the others.
        Attempt({"frmUnassignArchs", "FillList"}, [&] {
            const int n = CardCatalog().GetNumStnsFromLetter(letter);
            // Board counts from 0 while slots count from 1: slot 3 reads Board 2.
            ConfigDb().forEach(
                QStringLiteral("SELECT DArchID, DArchStn FROM DEFINEDARCH WHERE (Board=?) AND (Arch IS NULL) "
                               "ORDER BY DArchID"),
                {slot - 1}, [&](const QSqlQuery& q) {
                    const int point = GetBoardPort(std::int16_t(q.value(0).toInt()));
                    if (point > n)
                        return;
                    lines << StationReportLine(q.value(1).toString(), slot, point);
                });
        });
    }
    // The query orders rows within one card only.
    lines.sort();
    return lines;
}

} // namespace qmb
